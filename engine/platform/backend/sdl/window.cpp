// The SDL backend's window side: start-up, the game's window, putting a page on the screen,
// the event pump, and the system's clocks.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "engine/platform/backend/backend.h"
#include "engine/platform/backend/sdl/scale_fill.h"
#include "engine/platform/backend/sdl/scale_page.h"

namespace {

bool sdl_up = false;
bool headless = false;
SDL_Window* window = nullptr;

// The display mode: page size and whether it is shown full screen.
int mode_width = 0;
int mode_height = 0;
bool mode_set = false;
bool fullscreen = true;
bool fill_scaling = false;
// The window's place when it is a window: as the player left it last time, then as last seen.
BackendWindowPlace window_place;
// A window manager puts a window's frame, not its inside, at the place asked until it has
// framed it; once the frame is known the window is placed again, so that it comes back where
// it was read from. Without a frame after a while there is nothing to put right.
bool place_pending = false;
int place_pumps = 0;

// Window-surface geometry of the last present; a change repaints the black bars.
SDL_Surface* last_surface = nullptr;
int last_w = 0, last_h = 0;
int last_page_w = 0, last_page_h = 0;
SDL_Rect picture{};
bool bars_painted = false;

// Whether the window shows the page's rows as last handed over, at a whole-number scale.
bool rows_kept = false;

std::string exe_dir;

// Hands the window system what changed: the given rectangles, or everything while the bars
// around the picture have yet to be shown.
void hand_over(const SDL_Rect* rects, int n) {
    if (!bars_painted) {
        SDL_UpdateWindowSurface(window);
        bars_painted = true;
    } else if (rects) {
        SDL_UpdateWindowSurfaceRects(window, rects, n);
    } else {
        SDL_UpdateWindowSurfaceRects(window, &picture, 1);
    }
}

// Converts and hands over the rows given, each pixel a k x k block of the window's own.
void present_rows(SDL_Surface* ws, const BackendPage& page, const std::uint32_t* colours, const BackendRows* spans,
                  int n) {
    if (n == 0 && bars_painted) return;
    n = std::min(n, BACKEND_MAX_ROWS);
    const int k = picture.w / page.width;
    if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
    auto* origin = static_cast<Uint8*>(ws->pixels) + static_cast<std::ptrdiff_t>(picture.y) * ws->pitch + picture.x * 4;
    SDL_Rect rects[BACKEND_MAX_ROWS];
    for (int i = 0; i < n; ++i) {
        const BackendRows& r = spans[i];
        const ScaleSource rows{page.pixels + static_cast<std::ptrdiff_t>(r.first) * page.pitch, page.pitch, page.width,
                               r.count};
        scale_page(rows, colours, origin + static_cast<std::ptrdiff_t>(r.first) * k * ws->pitch, ws->pitch, k);
        rects[i] = {picture.x, picture.y + r.first * k, picture.w, r.count * k};
    }
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    hand_over(rects, n);
}

// Where the picture goes inside a window of w x h: the largest integer scale that fits,
// centred; a window smaller than the page gets a shrunken picture of the same shape.
// Filling, the largest rectangle of the page's shape instead.
SDL_Rect picture_rect(int w, int h, int pw, int ph) {
    int k = std::min(w / pw, h / ph);
    SDL_Rect r;
    if (k >= 1 && !fill_scaling) {
        r.w = pw * k;
        r.h = ph * k;
    } else if (w * ph < h * pw) {
        r.w = w;
        r.h = w * ph / pw;
    } else {
        r.h = h;
        r.w = h * pw / ph;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

// Desktop full screen. The window is first sized to the desktop itself: without a window
// manager (a bare X server) the full-screen request alone leaves it at its old size.
void enter_full_screen(SDL_Window* w) {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(w), &desktop) == 0) {
        SDL_SetWindowPosition(w, 0, 0);
        SDL_SetWindowSize(w, desktop.w, desktop.h);
    }
    SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// A real window, with a title bar and resizable, at the largest integer scale of the page
// that fits the desktop (less the room its frame takes, when the window manager says).
void enter_window(SDL_Window* w, int width, int height) {
    SDL_SetWindowBordered(w, SDL_TRUE);
    SDL_SetWindowResizable(w, SDL_TRUE);
    SDL_SetWindowMinimumSize(w, 64, 48);
    SDL_Rect usable;
    int k = 1;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(w), &usable) == 0) {
        int top = 0, left = 0, bottom = 0, right = 0;
        SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right);
        k = std::max(1, std::min((usable.w - left - right) / width, (usable.h - top - bottom) / height));
    }
    const BackendWindowPlace& p = window_place;
    SDL_SetWindowSize(w, p.sized ? p.w : width * k, p.sized ? p.h : height * k);
    if (p.placed) {
        SDL_SetWindowPosition(w, p.x, p.y);
    } else {
        SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    place_pending = p.placed;
    place_pumps = 0;
}

