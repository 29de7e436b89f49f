// The shell's top floor as the test support sees it: the pump's handling of the window
// system's events, for tests that hand in their own.
#pragma once

#include "engine/platform/backend/backend.h"

// What the window system said, acted on as the pump does.
void plat_handle_events(const BackendEvents& events);
