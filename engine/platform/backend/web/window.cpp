// The web backend's window side: the page's canvas as the screen, the browser's events, and
// the clock. Every wait of the program reaches the event pump or the sleep, and both hand the
// thread to the browser (through Asyncify): the page stays alive, drawn and heard meanwhile.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/platform/backend/backend.h"
#include "engine/platform/backend/web/web_devices.h"
#include "engine/platform/util/keys.h"

namespace {

bool started = false;
int window_token = 0;  // the window handle's target: the page has exactly one screen
double start_ms = 0;
std::vector<std::uint32_t> converted;  // the page as the canvas takes it
// Whether the canvas shows every row as last handed over.
bool canvas_kept = false;
char exe_dir[512] = "";

// The page's devices, told the browser's code of each key of the one table.
void start_page() {
    std::vector<const char*> codes;
    std::vector<int> usages;
    for (const KeyRow& k : key_table) {
        if (!k.browser) continue;
        codes.push_back(k.browser);
        usages.push_back(k.usb);
    }
    web_start(codes.data(), usages.data(), static_cast<int>(codes.size()));
}

}  // namespace

bool backend_init(const PlatformOptions&) {
    if (!started) {
        // Screenshots land in the page's own file system, from where the page hands each one
        // to the browser as a download.
        if (web_has_display()) setenv("XDG_PICTURES_DIR", WEB_SCREENSHOT_DIR, 1);
        start_page();
        start_ms = emscripten_get_now();
        web_executable_dir(exe_dir, sizeof exe_dir);
        started = true;
    }
    return true;
}

bool backend_display_available() { return web_has_display() != 0; }

void backend_quit() { started = false; }

void* backend_window_open(const char*, int, int) { return &window_token; }
void backend_window_close() {}
void backend_window_set_icon(const unsigned char* rgba, int w, int h) {
    if (rgba && w > 0 && h > 0) web_set_icon(rgba, w, h);
}
// The page places and scales the canvas itself, full screen included.
bool backend_window_set_mode(int, int, bool) { return true; }
int backend_refresh_rate() { return 60; }
// The page's canvas has no place or size of its own to remember.
int backend_displays(BackendRect*, int) { return 0; }
void backend_window_prefer(const BackendWindowPlace&) {}
bool backend_window_state(BackendWindowPlace*, bool*) { return false; }

// The canvas takes bytes in the order red, green, blue, alpha: little-endian words.
BackendScreen backend_screen(int, int) { return {0, 8, 16, 0xFF000000u, canvas_kept}; }

void backend_present(const BackendPage& page, const std::uint32_t colours[256], const PALETTEENTRY*,
                     const BackendRows* rows, int n) {
    if (!page.pixels || page.width <= 0 || page.height <= 0) return;
    // Only the rows that changed are converted and handed to the canvas: the title's
    // countdown and the pause banner are a few rows of the page.
    const auto width = static_cast<size_t>(page.width);
    converted.resize(width * static_cast<size_t>(page.height));
    for (int i = 0; i < n; ++i) {
        for (int y = rows[i].first; y < rows[i].first + rows[i].count; ++y) {
            const std::uint8_t* src = page.pixels + static_cast<size_t>(y) * page.pitch;
            std::uint32_t* out = converted.data() + static_cast<size_t>(y) * width;
            for (size_t x = 0; x < width; ++x) out[x] = colours[src[x]];
        }
    }
    const int first = n > 0 ? rows[0].first : 0;
    const int last = n > 0 ? rows[n - 1].first + rows[n - 1].count : 0;
    web_present(converted.data(), page.width, page.height, first, last);
    canvas_kept = true;
}

// The page's pointer is the browser's: shown but while the game holds the mouse.
void backend_show_cursor(bool) {}
// The page scales the canvas itself.
void backend_set_fill(bool) {}

// The page's legend and touch controls follow the bindings.
void backend_show_bindings(const char* text) { web_show_bindings(text ? text : ""); }

void backend_pump_events(BackendEvents* events) {
    *events = BackendEvents{};
    // The browser's turn: its input events, the drawing of the canvas, the sound output.
    web_yield();
    constexpr int MAX_KEYS = 64;
    std::int32_t keys[3 * MAX_KEYS];
    int count = 0;
    const int happened = web_take_events(keys, MAX_KEYS, &count);
    events->focus_lost = (happened & WEB_EVENT_FOCUS_LOST) != 0;
    events->focus_gained = (happened & WEB_EVENT_FOCUS_GAINED) != 0;
    events->repaint = (happened & WEB_EVENT_REPAINT) != 0;
    if (events->repaint) canvas_kept = false;  // the whole page again at the next present
    events->mute_pressed = (happened & WEB_EVENT_MUTE_BUTTON) != 0;
    events->pads_changed = (happened & WEB_EVENT_PADS_CHANGED) != 0;
    events->options_pressed = (happened & WEB_EVENT_OPTIONS_BUTTON) != 0;
    for (int i = 0; i < count; ++i)
        events->keys_down.push_back(
            {keys[3 * i], BACKEND_NO_LABEL, keys[3 * i + 1] != 0, static_cast<unsigned>(keys[3 * i + 2])});
    constexpr int MAX_POINTS = 32;
    std::int32_t xy[2 * MAX_POINTS];
    const int points = std::clamp(web_take_points(xy, MAX_POINTS), 0, MAX_POINTS);
    for (int i = 0; i < points; ++i) events->points.push_back({xy[2 * i], xy[2 * i + 1]});
}

bool backend_window_toggle_full_screen() {
    web_toggle_full_screen();
    return false;  // the page's full screen is the browser's, and not remembered
}

bool backend_can_fill() { return false; }

std::uint64_t backend_counter() { return static_cast<std::uint64_t>((emscripten_get_now() - start_ms) * 1000.0); }
std::uint64_t backend_counter_frequency() { return 1000000; }
long backend_calendar_seconds() { return static_cast<long>(std::time(nullptr)); }

void backend_sleep_until(std::uint64_t counter) {
    const std::uint64_t now = backend_counter();
    if (counter > now) web_sleep(static_cast<double>(counter - now) / 1000.0);
}

// The browser runs its events in every yield, and a sleep ends early when the player's input
// arrives: the core may sleep to its moment in one go, and poll the keyboard as often as a
// frame comes. A timer never wakes early, so nothing is waited out awake.
BackendPacing backend_pacing() { return {100000, 20000, 0}; }

const char* backend_executable_dir() { return exe_dir; }

// A folder of the page's file system that the page fills from the browser's local storage at
// start, and copies back there whenever the settings change: the volume is kept between visits.
// Under node there is no page, and the host's folders are not the program's to write.
const char* backend_pref_dir() { return web_has_display() ? WEB_SETTINGS_DIR : ""; }