void settle_window_place() {
    constexpr int PUMPS_MAX = 200;
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool framed = SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && (top > 0 || left > 0);
    if (!framed && ++place_pumps < PUMPS_MAX) return;
    place_pending = false;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    if (!fullscreen && (x != window_place.x || y != window_place.y))
        SDL_SetWindowPosition(window, window_place.x, window_place.y);
}

// Takes down where the window is while it is one (not full screen, not minimised), to put it
// back there after full screen and to remember it for the next run.
void note_window_place() {
    if (!window || !mode_set || fullscreen || place_pending) return;
    if (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN)) return;
    BackendWindowPlace p;
    SDL_GetWindowSize(window, &p.w, &p.h);
    SDL_GetWindowPosition(window, &p.x, &p.y);
    p.sized = p.placed = true;
    window_place = p;
}

// The modifiers held with a key, as the core counts them.
unsigned mods_of(Uint16 mod) {
    return (mod & KMOD_SHIFT ? BACKEND_MOD_SHIFT : 0) | (mod & KMOD_CTRL ? BACKEND_MOD_CTRL : 0) |
           (mod & KMOD_ALT ? BACKEND_MOD_ALT : 0) | (mod & KMOD_GUI ? BACKEND_MOD_GUI : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Start-up.

bool backend_init(const PlatformOptions& options) {
    if (sdl_up) return true;
    headless = options.headless;
    if (headless) {
        // Dummy drivers: no window on screen and no sound device, everything else the same.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    // Start-up skips what the game never uses. It takes no text input, so X's input method
    // needs no compose table (parsing the locale's costs more than the rest of start-up);
    // and with no session bus given, the bus library would start one (dbus-launch) only for
    // SDL's screensaver calls. A user's own setting of either is kept.
    SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
    SDL_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // We convert and scale the page ourselves: the window system's own framebuffer is the
    // cheapest hand-over (measured at a quarter of the processor time of a GL texture).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
    sdl_up = true;
    return true;
}

bool backend_display_available() {
    // With no window system to reach, SDL falls back to drivers that show nothing.
    const char* driver = sdl_up ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

void backend_quit() {
    backend_window_close();
    if (sdl_up) SDL_Quit();
    sdl_up = false;
}

// ---------------------------------------------------------------------------------------
// The window and the screen.

void* backend_window_open(const char* title, int width, int height) {
    if (window) return window;
    window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    return window;
}

void backend_window_set_icon(const unsigned char* rgba, int w, int h) {
    if (!window) return;
    // SDL only reads the pixels, and copies them before this returns.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(rgba), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void backend_window_close() {
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    mode_set = false;
    last_surface = nullptr;
    rows_kept = false;
}

bool backend_window_set_mode(int width, int height, bool windowed) {
    if (!window) return false;
    mode_width = width;
    mode_height = height;
    fullscreen = !windowed;
    if (fullscreen) {
        enter_full_screen(window);
    } else {
        enter_window(window, width, height);
    }
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    last_surface = nullptr;
    mode_set = true;
    return true;
}

int backend_refresh_rate() {
    SDL_DisplayMode mode;
    if (window && SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

namespace {

// The window's surface for a page of width x height, with the picture's place worked out
// again (and the bars painted black) when either changed; null when there is none.
SDL_Surface* window_surface(int width, int height) {
    if (!window || width <= 0 || height <= 0) return nullptr;
    SDL_Surface* ws = SDL_GetWindowSurface(window);
    if (!ws) return nullptr;
    if (ws != last_surface || ws->w != last_w || ws->h != last_h || width != last_page_w || height != last_page_h) {
        last_surface = ws;
        last_w = ws->w;
        last_h = ws->h;
        last_page_w = width;
        last_page_h = height;
        picture = picture_rect(ws->w, ws->h, width, height);
        SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
        bars_painted = false;
        rows_kept = false;
    }
    return ws;
}

// Rows go over one by one only at a whole-number scale into a 32-bit window.
bool takes_rows(const SDL_Surface* ws, int width) {
    return ws->format->BytesPerPixel == 4 && !fill_scaling && picture.w % width == 0;
}

}  // namespace

BackendScreen backend_screen(int width, int height) {
    BackendScreen screen;
    SDL_Surface* ws = window_surface(width, height);
    if (!ws) return screen;
    screen.red_shift = ws->format->Rshift;
    screen.green_shift = ws->format->Gshift;
    screen.blue_shift = ws->format->Bshift;
    screen.opaque = ws->format->Amask;
    screen.kept = rows_kept && takes_rows(ws, width);
    return screen;
}

void backend_present(const BackendPage& page, const std::uint32_t colours[256], const PALETTEENTRY* pal,
                     const BackendRows* rows, int n) {
    if (!page.pixels) return;
    SDL_Surface* ws = window_surface(page.width, page.height);
    if (!ws) return;
    if (takes_rows(ws, page.width)) {
        present_rows(ws, page, colours, rows, n);
        rows_kept = true;
        return;
    }
    rows_kept = false;
    if (ws->format->BytesPerPixel == 4 && fill_scaling) {
        // Filling: a whole-number scale-up, then a smooth one to the picture's size.
        if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
        auto* origin =
            static_cast<Uint8*>(ws->pixels) + static_cast<std::ptrdiff_t>(picture.y) * ws->pitch + picture.x * 4;
        scale_fill(page, colours, origin, ws->pitch, picture.w, picture.h);
        if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
        hand_over(nullptr, 0);
        return;
    }
    // Any other window format or a shrunken picture: let SDL convert and scale.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(page.pixels), page.width,
                                                          page.height, 8, page.pitch, SDL_PIXELFORMAT_INDEX8);
    if (!src) return;
    SDL_Color colors[256];
    for (int i = 0; i < 256; ++i) colors[i] = {pal[i].peRed, pal[i].peGreen, pal[i].peBlue, 255};
    SDL_SetPaletteColors(src->format->palette, colors, 0, 256);
    // SDL scales only between surfaces of one format: convert first, then scale.
    if (SDL_Surface* converted = SDL_ConvertSurface(src, ws->format, 0)) {
        SDL_Rect dst = picture;
        SDL_BlitScaled(converted, nullptr, ws, &dst);
        SDL_FreeSurface(converted);
    }
    SDL_FreeSurface(src);
    hand_over(nullptr, 0);
}

void backend_show_cursor(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

int backend_displays(BackendRect* out, int max) {
    const int n = std::min(SDL_GetNumVideoDisplays(), max);
    int found = 0;
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) out[found++] = {r.x, r.y, r.w, r.h};
    }
    return found;
}

void backend_window_prefer(const BackendWindowPlace& place) { window_place = place; }

bool backend_window_state(BackendWindowPlace* place, bool* full) {
    // A window nobody sees has no place worth remembering.
    if (!window || !mode_set || headless) return false;
    note_window_place();
    *place = window_place;
    *full = fullscreen;
    return true;
}

bool backend_can_fill() { return true; }

// The desktop's window shows no keys of its own.
void backend_show_bindings(const char*) {}

void backend_set_fill(bool fill) {
    if (fill == fill_scaling) return;
    fill_scaling = fill;
    last_surface = nullptr;  // the picture's place changes: bars and picture again
}

// ---------------------------------------------------------------------------------------
// Events.

// A place in the window (its own units, which a high-density screen doubles in pixels) as a
// pixel of the page shown; false outside the picture.
static bool page_point(int x, int y, BackendPoint* out) {
    int ww = 0, wh = 0;
    if (!window || !last_surface || picture.w <= 0 || picture.h <= 0) return false;
    SDL_GetWindowSize(window, &ww, &wh);
    if (ww <= 0 || wh <= 0) return false;
    const long px = long{x} * last_w / ww - picture.x, py = long{y} * last_h / wh - picture.y;
    if (px < 0 || py < 0 || px >= picture.w || py >= picture.h) return false;
    out->x = static_cast<int>(px * last_page_w / picture.w);
    out->y = static_cast<int>(py * last_page_h / picture.h);
    return true;
}

void backend_pump_events(BackendEvents* events) {
    *events = BackendEvents{};
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) events->close = true;
        if (event.type == SDL_JOYDEVICEADDED || event.type == SDL_JOYDEVICEREMOVED ||
            event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED)
            events->pads_changed = true;
        if (event.type == SDL_KEYDOWN) {
            const SDL_Keysym& k = event.key.keysym;
            events->keys_down.push_back({k.scancode, k.sym, event.key.repeat != 0, mods_of(k.mod)});
        } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
            // A touch arrives as the mouse too (SDL's own translation).
            BackendPoint p;
            if (page_point(event.button.x, event.button.y, &p)) events->points.push_back(p);
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                    last_surface = nullptr;  // the window surface is new: repaint bars and picture
                    events->repaint = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    events->focus_gained = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    events->focus_lost = true;
                    break;
                default:
                    break;
            }
        }
    }
    if (place_pending && window) settle_window_place();
}

