// The window shell's platform side: start-up, the game's window, the message queue that
// stands in for the window system's, the event pump, and the clocks.
#include <csignal>
#include <deque>

#include "engine/platform/backend.h"
#include "engine/platform/display_internal.h"
#include "engine/platform/hooks.h"
#include "engine/platform/platform_demo.h"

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

// Never a tick count: the first pump always runs, even in the millisecond of start-up.
std::uint64_t last_pump_ms = ~std::uint64_t{0};

// The backend turns SIGINT and SIGTERM into a close; a hang-up or a quit signal is made one here, so
// that each ends the program through the same path (a recording is written to its end).
volatile std::sig_atomic_t hangup_signal = 0;
void on_hangup(int) { hangup_signal = 1; }

}  // namespace

bool plat_init(const PlatformOptions& opts) {
    if (backend_up) return true;
    options = opts;
    if (forced_headless) options.headless = true;
    if (options.headless) options.nosound = true;
    if (!backend_init(options)) return false;
    std::signal(SIGHUP, on_hangup);
    std::signal(SIGQUIT, on_hangup);
    backend_up = true;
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
    const std::uint64_t now = backend_ticks_ms();
    if (now == last_pump_ms) return;
    last_pump_ms = now;
    BackendEvents events;
    backend_pump_events(&events);
    if (events.repaint) plat_screen_changed();
    if (events.close || (events.escape && escape_closes) || hangup_signal) close_requested();
    plat_present_if_due();
}

void plat_wait_point() { pump_events(); }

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
    return plat_demo_ticks(static_cast<DWORD>(backend_ticks_ms()));
}

long plat_calendar_seconds() {
    return plat_demo_calendar(calendar_source ? calendar_source() : backend_calendar_seconds());
}

void plat_sleep(DWORD milliseconds) {
    if (virtual_clock) {
        virtual_ticks += milliseconds;
        return;
    }
    ensure_backend();
    const std::uint64_t end = backend_ticks_ms() + milliseconds;
    for (;;) {
        plat_wait_point();
        const std::uint64_t now = backend_ticks_ms();
        if (now >= end) break;
        backend_sleep(static_cast<DWORD>(end - now < 4 ? end - now : 4));
    }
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
