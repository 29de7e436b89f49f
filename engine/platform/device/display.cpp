// The platform's display: 8-bit surfaces in memory, the two-page flip chain, palettes,
// clippers, fills and keyed blits, and the screen itself. As on the original hardware the
// front page *is* the screen: whenever it or its palette changes, the next display refresh
// (driven from the event pump, which every busy loop reaches through the tick count) hands
// it with its palette to the backend, which shows it.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/platform/backend/backend.h"
#include "engine/platform/core/start.h"
#include "engine/platform/demo.h"
#include "engine/platform/device/device.h"
#include "engine/platform/device/page_changes.h"
#include "engine/platform/device/screen.h"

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
std::uint64_t last_present_ticks = 0;  // the backend's fine counter
std::uint64_t refresh_interval = 0;    // fine-counter units per display refresh
PlatPresentObserver present_observer = nullptr;
PlatPageOverlay page_overlay = nullptr;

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

// The colour table of the last present, for the palette and the screen's layout it was made
// from, and the page's rows as the screen shows them.
std::uint32_t screen_colours[256];
PALETTEENTRY colours_palette[256];
BackendScreen colours_screen{-1, -1, -1, 0, false};
ShownPage shown_page;

bool same_layout(const BackendScreen& a, const BackendScreen& b) {
    return a.red_shift == b.red_shift && a.green_shift == b.green_shift && a.blue_shift == b.blue_shift &&
           a.opaque == b.opaque;
}

// Hands the screen only the rows that changed since the last present, converted through one
// table into its own pixels. A new palette or layout changes every row's colours, and a
// screen that lost what it showed takes every row again.
void present_to_screen(const BackendPage& page, const PALETTEENTRY* palette) {
    const BackendScreen screen = backend_screen(page.width, page.height);
    const bool new_colours =
        !same_layout(screen, colours_screen) || std::memcmp(palette, colours_palette, sizeof colours_palette) != 0;
    if (new_colours) {
        plat_screen_colours(palette, screen, screen_colours);
        std::memcpy(colours_palette, palette, sizeof colours_palette);
        colours_screen = screen;
    }
    if (new_colours || !screen.kept) page_forget(shown_page);
    BackendRows rows[BACKEND_MAX_ROWS];
    const int n = page_changed_rows(page, shown_page, rows, BACKEND_MAX_ROWS);
    backend_present(page, screen_colours, palette, rows, n);
}

void compute_refresh_interval() {
    refresh_interval = backend_counter_frequency() / static_cast<std::uint64_t>(backend_refresh_rate());
}

}  // namespace

void plat_screen_colours(const PALETTEENTRY* palette, const BackendScreen& screen, std::uint32_t* colours) {
    for (int i = 0; i < 256; ++i)
        colours[i] = screen.opaque | std::uint32_t{palette[i].peRed} << screen.red_shift |
                     std::uint32_t{palette[i].peGreen} << screen.green_shift |
                     std::uint32_t{palette[i].peBlue} << screen.blue_shift;
}

const DDPalette* plat_palette_for(const DDSurface* surface) {
    if (surface && surface->palette) return surface->palette;
    if (front_page && front_page->palette) return front_page->palette;
    return &black_palette;
}

void plat_screen_changed() { screen_dirty = true; }

const DDSurface* plat_front_page() { return front_page; }

void plat_present_now() {
    if (!front_page) return;
    if (plat_window()) {
        // A note of the player's is laid over a copy: the page itself stays the game's.
        const PALETTEENTRY* palette = plat_palette_for(front_page)->entries;
        int pitch = front_page->pitch;
        const UCHAR* shown = front_page->pixels.get();
        if (page_overlay)
            shown = page_overlay(shown, front_page->width, front_page->height, front_page->pitch, palette, &pitch);
        present_to_screen({shown, pitch, front_page->width, front_page->height}, palette);
    }
    if (present_observer)
        present_observer(front_page->pixels.get(), front_page->width, front_page->height, front_page->pitch);
    screen_dirty = false;
    last_present_ticks = backend_counter();
}

void plat_set_present_observer(PlatPresentObserver observer) { present_observer = observer; }
void plat_set_page_overlay(PlatPageOverlay overlay) { page_overlay = overlay; }

