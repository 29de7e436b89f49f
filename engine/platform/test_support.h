// Test support: lets tests, tools and benchmarks drive the platform layer without devices
// and without waiting for real time.
#pragma once

#include "engine/platform/platform.h"

// Headless: SDL's dummy video and audio drivers, and no real sound device. Call before the
// first platform call.
void plat_test_headless();

// A virtual millisecond clock: each read of the tick count returns the current value and
// then advances it by step_per_read, so busy-waits on the clock end after a bounded number
// of reads instead of real time. plat_sleep advances it by the time asked.
void plat_test_use_virtual_clock(DWORD start_ticks, DWORD step_per_read = 1);
void plat_test_use_real_clock();
void plat_test_set_ticks(DWORD ticks);
DWORD plat_test_peek_ticks();  // the virtual time, without advancing it
unsigned long long plat_test_tick_reads();  // how many times the tick count was read

// Virtual calendar seconds, read by the title screen's countdown.
void plat_test_set_calendar_seconds(long seconds);
void plat_test_use_real_calendar();

// The front page as last shown on the screen, as 8-bit indexes (640 x 480 in the game),
// and the number of times the screen has been refreshed.
const UCHAR* plat_test_shown_page();
unsigned long long plat_test_present_count();
