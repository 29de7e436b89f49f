// The window shell's platform side: SDL start-up, the game's window, the message queue that
// stands in for the window system's, the event pump, and the clocks.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>

#include "engine/platform/sdl_internal.h"
#include "engine/platform/test_support.h"

HWND main_window_handle = nullptr;
HINSTANCE main_instance = nullptr;

namespace {

PlatformOptions options;
bool sdl_up = false;
bool test_headless = false;
SDL_Window* window = nullptr;

std::deque<MSG> messages;
void (*quit_handler)() = nullptr;
bool quit_seen = false;
bool in_quit_handler = false;

// Clocks.
bool virtual_clock = false;
DWORD virtual_ticks = 0;
DWORD virtual_step = 1;
unsigned long long tick_reads = 0;
bool virtual_calendar = false;
long calendar_seconds = 0;
unsigned long calendar_reads_per_second = 0;  // 0: the virtual calendar stands still
unsigned long calendar_reads = 0;

// The pump runs at most this often from the tick count, so busy-waits stay cheap.
constexpr Uint64 PUMP_INTERVAL_MS = 2;
Uint64 last_pump_ms = 0;

std::string exe_dir;

// SDL turns SIGINT and SIGTERM into a close; a hang-up or a quit signal is made one here, so
// that each ends the program through the same path (a recording is written to its end).
volatile std::sig_atomic_t hangup_signal = 0;
void on_hangup(int) { hangup_signal = 1; }

}  // namespace

bool plat_init(const PlatformOptions& opts) {
    if (sdl_up) return true;
    options = opts;
    if (test_headless) options.headless = true;
    if (options.headless) {
        // Dummy drivers: no window on screen and no sound device, everything else the same.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        options.nosound = true;
    }
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // We convert and scale the page ourselves: the window system's own framebuffer is the
    // cheapest hand-over (measured at a quarter of the processor time of a GL texture).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
    std::signal(SIGHUP, on_hangup);
    std::signal(SIGQUIT, on_hangup);
    sdl_up = true;
    return true;
}

const PlatformOptions& plat_options() { return options; }

bool plat_display_available() {
    if (options.headless) return true;
    // With no window system to reach, SDL falls back to drivers that show nothing.
    const char* driver = sdl_up ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

void plat_quit() {
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    main_window_handle = nullptr;
    if (sdl_up) SDL_Quit();
    sdl_up = false;
}

static bool ensure_sdl() { return sdl_up || plat_init(options); }

HWND plat_window_open(const char* title, int width, int height) {
    if (!ensure_sdl()) return nullptr;
    if (window) return window;
    window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    return window;
}

SDL_Window* plat_sdl_window() {
    // Tests and tools bring the display up without the shell: give them a window too.
    if (!window) plat_window_open("DuvA Game Console", 640, 480);
    return window;
}

void plat_hide_cursor() {
    if (ensure_sdl()) SDL_ShowCursor(SDL_DISABLE);
}

bool plat_peek_message(MSG* msg) {
    plat_pump_events();
    if (messages.empty()) return false;
    *msg = messages.front();
    messages.pop_front();
    return true;
}

void plat_post_message(UINT message, std::uintptr_t wparam) { messages.push_back({message, wparam}); }
void plat_post_quit_message(int exit_code) { plat_post_message(WM_QUIT, static_cast<std::uintptr_t>(exit_code)); }
void plat_set_quit_handler(void (*handler)()) { quit_handler = handler; }
bool plat_quit_requested() { return quit_seen; }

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

void plat_pump_events() {
    if (!sdl_up || in_quit_handler) return;
    // The blocking screens poll the keyboard, and so pump, millions of times a second; the
    // window system needs hearing from far less often than that.
    const Uint64 now = SDL_GetTicks64();
    if (now == last_pump_ms) return;
    last_pump_ms = now;
    SDL_Event event;
    bool close = false;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) close = true;
        // A replay takes no keys but ESC, which ends it.
        if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE &&
            (plat_demo_mode() == DemoMode::play || plat_demo_mode() == DemoMode::timedemo))
            close = true;
        plat_display_handle_event(event);
    }
    if (hangup_signal) close = true;
    if (close) close_requested();
    plat_present_if_due();
}

const char* plat_executable_dir() {
    if (exe_dir.empty()) {
        if (char* base = SDL_GetBasePath()) {
            exe_dir = base;
            SDL_free(base);
        }
    }
    return exe_dir.c_str();
}

// ---------------------------------------------------------------------------------------
// Clocks.

DWORD plat_ticks() {
    ++tick_reads;
    if (sdl_up && SDL_GetTicks64() - last_pump_ms >= PUMP_INTERVAL_MS) plat_pump_events();
    if (virtual_clock) {
        DWORD now = virtual_ticks;
        virtual_ticks += virtual_step;
        return plat_demo_ticks(now);
    }
    if (!sdl_up) ensure_sdl();
    return plat_demo_ticks(static_cast<DWORD>(SDL_GetTicks64()));
}

long plat_calendar_seconds() {
    if (virtual_calendar && calendar_reads_per_second && ++calendar_reads % calendar_reads_per_second == 0)
        ++calendar_seconds;
    return plat_demo_calendar(virtual_calendar ? calendar_seconds : static_cast<long>(std::time(nullptr)));
}

void plat_sleep(DWORD milliseconds) {
    if (virtual_clock) {
        virtual_ticks += milliseconds;
        return;
    }
    ensure_sdl();
    Uint64 end = SDL_GetTicks64() + milliseconds;
    for (;;) {
        plat_pump_events();
        Uint64 now = SDL_GetTicks64();
        if (now >= end) break;
        SDL_Delay(static_cast<Uint32>(end - now < 4 ? end - now : 4));
    }
}

bool plat_clock_is_virtual() { return virtual_clock; }

void plat_clock_unpaced(bool on) {
    virtual_clock = on;
    virtual_ticks = 0;
    virtual_step = 1;
}

// ---------------------------------------------------------------------------------------
// Test support.

void plat_test_headless() {
    test_headless = true;
    options.headless = true;
    options.nosound = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void plat_test_use_virtual_clock(DWORD start_ticks, DWORD step_per_read) {
    virtual_clock = true;
    virtual_ticks = start_ticks;
    virtual_step = step_per_read;
}
void plat_test_use_real_clock() { virtual_clock = false; }
DWORD plat_test_peek_ticks() { return virtual_ticks; }
unsigned long long plat_test_tick_reads() { return tick_reads; }
void plat_test_set_calendar_seconds(long seconds, unsigned long reads_per_second) {
    virtual_calendar = true;
    calendar_seconds = seconds;
    calendar_reads_per_second = reads_per_second;
    calendar_reads = 0;
}
void plat_test_use_real_calendar() { virtual_calendar = false; }
