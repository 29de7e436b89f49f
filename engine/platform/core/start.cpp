// The window shell's bottom floor: start-up and its options, the game's window, and the
// clocks. The pump and the waits above it (pump.cpp) reach its state through start.h.
#include "engine/platform/core/start.h"

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/backend/backend.h"
#include "engine/platform/demo.h"
#include "engine/platform/util/os.h"

HWND main_window_handle = nullptr;
HINSTANCE main_instance = nullptr;

namespace {

PlatformOptions options;
bool backend_up = false;
bool forced_headless = false;
HWND window = nullptr;
void (*before_quit)() = nullptr;

// Clocks.
bool virtual_clock = false;
DWORD virtual_ticks = 0;
DWORD virtual_step = 1;
unsigned long long tick_reads = 0;
long (*calendar_source)() = nullptr;
long calendar_held_since = 0;  // the calendar when the hold began
bool calendar_held = false;
long calendar_behind = 0;  // seconds held so far

// Under test, a blocking screen's polls are paced on a virtual clock of microseconds.
bool virtual_polls = false;
std::uint64_t virtual_poll_us = 0;

// The fine counter's reading at start-up is tick 0.
std::uint64_t counter_origin = 0;
std::uint64_t counter_hz = 1000;

// Off by default, read at start-up: ZORBLETS_SPIN_WAITS waits by spinning as a reference for
// benchmarks; ZORBLETS_FRAME_LOG names a file that gets, for each wait on the tick count,
// how late it ended in microseconds after the tick count reached its deadline.
bool spin_waits = false;
std::FILE* frame_log = nullptr;

std::uint64_t ms_of(std::uint64_t counter) {
    const std::uint64_t d = counter - counter_origin;
    return d / counter_hz * 1000 + d % counter_hz * 1000 / counter_hz;
}

// The first counter reading at which the tick count reads ms.
std::uint64_t counter_at_ms(std::uint64_t ms) {
    return counter_origin + ms / 1000 * counter_hz + (ms % 1000 * counter_hz + 999) / 1000;
}

std::uint64_t counts_of_us(std::uint64_t us) { return us / 1000000 * counter_hz + us % 1000000 * counter_hz / 1000000; }

// The backend turns SIGINT and SIGTERM into a close; a hang-up or a quit signal is made one here, so
// that each ends the program through the same path (a recording is written to its end).
volatile std::sig_atomic_t hangup_signal = 0;
void on_hangup(int) { hangup_signal = 1; }

}  // namespace

void plat_program_start(int* argc, char*** argv) { os_program_start(argc, argv); }

void plat_show_error(const char* title, const char* message) { os_show_error(title, message); }

// The recorder writes the spacing of the polls into each recording's header.
static void tell_poll_spacing() { plat_demo_set_poll_spacing(plat_live_poll_spacing_us()); }

bool plat_start_backend(const PlatformOptions& opts) {
    if (backend_up) return true;
    options = opts;
    if (forced_headless) options.headless = true;
    if (options.headless) options.nosound = true;
    if (!backend_init(options)) return false;
    os_on_hangup(on_hangup);
    backend_up = true;
    counter_origin = backend_counter();
    counter_hz = backend_counter_frequency();
    spin_waits = std::getenv("ZORBLETS_SPIN_WAITS") != nullptr;
    if (const char* log = std::getenv("ZORBLETS_FRAME_LOG"); log && !frame_log) {
        frame_log = std::fopen(log, "w");
        if (frame_log) std::setvbuf(frame_log, nullptr, _IOLBF, 0);
    }
    tell_poll_spacing();
    return true;
}

void plat_force_headless() {
    forced_headless = true;
    options.headless = true;
    options.nosound = true;
}

const PlatformOptions& plat_options() { return options; }

bool plat_display_available() {
    if (options.headless) return true;
    return backend_up && backend_display_available();
}

void plat_prefer_windowed() { options.windowed = true; }
void plat_set_before_quit(void (*call)()) { before_quit = call; }

void plat_quit() {
    if (before_quit && backend_up) before_quit();
    window = nullptr;
    main_window_handle = nullptr;
    if (backend_up) backend_quit();
    backend_up = false;
    if (frame_log) std::fclose(frame_log);
    frame_log = nullptr;
}

