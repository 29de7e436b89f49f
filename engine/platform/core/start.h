// The shell's bottom floor as the rooms above it see it: the started backend, the game's
// window, and the clock's counter conversions. Only the platform's own rooms include it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/platform/platform.h"

// Brings the backend up with the options (plat_init without the player's settings); true
// when it is up already.
bool plat_start_backend(const PlatformOptions& options);
// Whether the backend is up; plat_backend_ready also brings it up with the options given so
// far when it is not (false when it cannot come up).
bool plat_backend_up();
bool plat_backend_ready();
// The game's window, opened with the default title and size when nobody opened it yet.
HWND plat_window();
// The player left the game in a window: a window too from now on, whatever the options said.
void plat_prefer_windowed();
// Called by plat_quit while the window still stands (once per start-up), or null.
void plat_set_before_quit(void (*call)());

// The backend's fine counter against the tick count (milliseconds since start-up).
std::uint64_t plat_ms_of_counter(std::uint64_t counter);
std::uint64_t plat_counter_at_ms(std::uint64_t ms);  // the first counter reading at that tick
std::uint64_t plat_counter_of_us(std::uint64_t us);  // counter units in a span of microseconds
// The virtual clock moves on by a sleep's time.
void plat_clock_advance(DWORD milliseconds);

// Read at start-up from the environment: waits spin instead of sleeping (a benchmarks'
// reference), and the file that gets how late each wait on the tick count ended (or null).
bool plat_spin_waits();
std::FILE* plat_frame_log();
// A hang-up or quit signal came: the pump makes it a close.
bool plat_hangup_seen();

// The test support's seams. Before the first platform call: run headless whatever the options
// say.
void plat_force_headless();
// The clock: a virtual one moves on by step at every reading, and by the time asked at every
// sleep. The count of readings goes on across both.
void plat_clock_set_virtual(DWORD start_ticks, DWORD step_per_read);
void plat_clock_set_real();
DWORD plat_clock_peek();
unsigned long long plat_clock_reads();
// The calendar read from this function instead of the backend's; null: the backend's.
void plat_set_calendar_source(long (*read)());
// While held, the calendar the game reads stands still, and afterwards runs on behind by the
// time it was held: the title screen's countdown waits while the player is in the options.
void plat_calendar_hold(bool on);
// The pointer shows while the options are open, for the mouse to choose in them, even where the
// game hid it.
void plat_cursor_for_options(bool open);

// The clock a blocking screen's keyboard polls are paced on: the backend's fine counter, or
// under test a virtual one, counting microseconds from 0, that only its sleeps move on.
struct PlatPollClock {
    std::uint64_t (*now)();
    void (*sleep_until)(std::uint64_t when);
    std::uint64_t (*of_us)(std::uint64_t us);  // its units in a span of microseconds
    bool is_backends;
};
const PlatPollClock& plat_poll_clock();
// The test support's seam: the polls paced on the virtual poll clock (started again at 0),
// even while the tick clock is virtual; off, on the backend's, and unpaced on a virtual clock.
void plat_clock_set_virtual_polls(bool on);
// How far apart the blocking screens' polls are kept live, in microseconds: the backend's
// spacing, or 0 (not spaced) on an unpaced clock or with spinning waits. The recorder is told
// it for its header.
std::uint32_t plat_live_poll_spacing_us();