std::uint64_t plat_present_due() {
    // Headless there is no screen to refresh: the pages alone are the picture.
    if (!front_page || !device || !device->mode_set || plat_options().headless) return PLAT_NEVER;
    // A locked front page is being drawn into directly (the transitions): keep showing it.
    if (!screen_dirty && !front_page->locked) return PLAT_NEVER;
    return last_present_ticks + refresh_interval;
}

std::uint64_t plat_next_vertical_blank(std::uint64_t now) {
    if (refresh_interval == 0) return PLAT_NEVER;
    const std::uint64_t since = (now - last_present_ticks) % refresh_interval;
    return now + (refresh_interval - since);
}

void plat_present_if_due() {
    if (backend_counter() >= plat_present_due()) plat_present_now();
}

// ---------------------------------------------------------------------------------------
// Device and mode.

LPDIRECTDRAW plat_display_create() {
    if (!plat_window()) return nullptr;
    if (device) return device;  // one display
    device = new (std::nothrow) DDDevice;
    return device;
}

bool plat_display_set_cooperative(LPDIRECTDRAW dd, HWND window) { return dd != nullptr && window != nullptr; }

bool plat_display_set_mode(LPDIRECTDRAW dd, int width, int height, int bpp) {
    if (!dd || bpp != 8 || width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
    if (!plat_window()) return false;
    dd->width = width;
    dd->height = height;
    if (!backend_window_set_mode(width, height, plat_options().windowed)) return false;
    compute_refresh_interval();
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

void plat_keyed_copy_plain(UCHAR* dest, long dest_pitch, const UCHAR* src, long src_pitch, long width, long rows,
                           UCHAR lo, UCHAR hi) {
    for (long y = 0; y < rows; ++y, dest += dest_pitch, src += src_pitch)
        for (long i = 0; i < width; ++i) {
            const UCHAR c = src[i];
            if (c < lo || c > hi) dest[i] = c;
        }
}

#if defined(__SSE2__)
namespace {

// A pixel c lies in the key's range when c - lo (wrapping) is at most hi - lo: those keep
// the destination's pixel. Blending a block twice gives what blending it once gives, so the
// last block of a row may overlap the one before it.
struct KeyTest {
    __m128i low, span;
    UCHAR lo, hi;
};

[[gnu::always_inline]] inline __m128i blend(const KeyTest& key, __m128i c, __m128i d) {
    const __m128i shifted = _mm_sub_epi8(c, key.low);
    const __m128i keyed = _mm_cmpeq_epi8(_mm_min_epu8(shifted, key.span), shifted);
    return _mm_or_si128(_mm_and_si128(keyed, d), _mm_andnot_si128(keyed, c));
}

[[gnu::always_inline]] inline void blend16(const KeyTest& key, UCHAR* dest, const UCHAR* src) {
    auto* d = reinterpret_cast<__m128i*>(dest);
    _mm_storeu_si128(d, blend(key, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), _mm_loadu_si128(d)));
}

[[gnu::always_inline]] inline void blend8(const KeyTest& key, UCHAR* dest, const UCHAR* src) {
    auto* d = reinterpret_cast<__m128i*>(dest);
    _mm_storel_epi64(d, blend(key, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src)), _mm_loadl_epi64(d)));
}

[[gnu::always_inline]] inline void blend4(const KeyTest& key, UCHAR* dest, const UCHAR* src) {
    int c, d;
    std::memcpy(&c, src, 4);
    std::memcpy(&d, dest, 4);
    const int out = _mm_cvtsi128_si32(blend(key, _mm_cvtsi32_si128(c), _mm_cvtsi32_si128(d)));
    std::memcpy(dest, &out, 4);
}

