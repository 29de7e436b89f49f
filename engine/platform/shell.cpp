// The window shell's platform side: start-up, the game's window, the message queue that
// stands in for the window system's, the event pump, and the clocks.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "engine/platform/backend.h"
#include "engine/platform/display_internal.h"
#include "engine/platform/hooks.h"
#include "engine/platform/os.h"
#include "engine/platform/platform_demo.h"
#include "engine/platform/player.h"

HWND main_window_handle = nullptr;
HINSTANCE main_instance = nullptr;

static void pump_events();

namespace {

PlatformOptions options;
bool backend_up = false;
bool forced_headless = false;
HWND window = nullptr;

std::deque<MSG> messages;
void (*quit_handler)() = nullptr;
bool quit_seen = false;
bool in_quit_handler = false;
bool escape_closes = false;

// Clocks.
bool virtual_clock = false;
DWORD virtual_ticks = 0;
DWORD virtual_step = 1;
unsigned long long tick_reads = 0;
long (*calendar_source)() = nullptr;

// The fine counter's reading at start-up is tick 0.
std::uint64_t counter_origin = 0;
std::uint64_t counter_hz = 1000;

// Never a tick count: the first pump always runs, even in the millisecond of start-up.
std::uint64_t last_pump_ms = ~std::uint64_t{0};
std::uint64_t last_poll = PLAT_NEVER;  // fine counter

// A woken sleeper spins this long (microseconds) before its moment: the system's timer wakes
// it late by a few tens of microseconds, and the wait must end on its millisecond.
constexpr std::uint64_t WAKE_MARGIN_US = 200;
// Asleep for at most this long (microseconds), so the window system keeps being heard.
constexpr std::uint64_t LONGEST_NAP_US = 4000;
constexpr std::uint64_t POLL_SPACING_US = 1000;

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

bool plat_init(const PlatformOptions& opts) {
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
    plat_settings_load();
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

void plat_quit() {
    window = nullptr;
    main_window_handle = nullptr;
    if (backend_up) backend_quit();
    backend_up = false;
    if (frame_log) std::fclose(frame_log);
    frame_log = nullptr;
}

static bool ensure_backend() { return backend_up || plat_init(options); }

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

void plat_hide_cursor() {
    if (ensure_backend()) backend_hide_cursor();
}

bool plat_peek_message(MSG* msg) {
    pump_events();
    if (messages.empty()) return false;
    *msg = messages.front();
    messages.pop_front();
    return true;
}

void plat_post_message(UINT message, std::uintptr_t wparam) { messages.push_back({message, wparam}); }
void plat_post_quit_message(int exit_code) { plat_post_message(WM_QUIT, static_cast<std::uintptr_t>(exit_code)); }
void plat_set_quit_handler(void (*handler)()) { quit_handler = handler; }
bool plat_quit_requested() { return quit_seen; }
void plat_set_escape_closes(bool on) { escape_closes = on; }

static void close_requested() {
    quit_seen = true;
    if (quit_handler && !in_quit_handler) {
        // The blocking screens handle no messages, so a close must end the program from here.
        in_quit_handler = true;
        quit_handler();
        in_quit_handler = false;
    } else {
        plat_post_quit_message(0);
    }
}

// Handles waiting window-system events and refreshes the screen when a refresh is due.
static void pump_events() {
    if (!backend_up || in_quit_handler) return;
    // The blocking screens poll the keyboard, and so pump, millions of times a second; the
    // window system needs hearing from far less often than that.
    const std::uint64_t now = ms_of(backend_counter());
    if (now == last_pump_ms) return;
    last_pump_ms = now;
    BackendEvents events;
    backend_pump_events(&events);
    plat_handle_events(events);
    plat_present_if_due();
}

void plat_handle_events(const BackendEvents& events) {
    if (events.repaint) plat_screen_changed();
    if (events.focus_lost) plat_input_focus(false);
    if (events.focus_gained) plat_input_focus(true);
    plat_player_keys(events.volume_steps, events.toggle_mute, events.screenshot);
    plat_note_expire();
    if (events.close || (events.escape && escape_closes) || hangup_signal) close_requested();
}

void plat_wait_until_counter(std::uint64_t target) {
    for (;;) {
        pump_events();
        const std::uint64_t now = backend_counter();
        if (now >= target) return;
        if (spin_waits) continue;
        // Asleep until just short of the moment, or until a changed screen is due its refresh
        // (and the pump will run again to give it), or for a nap at most.
        std::uint64_t wake =
            std::min(target - std::min(target, counts_of_us(WAKE_MARGIN_US)), now + counts_of_us(LONGEST_NAP_US));
        const std::uint64_t present = plat_present_due();
        if (present < wake) wake = std::max(present, counter_at_ms(last_pump_ms + 1));
        if (wake > now) backend_sleep_until(wake);
    }
}

void plat_wait_point(PlatWait how) {
    if (how == PlatWait::poll && !virtual_clock && ensure_backend()) {
        const std::uint64_t next = last_poll == PLAT_NEVER ? 0 : last_poll + counts_of_us(POLL_SPACING_US);
        if (!spin_waits && backend_counter() < next) backend_sleep_until(next);
        last_poll = backend_counter();
    }
    pump_events();
}

void plat_wait_until(DWORD deadline) {
    if (virtual_clock || !ensure_backend()) {
        pump_events();
        return;
    }
    const std::uint64_t now = ms_of(backend_counter());
    const auto left = static_cast<std::int32_t>(deadline - plat_demo_ticks(static_cast<DWORD>(now)));
    if (left <= 0) {
        pump_events();
        return;
    }
    const std::uint64_t target = counter_at_ms(now + static_cast<std::uint64_t>(left));
    plat_wait_until_counter(target);
    if (frame_log)
        std::fprintf(frame_log, "%llu\n",
                     static_cast<unsigned long long>((backend_counter() - target) * 1000000 / counter_hz));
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

long plat_calendar_seconds() {
    return plat_demo_calendar(calendar_source ? calendar_source() : backend_calendar_seconds());
}

void plat_sleep(DWORD milliseconds) {
    if (virtual_clock) {
        virtual_ticks += milliseconds;
        return;
    }
    if (!ensure_backend()) return;
    plat_wait_until_counter(backend_counter() + counts_of_us(std::uint64_t{milliseconds} * 1000));
}

bool plat_clock_is_virtual() { return virtual_clock; }

void plat_clock_unpaced(bool on) {
    virtual_clock = on;
    virtual_ticks = 0;
    virtual_step = 1;
}

void plat_clock_set_virtual(DWORD start_ticks, DWORD step_per_read) {
    virtual_clock = true;
    virtual_ticks = start_ticks;
    virtual_step = step_per_read;
}
void plat_clock_set_real() { virtual_clock = false; }
DWORD plat_clock_peek() { return virtual_ticks; }
unsigned long long plat_clock_reads() { return tick_reads; }
void plat_set_calendar_source(long (*read)()) { calendar_source = read; }
