// The shell's top floor as the test support sees it: the pump's handling of the window
// system's events, for tests that hand in their own.
#pragma once

#include "engine/platform/backend/backend.h"

// What the window system said, acted on as the pump does.
void plat_handle_events(const BackendEvents& events);
// The next blocking-screen poll runs at once, and the polls' schedule begins again from it.
void plat_poll_schedule_restart();
