// The replay's side of the read hooks: the recorded reads given back in order.
#pragma once

#include <cstddef>

#include "engine/platform/record/session.h"

// The next recorded read of an input stream, bytes long (its snapshot size): nothing held
// and result 0 once the recording has run out, which ends the run.
void demo_replay_input(DemoStream stream, UCHAR* snapshot, std::size_t bytes, int* result);
// The next recorded calendar seconds; 0 once the recording has run out.
long demo_replay_calendar();
