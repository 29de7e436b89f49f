// The platform's seams for the test support library, each declared in the room that keeps
// it: the device stand-ins' (input source, reads, presented pages, sound device), the shell's
// start-up and clocks, and its pump. The game never includes this header.
#pragma once

#include "engine/platform/device/seams.h"
#include "engine/platform/shell/pump.h"
#include "engine/platform/shell/start.h"
