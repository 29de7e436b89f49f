// The platform's display: 8-bit surfaces in memory, the two-page flip chain, palettes,
// clippers, fills and keyed blits, and the screen itself. As on the original hardware the
// front page *is* the screen: whenever it or its palette changes, the next display refresh
// (driven from the event pump, which every busy loop reaches through the tick count) shows
// it, converted through the palette straight into the window's own pixel format.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/platform/display_internal.h"
#include "engine/platform/sdl_internal.h"
#include "engine/platform/test_support.h"

struct DDDevice {
    int width = 0;
    int height = 0;
    bool mode_set = false;
    // Off-screen surfaces made on this device: releasing the device releases those still
    // alive, as the display service did, so sprites outliving the display leak nothing.
    std::vector<DDSurface*> surfaces;
};

namespace {

DDDevice* device = nullptr;
DDSurface* front_page = nullptr;

// Screen refresh state.
bool screen_dirty = true;
bool fullscreen = true;
Uint64 last_present_ticks = 0;  // SDL performance counter
Uint64 refresh_interval = 0;    // performance-counter units per display refresh
std::vector<UCHAR> shown_page;  // what the last refresh showed, for tests

// Window-surface geometry of the last refresh; a change repaints the black bars.
SDL_Surface* last_surface = nullptr;
int last_w = 0, last_h = 0;
SDL_Rect picture{};
bool bars_painted = false;

DDPalette black_palette{};

int pitch_for(int width) { return (width + 7) & ~7; }

DDSurface* new_surface(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return nullptr;
    auto* s = new (std::nothrow) DDSurface;
    if (!s) return nullptr;
    s->width = width;
    s->height = height;
    s->pitch = pitch_for(width);
    s->pixels.reset(new (std::nothrow) UCHAR[static_cast<size_t>(s->pitch) * height]);
    if (!s->pixels) {
        delete s;
        return nullptr;
    }
    std::memset(s->pixels.get(), 0, static_cast<size_t>(s->pitch) * height);
    return s;
}

bool touches_screen(const DDSurface* s) { return s == front_page && s != nullptr; }

void compute_refresh_interval() {
    int rate = 60;
    SDL_DisplayMode mode;
    SDL_Window* w = plat_sdl_window();
    if (w && SDL_GetWindowDisplayMode(w, &mode) == 0 && mode.refresh_rate > 0) rate = mode.refresh_rate;
    refresh_interval = SDL_GetPerformanceFrequency() / static_cast<Uint64>(rate);
}

// Where the picture goes inside a window of w x h: the largest integer scale that fits,
// centred; a window smaller than the page gets a shrunken picture of the same shape.
SDL_Rect picture_rect(int w, int h, int pw, int ph) {
    int k = std::min(w / pw, h / ph);
    SDL_Rect r;
    if (k >= 1) {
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

// A window at the largest integer scale of the page that fits the desktop.
void enter_window(SDL_Window* w, int width, int height) {
    SDL_Rect usable;
    int k = 1;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(w), &usable) == 0)
        k = std::max(1, std::min(usable.w / width, usable.h / height));
    SDL_SetWindowSize(w, width * k, height * k);
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void present_page() {
    SDL_Window* w = plat_sdl_window();
    if (!w || !front_page) return;
    SDL_Surface* ws = SDL_GetWindowSurface(w);
    if (!ws) return;
    const DDSurface* page = front_page;
    const DDPalette* pal = plat_palette_for(page);

    if (ws != last_surface || ws->w != last_w || ws->h != last_h) {
        last_surface = ws;
        last_w = ws->w;
        last_h = ws->h;
        picture = picture_rect(ws->w, ws->h, page->width, page->height);
        SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
        bars_painted = false;
    }

    if (ws->format->BytesPerPixel == 4 && picture.w % page->width == 0) {
        // Fast path: a 256-entry lookup into the window's own format, each pixel repeated
        // k times across and each row k times down.
        Uint32 lut[256];
        for (int i = 0; i < 256; ++i)
            lut[i] = SDL_MapRGB(ws->format, pal->entries[i].peRed, pal->entries[i].peGreen, pal->entries[i].peBlue);
        const int k = picture.w / page->width;
        if (SDL_MUSTLOCK(ws)) SDL_LockSurface(ws);
        auto* base = static_cast<Uint8*>(ws->pixels);
        for (int y = 0; y < page->height; ++y) {
            const UCHAR* src = page->pixels.get() + static_cast<size_t>(y) * page->pitch;
            auto* row =
                reinterpret_cast<Uint32*>(base + static_cast<size_t>(picture.y + y * k) * ws->pitch) + picture.x;
            if (k == 1) {
                for (int x = 0; x < page->width; ++x) row[x] = lut[src[x]];
            } else {
                Uint32* out = row;
                for (int x = 0; x < page->width; ++x) {
                    const Uint32 c = lut[src[x]];
                    for (int i = 0; i < k; ++i) *out++ = c;
                }
                for (int i = 1; i < k; ++i)
                    std::memcpy(base + static_cast<size_t>(picture.y + y * k + i) * ws->pitch + picture.x * 4, row,
                                static_cast<size_t>(picture.w) * 4);
            }
        }
        if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    } else {
        // Any other window format or a shrunken picture: let SDL convert and scale.
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(page->pixels.get(), page->width, page->height, 8,
                                                              page->pitch, SDL_PIXELFORMAT_INDEX8);
        if (!src) return;
        SDL_Color colors[256];
        for (int i = 0; i < 256; ++i)
            colors[i] = {pal->entries[i].peRed, pal->entries[i].peGreen, pal->entries[i].peBlue, 255};
        SDL_SetPaletteColors(src->format->palette, colors, 0, 256);
        SDL_Rect dst = picture;
        SDL_BlitScaled(src, nullptr, ws, &dst);
        SDL_FreeSurface(src);
    }
    // The bars never change once painted: hand over only the picture, unless the bars are new.
    if (bars_painted) {
        SDL_UpdateWindowSurfaceRects(w, &picture, 1);
    } else {
        SDL_UpdateWindowSurface(w);
        bars_painted = true;
    }
}

}  // namespace

const DDPalette* plat_palette_for(const DDSurface* surface) {
    if (surface && surface->palette) return surface->palette;
    if (front_page && front_page->palette) return front_page->palette;
    return &black_palette;
}

void plat_screen_changed() { screen_dirty = true; }

void plat_present_now() {
    if (!front_page) return;
    present_page();
    shown_page.resize(static_cast<size_t>(front_page->width) * front_page->height);
    for (int y = 0; y < front_page->height; ++y)
        std::memcpy(shown_page.data() + static_cast<size_t>(y) * front_page->width,
                    front_page->pixels.get() + static_cast<size_t>(y) * front_page->pitch, front_page->width);
    screen_dirty = false;
    last_present_ticks = SDL_GetPerformanceCounter();
}

void plat_present_if_due() {
    // Headless there is no screen to refresh: the pages alone are the picture.
    if (!front_page || !device || !device->mode_set || plat_options().headless) return;
    // A locked front page is being drawn into directly (the transitions): keep showing it.
    if (!screen_dirty && !front_page->locked) return;
    if (SDL_GetPerformanceCounter() - last_present_ticks < refresh_interval) return;
    plat_present_now();
}

void plat_display_handle_event(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) &&
        !event.key.repeat && device && device->mode_set) {
        // Alt+Enter: between desktop full screen and a window at the largest integer scale.
        fullscreen = !fullscreen;
        SDL_Window* w = plat_sdl_window();
        if (fullscreen) {
            enter_full_screen(w);
        } else {
            SDL_SetWindowFullscreen(w, 0);
            enter_window(w, device->width, device->height);
        }
        last_surface = nullptr;
        screen_dirty = true;
    } else if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED:
                last_surface = nullptr;  // the window surface is new: repaint bars and picture
                screen_dirty = true;
                break;
            default:
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Device and mode.