static bool ensure_backend() { return backend_up || plat_start_backend(options); }
bool plat_backend_ready() { return ensure_backend(); }
bool plat_backend_up() { return backend_up; }
bool plat_spin_waits() { return spin_waits; }
std::FILE* plat_frame_log() { return frame_log; }
bool plat_hangup_seen() { return hangup_signal != 0; }
std::uint64_t plat_ms_of_counter(std::uint64_t counter) { return ms_of(counter); }
std::uint64_t plat_counter_at_ms(std::uint64_t ms) { return counter_at_ms(ms); }
std::uint64_t plat_counter_of_us(std::uint64_t us) { return counts_of_us(us); }

HWND plat_window_open(const char* title, int width, int height) {
    if (!ensure_backend()) return nullptr;
    if (!window) window = backend_window_open(title, width, height);
    return window;
}

void plat_set_window_icon(const unsigned char* rgba, int w, int h) {
    if (window && rgba && w > 0 && h > 0) backend_window_set_icon(rgba, w, h);
}

HWND plat_window() {
    // Tests and tools bring the display up without the shell: give them a window too.
    if (!window) plat_window_open(PLAT_WINDOW_TITLE, 640, 480);
    return window;
}

static bool cursor_hidden = false;

void plat_hide_cursor() {
    cursor_hidden = true;
    if (ensure_backend()) backend_show_cursor(false);
}

void plat_cursor_for_options(bool open) {
    if (plat_backend_up()) backend_show_cursor(open || !cursor_hidden);
}

const char* plat_executable_dir() { return backend_executable_dir(); }

// ---------------------------------------------------------------------------------------
// Clocks.

DWORD plat_ticks() {
    ++tick_reads;
    if (virtual_clock) {
        DWORD now = virtual_ticks;
        virtual_ticks += virtual_step;
        return plat_demo_ticks(now);
    }
    ensure_backend();
    return plat_demo_ticks(static_cast<DWORD>(ms_of(backend_counter())));
}

static long calendar_now() { return calendar_source ? calendar_source() : backend_calendar_seconds(); }

long plat_calendar_seconds() {
    return plat_demo_calendar((calendar_held ? calendar_held_since : calendar_now()) - calendar_behind);
}

void plat_calendar_hold(bool on) {
    if (on == calendar_held) return;
    calendar_held = on;
    if (on) {
        calendar_held_since = calendar_now();
    } else {
        calendar_behind += std::max(0L, calendar_now() - calendar_held_since);
    }
}

bool plat_clock_is_virtual() { return virtual_clock; }

void plat_clock_unpaced(bool on) {
    virtual_clock = on;
    virtual_ticks = 0;
    virtual_step = 1;
    tell_poll_spacing();
}

void plat_clock_set_virtual(DWORD start_ticks, DWORD step_per_read) {
    virtual_clock = true;
    virtual_ticks = start_ticks;
    virtual_step = step_per_read;
    tell_poll_spacing();
}
void plat_clock_set_real() {
    virtual_clock = false;
    tell_poll_spacing();
}
DWORD plat_clock_peek() { return virtual_ticks; }
unsigned long long plat_clock_reads() { return tick_reads; }
void plat_set_calendar_source(long (*read)()) { calendar_source = read; }
void plat_clock_advance(DWORD milliseconds) { virtual_ticks += milliseconds; }

std::uint32_t plat_live_poll_spacing_us() {
    if (!virtual_polls && (virtual_clock || spin_waits)) return 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(backend_pacing().poll_spacing_us, UINT32_MAX));
}

static std::uint64_t virtual_poll_now() { return virtual_poll_us; }
static void virtual_poll_sleep(std::uint64_t when) { virtual_poll_us = std::max(virtual_poll_us, when); }
static std::uint64_t virtual_poll_of_us(std::uint64_t us) { return us; }

const PlatPollClock& plat_poll_clock() {
    static const PlatPollClock backends{backend_counter, backend_sleep_until, counts_of_us, true};
    static const PlatPollClock virtual_one{virtual_poll_now, virtual_poll_sleep, virtual_poll_of_us, false};
    return virtual_polls ? virtual_one : backends;
}

void plat_clock_set_virtual_polls(bool on) {
    virtual_polls = on;
    virtual_poll_us = 0;
    tell_poll_spacing();
}
