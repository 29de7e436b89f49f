// The web backend's window side: the page's canvas as the screen, the browser's events, and
// the clock. Every wait of the program reaches the event pump or the sleep, and both hand the
// thread to the browser (through Asyncify): the page stays alive, drawn and heard meanwhile.
#include <emscripten.h>

#include <ctime>
#include <vector>

#include "engine/platform/backend/backend.h"
#include "engine/platform/backend/web/web_devices.h"

namespace {

bool started = false;
int window_token = 0;  // the window handle's target: the page has exactly one screen
double start_ms = 0;
std::vector<std::uint32_t> converted;  // the page as the canvas takes it
char exe_dir[512] = "";

}  // namespace

bool backend_init(const PlatformOptions&) {
    if (!started) {
        web_start();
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

void backend_present(const UCHAR* pixels, int width, int height, int pitch, const PALETTEENTRY* pal) {
    if (!pixels || width <= 0 || height <= 0) return;
    // The canvas takes bytes in the order red, green, blue, alpha: little-endian words.
    std::uint32_t lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = 0xFF000000u | static_cast<std::uint32_t>(pal[i].peBlue) << 16 |
                 static_cast<std::uint32_t>(pal[i].peGreen) << 8 | pal[i].peRed;
    converted.resize(static_cast<size_t>(width) * height);
    std::uint32_t* out = converted.data();
    for (int y = 0; y < height; ++y) {
        const UCHAR* src = pixels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) *out++ = lut[src[x]];
    }
    web_present(converted.data(), width, height);
}

void backend_hide_cursor() {}

void backend_pump_events(BackendEvents* events) {
    *events = BackendEvents{};
    // The browser's turn: its input events, the drawing of the canvas, the sound output.
    web_yield();
    const int happened = web_take_events();
    events->escape = (happened & WEB_EVENT_ESCAPE) != 0;
    events->focus_lost = (happened & WEB_EVENT_FOCUS_LOST) != 0;
    events->focus_gained = (happened & WEB_EVENT_FOCUS_GAINED) != 0;
    events->repaint = (happened & WEB_EVENT_REPAINT) != 0;
}

std::uint64_t backend_counter() { return static_cast<std::uint64_t>((emscripten_get_now() - start_ms) * 1000.0); }
std::uint64_t backend_counter_frequency() { return 1000000; }
long backend_calendar_seconds() { return static_cast<long>(std::time(nullptr)); }

void backend_sleep_until(std::uint64_t counter) {
    const std::uint64_t now = backend_counter();
    if (counter > now) web_sleep(static_cast<double>(counter - now) / 1000.0);
}

const char* backend_executable_dir() { return exe_dir; }

// The page's file system is gone when the page closes: there is no folder that would keep the
// player's settings, so the volume starts at its default on every visit.
const char* backend_pref_dir() { return ""; }