LPDIRECTDRAW plat_display_create() {
    if (!plat_sdl_window()) return nullptr;
    if (device) return device;  // one display
    device = new (std::nothrow) DDDevice;
    return device;
}

bool plat_display_set_cooperative(LPDIRECTDRAW dd, HWND window) { return dd != nullptr && window != nullptr; }

bool plat_display_set_mode(LPDIRECTDRAW dd, int width, int height, int bpp) {
    if (!dd || bpp != 8 || width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
    SDL_Window* w = plat_sdl_window();
    if (!w) return false;
    dd->width = width;
    dd->height = height;
    fullscreen = !plat_options().windowed;
    if (fullscreen) {
        enter_full_screen(w);
    } else {
        enter_window(w, width, height);
    }
    SDL_ShowWindow(w);
    SDL_RaiseWindow(w);
    compute_refresh_interval();
    last_surface = nullptr;
    dd->mode_set = true;
    return true;
}

LPDIRECTDRAWSURFACE plat_display_create_pages(LPDIRECTDRAW dd, DDSURFACEDESC* desc) {
    (void)desc;
    if (!dd || !dd->mode_set) return nullptr;
    DDSurface* front = new_surface(dd->width, dd->height);
    DDSurface* back = new_surface(dd->width, dd->height);
    if (!front || !back) {
        delete front;
        delete back;
        return nullptr;
    }
    front->primary = true;
    front->attached_back = back;
    front_page = front;
    screen_dirty = true;
    return front;
}

LPDIRECTDRAWSURFACE plat_surface_get_attached_back(LPDIRECTDRAWSURFACE front) {
    return front ? front->attached_back : nullptr;
}

void plat_display_release(LPDIRECTDRAW dd) {
    if (!dd) return;
    for (DDSurface* surface : dd->surfaces) delete surface;
    if (dd == device) device = nullptr;
    delete dd;
}

// ---------------------------------------------------------------------------------------
// Surfaces.

LPDIRECTDRAWSURFACE plat_surface_create(LPDIRECTDRAW dd, const DDSURFACEDESC* desc) {
    if (!dd || !desc) return nullptr;
    DDSurface* surface = new_surface(static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight));
    if (surface) {
        surface->owner = dd;
        dd->surfaces.push_back(surface);
    }
    return surface;
}