bool backend_window_toggle_full_screen() {
    if (!window || !mode_set) return false;
    note_window_place();
    fullscreen = !fullscreen;
    if (fullscreen) {
        enter_full_screen(window);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        enter_window(window, mode_width, mode_height);
    }
    last_surface = nullptr;
    return true;
}

// ---------------------------------------------------------------------------------------
// Time and the system.

std::uint64_t backend_counter() { return SDL_GetPerformanceCounter(); }
std::uint64_t backend_counter_frequency() { return SDL_GetPerformanceFrequency(); }
long backend_calendar_seconds() { return static_cast<long>(std::time(nullptr)); }

void backend_sleep_until(std::uint64_t counter) {
    // SDL_Delay counts whole milliseconds; the frame clock needs the sleep to end within a
    // fraction of one.
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (counter <= now) return;
    const std::uint64_t left = counter - now, hz = SDL_GetPerformanceFrequency();
    std::this_thread::sleep_for(std::chrono::nanoseconds(left / hz * 1000000000 + left % hz * 1000000000 / hz));
}

// A woken sleeper stays awake the last 200 us before its moment: the system's timer wakes it
// late by a few tens of microseconds, and the wait must end on its millisecond. SDL hears the
// window system only when pumped, and queues what it says meanwhile: a nap may last a whole
// frame, so a frame or a paused screen wakes about once a frame, not every few milliseconds.
// A blocking screen's keyboard polls, 60 a second, keep the window heard; a key tapped
// between two of them still shows held.
BackendPacing backend_pacing() { return {20000, 16667, 200}; }

const char* backend_pref_dir() {
    static std::string dir;
    static bool asked = false;
    if (!asked) {
        asked = true;
        if (char* path = SDL_GetPrefPath("", "rogue-zorblets")) {
            dir = path;
            SDL_free(path);
        }
    }
    return dir.c_str();
}

const char* backend_executable_dir() {
    if (exe_dir.empty()) {
        if (char* base = SDL_GetBasePath()) {
            exe_dir = base;
            SDL_free(base);
        }
    }
    return exe_dir.c_str();
}