// Every row by the widest blocks the width takes, chosen once for all the rows: the sprites
// are drawn a pixel narrower than their frames (31, 15 and 7 pixels), so the narrow ones
// would otherwise go a pixel at a time.
[[gnu::always_inline]] inline void keyed_rows(const KeyTest& key, UCHAR* dest, long dest_pitch, const UCHAR* src,
                                              long src_pitch, long n, long rows) {
    if (n >= 32) {
        for (long y = 0; y < rows; ++y, dest += dest_pitch, src += src_pitch) {
            long i = 0;
            for (; i + 16 <= n; i += 16) blend16(key, dest + i, src + i);
            if (i < n) blend16(key, dest + n - 16, src + n - 16);
        }
    } else if (n >= 16) {
        for (long y = 0; y < rows; ++y, dest += dest_pitch, src += src_pitch) {
            blend16(key, dest, src);
            blend16(key, dest + n - 16, src + n - 16);
        }
    } else if (n >= 8) {
        for (long y = 0; y < rows; ++y, dest += dest_pitch, src += src_pitch) {
            blend8(key, dest, src);
            blend8(key, dest + n - 8, src + n - 8);
        }
    } else if (n >= 4) {
        for (long y = 0; y < rows; ++y, dest += dest_pitch, src += src_pitch) {
            blend4(key, dest, src);
            blend4(key, dest + n - 4, src + n - 4);
        }
    } else {
        plat_keyed_copy_plain(dest, dest_pitch, src, src_pitch, n, rows, key.lo, key.hi);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KEYED_COPY_AVX2 1

// Rows of 32 pixels and more, 32 at a time where the processor has AVX2.
[[gnu::target("avx2")]] void keyed_copy_avx2(const KeyTest& key, UCHAR* dest, long dest_pitch, const UCHAR* src,
                                             long src_pitch, long width, long rows) {
    const __m256i low = _mm256_broadcastsi128_si256(key.low), span = _mm256_broadcastsi128_si256(key.span);
    for (long y = 0; y < rows; ++y, dest += dest_pitch, src += src_pitch) {
        for (long i = 0;; i += 32) {
            if (i + 32 > width) i = width - 32;  // the last block overlaps the one before
            auto* d = reinterpret_cast<__m256i*>(dest + i);
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            const __m256i shifted = _mm256_sub_epi8(c, low);
            const __m256i keyed = _mm256_cmpeq_epi8(_mm256_min_epu8(shifted, span), shifted);
            _mm256_storeu_si256(d, _mm256_blendv_epi8(c, _mm256_loadu_si256(d), keyed));
            if (i + 32 >= width) break;
        }
    }
}

// Narrower rows by the same 16-, 8- and 4-pixel blocks, in AVX2's encoding: three operands
// and folded loads spare the copies between registers.
[[gnu::target("avx2")]] void keyed_rows_avx2(UCHAR* dest, long dest_pitch, const UCHAR* src, long src_pitch, long n,
                                             long rows, UCHAR lo, UCHAR hi) {
    const KeyTest key{_mm_set1_epi8(static_cast<char>(lo)), _mm_set1_epi8(static_cast<char>(hi - lo)), lo, hi};
    keyed_rows(key, dest, dest_pitch, src, src_pitch, n, rows);
}

bool has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

}  // namespace
#endif

void plat_keyed_copy(UCHAR* dest, long dest_pitch, const UCHAR* src, long src_pitch, long width, long rows, UCHAR lo,
                     UCHAR hi) {
#if defined(__SSE2__)
    // Rows that overlap one another (a copy within one surface) keep the plain loop's order.
    const UCHAR* src_end = src + (rows - 1) * src_pitch + width;
    const UCHAR* dest_end = dest + (rows - 1) * dest_pitch + width;
    if (rows > 0 && width > 0 && !(dest_end <= src || src_end <= dest)) {
        return plat_keyed_copy_plain(dest, dest_pitch, src, src_pitch, width, rows, lo, hi);
    }
#if KEYED_COPY_AVX2
    if (has_avx2() && width < 32) return keyed_rows_avx2(dest, dest_pitch, src, src_pitch, width, rows, lo, hi);
#endif
    const KeyTest key{_mm_set1_epi8(static_cast<char>(lo)), _mm_set1_epi8(static_cast<char>(hi - lo)), lo, hi};
#if KEYED_COPY_AVX2
    if (has_avx2()) return keyed_copy_avx2(key, dest, dest_pitch, src, src_pitch, width, rows);
#endif
    keyed_rows(key, dest, dest_pitch, src, src_pitch, width, rows);
#else
    plat_keyed_copy_plain(dest, dest_pitch, src, src_pitch, width, rows, lo, hi);
#endif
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
    if (same_size && keyed) {
        // A sprite: one keyed copy of the whole rectangle.
        const UCHAR* sp =
            src->pixels.get() + static_cast<size_t>(s.top + (y0 - d.top)) * src->pitch + s.left + (x0 - d.left);
        plat_keyed_copy(dest->pixels.get() + static_cast<size_t>(y0) * dest->pitch + x0, dest->pitch, sp, src->pitch,
                        x1 - x0, y1 - y0, lo, hi);
        return;
    }
    for (LONG y = y0; y < y1; ++y) {
        const LONG sy =
            same_size ? s.top + (y - d.top) : s.top + static_cast<LONG>((static_cast<long long>(y - d.top) * sh) / dh);
        const UCHAR* srow = src->pixels.get() + static_cast<size_t>(sy) * src->pitch;
        UCHAR* drow = dest->pixels.get() + static_cast<size_t>(y) * dest->pitch;
        if (same_size) {
            const UCHAR* sp = srow + s.left + (x0 - d.left);
            UCHAR* dp = drow + x0;
            const LONG n = x1 - x0;
            std::memmove(dp, sp, static_cast<size_t>(n));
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

// ---------------------------------------------------------------------------------------
// What was shown, for the replays.

namespace {

constexpr std::uint64_t HASH_START = 0xcbf29ce484222325ull;
std::uint64_t page_hash = HASH_START;
unsigned long frames = 0;
unsigned hashed_session = 0;

// A new recording or replay counts afresh.
void follow_session() {
    if (hashed_session == plat_demo_sessions()) return;
    hashed_session = plat_demo_sessions();
    page_hash = HASH_START;
    frames = 0;
}

constexpr std::uint64_t HASH_PRIME = 0x100000001b3ull;

std::uint64_t word_at(const UCHAR* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

}  // namespace

std::uint64_t plat_demo_page_hash() {
    follow_session();
    return page_hash;
}

unsigned long plat_demo_frames() {
    follow_session();
    return frames;
}

void plat_demo_note_page(const UCHAR* pixels, int width, int height, int pitch, bool flip) {
    const DemoMode mode = plat_demo_mode();
    if (mode == DemoMode::off || !pixels) return;
    follow_session();
    if (flip) ++frames;
    // Only a timed replay reports the fingerprint: recording and replaying at normal speed
    // leave out its cost, a third of a frame's work.
    if (mode != DemoMode::timedemo) return;
    // Four independent xor-multiply lanes over 32-byte blocks: cheap enough for every frame
    // of a timed replay. Each step is a bijection of the lane, so a page that differs from
    // another in a single word always changes the hash. The lanes are four locals, not an
    // array: so they stay in registers.
    std::uint64_t l0 = page_hash, l1 = page_hash ^ 1, l2 = page_hash ^ 2, l3 = page_hash ^ 3;
    for (int y = 0; y < height; ++y) {
        const UCHAR* row = pixels + static_cast<std::size_t>(y) * pitch;
        int x = 0;
        // Unrolled, the loop's own counting is a small part of a block's instructions.
#pragma GCC unroll 4
        for (; x + 32 <= width; x += 32) {
            l0 = (l0 ^ word_at(row + x)) * HASH_PRIME;
            l1 = (l1 ^ word_at(row + x + 8)) * HASH_PRIME;
            l2 = (l2 ^ word_at(row + x + 16)) * HASH_PRIME;
            l3 = (l3 ^ word_at(row + x + 24)) * HASH_PRIME;
        }
        for (; x < width; ++x) l0 = (l0 ^ row[x]) * HASH_PRIME;
    }
    std::uint64_t h = page_hash;
    for (std::uint64_t v : {l0, l1, l2, l3}) h = ((h ^ v) * HASH_PRIME) ^ (h >> 31);
    page_hash = h;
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
    // The title screen redraws its countdown at every poll: the same text over itself
    // leaves the screen as it was and costs no refresh.
    if (dc->changed && touches_screen(dc->surface)) screen_dirty = true;
    delete dc;
}

void plat_dc_set_text_color(HDC dc, DWORD rgb) {
    if (dc) dc->text_rgb = rgb;
}