void plat_surface_release(LPDIRECTDRAWSURFACE surface) {
    if (!surface) return;
    if (surface->owner) std::erase(surface->owner->surfaces, surface);
    if (front_page && front_page->attached_back == surface) front_page->attached_back = nullptr;
    if (surface == front_page) {
        // The back page goes with the flip chain.
        front_page = nullptr;
        last_surface = nullptr;
        if (surface->attached_back) {
            delete surface->attached_back;
            surface->attached_back = nullptr;
        }
    }
    delete surface;
}

bool plat_surface_set_color_key(LPDIRECTDRAWSURFACE surface, UCHAR low, UCHAR high) {
    if (!surface) return false;
    surface->has_key = true;
    surface->key_low = low;
    surface->key_high = high;
    return true;
}

bool plat_surface_lock(LPDIRECTDRAWSURFACE surface, DDSURFACEDESC* desc) {
    if (!surface || !desc || surface->locked || surface->dc_count > 0) return false;
    // The front page as shown when a transition takes hold of it.
    if (touches_screen(surface))
        plat_demo_note_page(surface->pixels.get(), surface->width, surface->height, surface->pitch, false);
    surface->locked = true;
    desc->lpSurface = surface->pixels.get();
    desc->lPitch = surface->pitch;
    desc->dwWidth = static_cast<DWORD>(surface->width);
    desc->dwHeight = static_cast<DWORD>(surface->height);
    return true;
}

bool plat_surface_unlock(LPDIRECTDRAWSURFACE surface) {
    if (!surface || !surface->locked) return false;
    surface->locked = false;
    if (touches_screen(surface)) screen_dirty = true;
    return true;
}

int plat_surface_width(LPDIRECTDRAWSURFACE surface) { return surface ? surface->width : 0; }
int plat_surface_height(LPDIRECTDRAWSURFACE surface) { return surface ? surface->height : 0; }

bool plat_surface_fill(LPDIRECTDRAWSURFACE surface, const RECT* rect, UCHAR color) {
    if (!surface || surface->locked) return false;
    RECT r = rect ? *rect : RECT{0, 0, surface->width, surface->height};
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, surface->width);
    r.bottom = std::min<LONG>(r.bottom, surface->height);
    if (r.left < r.right && r.top < r.bottom) {
        if (r.left == 0 && r.right == surface->width) {
            // Whole rows: one fill over the padding too.
            std::memset(surface->pixels.get() + static_cast<size_t>(r.top) * surface->pitch, color,
                        static_cast<size_t>(r.bottom - r.top) * surface->pitch);
        } else {
            for (LONG y = r.top; y < r.bottom; ++y)
                std::memset(surface->pixels.get() + static_cast<size_t>(y) * surface->pitch + r.left, color,
                            static_cast<size_t>(r.right - r.left));
        }
    }
    if (touches_screen(surface)) screen_dirty = true;
    return true;
}

namespace {

// Copies the part of dest rectangle d (mapped from source rectangle s) that lies in clip.
void blit_clipped(DDSurface* dest, const RECT& d, const DDSurface* src, const RECT& s, const RECT& clip, bool keyed) {
    const LONG x0 = std::max(d.left, clip.left), x1 = std::min(d.right, clip.right);
    const LONG y0 = std::max(d.top, clip.top), y1 = std::min(d.bottom, clip.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    const LONG dw = d.right - d.left, dh = d.bottom - d.top;
    const LONG sw = s.right - s.left, sh = s.bottom - s.top;
    const UCHAR lo = src->key_low, hi = src->key_high;
    const bool same_size = dw == sw && dh == sh;
    for (LONG y = y0; y < y1; ++y) {
        const LONG sy =
            same_size ? s.top + (y - d.top) : s.top + static_cast<LONG>((static_cast<long long>(y - d.top) * sh) / dh);
        const UCHAR* srow = src->pixels.get() + static_cast<size_t>(sy) * src->pitch;
        UCHAR* drow = dest->pixels.get() + static_cast<size_t>(y) * dest->pitch;
        if (same_size) {
            const UCHAR* sp = srow + s.left + (x0 - d.left);
            UCHAR* dp = drow + x0;
            const LONG n = x1 - x0;
            if (!keyed) {
                std::memmove(dp, sp, static_cast<size_t>(n));
            } else {
                for (LONG i = 0; i < n; ++i) {
                    const UCHAR c = sp[i];
                    if (c < lo || c > hi) dp[i] = c;
                }
            }
        } else {
            for (LONG x = x0; x < x1; ++x) {
                const LONG sx = s.left + static_cast<LONG>((static_cast<long long>(x - d.left) * sw) / dw);
                const UCHAR c = srow[sx];
                if (!keyed || c < lo || c > hi) drow[x] = c;
            }
        }
    }
}

}  // namespace

bool plat_surface_blt(LPDIRECTDRAWSURFACE dest, const RECT* dest_rect, LPDIRECTDRAWSURFACE src, const RECT* src_rect,
                      bool use_src_key) {
    if (!dest || !src || dest->locked || src->locked) return false;
    const RECT d = dest_rect ? *dest_rect : RECT{0, 0, dest->width, dest->height};
    const RECT s = src_rect ? *src_rect : RECT{0, 0, src->width, src->height};
    if (d.left >= d.right || d.top >= d.bottom) return false;
    if (s.left < 0 || s.top < 0 || s.right > src->width || s.bottom > src->height || s.left >= s.right ||
        s.top >= s.bottom)
        return false;
    const bool keyed = use_src_key && src->has_key;
    const RECT bounds{0, 0, dest->width, dest->height};
    if (dest->clipper && !dest->clipper->rects.empty()) {
        for (const RECT& c : dest->clipper->rects) {
            RECT clip{std::max(c.left, bounds.left), std::max(c.top, bounds.top), std::min(c.right, bounds.right),
                      std::min(c.bottom, bounds.bottom)};
            blit_clipped(dest, d, src, s, clip, keyed);
        }
    } else {
        // A target reaching outside the page is clipped to it: the visible part is drawn.
        blit_clipped(dest, d, src, s, bounds, keyed);
    }
    if (touches_screen(dest)) screen_dirty = true;
    return true;
}

bool plat_surface_flip(LPDIRECTDRAWSURFACE front) {
    if (!front || !front->attached_back) return false;
    DDSurface* back = front->attached_back;
    if (front->locked || back->locked || front->dc_count || back->dc_count) return false;
    std::swap(front->pixels, back->pixels);
    if (touches_screen(front)) screen_dirty = true;
    plat_demo_note_page(front->pixels.get(), front->width, front->height, front->pitch, true);
    return true;
}

void plat_wait_vertical_blank() {
    if (plat_clock_is_virtual() || refresh_interval == 0) return;
    // The next refresh boundary, counted from the last time the screen was refreshed.
    const Uint64 now = SDL_GetPerformanceCounter();
    const Uint64 since = (now - last_present_ticks) % refresh_interval;
    const Uint64 target = now + (refresh_interval - since);
    while (SDL_GetPerformanceCounter() < target) plat_pump_events();
}

// ---------------------------------------------------------------------------------------
// Palettes and clippers.

LPDIRECTDRAWPALETTE plat_palette_create(LPDIRECTDRAW dd, const PALETTEENTRY* entries) {
    if (!dd || !entries) return nullptr;
    auto* pal = new (std::nothrow) DDPalette;
    if (!pal) return nullptr;
    std::memcpy(pal->entries, entries, sizeof pal->entries);
    return pal;
}

bool plat_palette_set_entries(LPDIRECTDRAWPALETTE pal, int first, int count, const PALETTEENTRY* entries) {
    if (!pal || !entries || first < 0 || count < 0 || first + count > 256) return false;
    std::memcpy(pal->entries + first, entries, sizeof(PALETTEENTRY) * static_cast<size_t>(count));
    if (front_page && front_page->palette == pal) screen_dirty = true;
    return true;
}

bool plat_palette_get_entries(LPDIRECTDRAWPALETTE pal, int first, int count, PALETTEENTRY* entries) {
    if (!pal || !entries || first < 0 || count < 0 || first + count > 256) return false;
    std::memcpy(entries, pal->entries + first, sizeof(PALETTEENTRY) * static_cast<size_t>(count));
    return true;
}

void plat_palette_release(LPDIRECTDRAWPALETTE pal) {
    if (!pal) return;
    if (front_page && front_page->palette == pal) front_page->palette = nullptr;
    delete pal;
}

bool plat_surface_set_palette(LPDIRECTDRAWSURFACE surface, LPDIRECTDRAWPALETTE pal) {
    if (!surface) return false;
    surface->palette = pal;
    if (touches_screen(surface)) screen_dirty = true;
    return true;
}

LPDIRECTDRAWCLIPPER plat_clipper_create(LPDIRECTDRAW dd) {
    if (!dd) return nullptr;
    return new (std::nothrow) DDClipper;
}

bool plat_clipper_set_clip_list(LPDIRECTDRAWCLIPPER clipper, const RGNDATA* region) {
    if (!clipper || !region || region->rdh.iType != RDH_RECTANGLES) return false;
    const auto* rects = reinterpret_cast<const RECT*>(region->Buffer);
    clipper->rects.assign(rects, rects + region->rdh.nCount);
    clipper->bound = region->rdh.rcBound;
    return true;
}

bool plat_clipper_get_bounds(LPDIRECTDRAWCLIPPER clipper, RECT* bound) {
    if (!clipper || !bound) return false;
    *bound = clipper->bound;
    return true;
}

bool plat_surface_set_clipper(LPDIRECTDRAWSURFACE surface, LPDIRECTDRAWCLIPPER clipper) {
    if (!surface) return false;
    surface->clipper = clipper;
    return true;
}

void plat_clipper_release(LPDIRECTDRAWCLIPPER clipper) { delete clipper; }

// ---------------------------------------------------------------------------------------
// Drawing contexts (the text itself is drawn in text.cpp).

HDC plat_surface_get_dc(LPDIRECTDRAWSURFACE surface) {
    if (!surface || surface->locked) return nullptr;
    auto* dc = new (std::nothrow) DDDrawContext;
    if (!dc) return nullptr;
    dc->surface = surface;
    ++surface->dc_count;
    return dc;
}

void plat_surface_release_dc(LPDIRECTDRAWSURFACE surface, HDC dc) {
    if (!dc) return;
    if (surface && surface->dc_count > 0) --surface->dc_count;
    if (touches_screen(dc->surface)) screen_dirty = true;
    delete dc;
}

void plat_dc_set_text_color(HDC dc, DWORD rgb) {
    if (dc) dc->text_rgb = rgb;
}

// ---------------------------------------------------------------------------------------
// Test support.

const UCHAR* plat_test_shown_page() { return shown_page.empty() ? nullptr : shown_page.data(); }
