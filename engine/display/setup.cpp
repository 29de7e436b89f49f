// Display set-up: the device, the two-page flip chain, page locks, fills and flips.
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/display/display.h"
#include "engine/platform/platform.h"

LPDIRECTDRAW lpdd = nullptr;
LPDIRECTDRAWSURFACE lpddsprimary = nullptr;
LPDIRECTDRAWSURFACE lpddsback = nullptr;
LPDIRECTDRAWPALETTE lpddpal = nullptr;
LPDIRECTDRAWCLIPPER lpddclipper = nullptr;
UCHAR* primary_buffer = nullptr;
UCHAR* back_buffer = nullptr;
int primary_lpitch = 0;
int back_lpitch = 0;
int min_clip_x = 0, max_clip_x = SCREEN_WIDTH - 1, min_clip_y = 0, max_clip_y = SCREEN_HEIGHT - 1;
int screen_width = SCREEN_WIDTH, screen_height = SCREEN_HEIGHT, screen_bpp = SCREEN_BPP;
DDSURFACEDESC ddsd;
DDSCAPS ddscaps;

// The start-up palette: four 64-entry ramps of red, green, blue and grey.
static void fill_start_up_ramps() {
    std::memset(palette, 0, sizeof palette);
    for (int i = 0; i < 256; ++i) {
        const UCHAR level = static_cast<UCHAR>(4 * (i % 64));
        PALETTEENTRY& e = palette[i];
        if (i < 64) {
            e.peRed = level;
        } else if (i < 128) {
            e.peGreen = level;
        } else if (i < 192) {
            e.peBlue = level;
        } else {
            e.peRed = e.peGreen = e.peBlue = level;
        }
        e.peFlags = PC_NOCOLLAPSE;
    }
}

int DD_Init(int width, int height, int bpp) {
    lpdd = plat_display_create();
    if (!lpdd) return 0;
    if (!plat_display_set_cooperative(
            lpdd, main_window_handle ? main_window_handle : plat_window_open(PLAT_WINDOW_TITLE, width, height)))
        return 0;
    if (!plat_display_set_mode(lpdd, width, height, bpp)) return 0;
    screen_width = width;
    screen_height = height;
    screen_bpp = bpp;

    std::memset(&ddsd, 0, sizeof ddsd);
    ddsd.dwSize = sizeof ddsd;
    ddsd.dwBackBufferCount = 1;
    ddsd.ddsCaps = DDSCAPS_PRIMARYSURFACE;
    lpddsprimary = plat_display_create_pages(lpdd, &ddsd);
    ddscaps.dwCaps = 0;
    lpddsback = plat_surface_get_attached_back(lpddsprimary);
    // Every later drawing call needs both pages: without them the display is not usable.
    if (!lpddsprimary || !lpddsback) return 0;

    fill_start_up_ramps();
    lpddpal = plat_palette_create(lpdd, palette);
    if (!lpddpal) return 0;
    if (!plat_surface_set_palette(lpddsprimary, lpddpal)) return 0;

    DD_Fill_Surface(lpddsprimary, 0);
    DD_Fill_Surface(lpddsback, 0);
    return 1;
}

int DD_Shutdown() {
    if (lpddclipper) plat_clipper_release(lpddclipper);
    if (lpddpal) plat_palette_release(lpddpal);
    if (lpddsback) plat_surface_release(lpddsback);
    if (lpddsprimary) plat_surface_release(lpddsprimary);
    if (lpdd) plat_display_release(lpdd);
    // The handles are gone: clear them so nothing can reach freed objects afterwards.
    lpddclipper = nullptr;
    lpddpal = nullptr;
    lpddsback = nullptr;
    lpddsprimary = nullptr;
    lpdd = nullptr;
    primary_buffer = back_buffer = nullptr;
    primary_lpitch = back_lpitch = 0;
    return 1;
}

LPDIRECTDRAWCLIPPER DD_Attach_Clipper(LPDIRECTDRAWSURFACE lpdds, int num_rects, LPRECT clip_list) {
    if (num_rects < 0 || (num_rects > 0 && !clip_list)) return nullptr;
    LPDIRECTDRAWCLIPPER clipper = plat_clipper_create(lpdd);
    if (!clipper) return nullptr;

    const size_t rect_bytes = sizeof(RECT) * static_cast<size_t>(num_rects);
    auto* region = static_cast<RGNDATA*>(std::malloc(sizeof(RGNDATAHEADER) + rect_bytes));
    if (!region) {
        plat_clipper_release(clipper);
        return nullptr;
    }
    if (rect_bytes) std::memcpy(region->Buffer, clip_list, rect_bytes);
    region->rdh.dwSize = sizeof(RGNDATAHEADER);
    region->rdh.iType = RDH_RECTANGLES;
    region->rdh.nCount = static_cast<DWORD>(num_rects);
    region->rdh.nRgnSize = static_cast<DWORD>(rect_bytes);
    region->rdh.rcBound = {64000, 64000, -64000, -64000};
    for (int i = 0; i < num_rects; ++i) {
        const RECT& r = clip_list[i];
        if (r.left < region->rdh.rcBound.left) region->rdh.rcBound.left = r.left;
        if (r.right > region->rdh.rcBound.right) region->rdh.rcBound.right = r.right;
        if (r.top < region->rdh.rcBound.top) region->rdh.rcBound.top = r.top;
        if (r.bottom > region->rdh.rcBound.bottom) region->rdh.rcBound.bottom = r.bottom;
    }
    if (!plat_clipper_set_clip_list(clipper, region) || !plat_surface_set_clipper(lpdds, clipper)) {
        std::free(region);
        plat_clipper_release(clipper);
        return nullptr;
    }
    std::free(region);
    return clipper;
}

LPDIRECTDRAWSURFACE DD_Create_Surface(int width, int height, int mem_flags) {
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps = static_cast<DWORD>(mem_flags) | DDSCAPS_OFFSCREENPLAIN;
    if (width <= 0 || height <= 0) return nullptr;
    LPDIRECTDRAWSURFACE surface = plat_surface_create(lpdd, &desc);
    if (!surface) return nullptr;
    plat_surface_set_color_key(surface, 0, 0);
    return surface;
}

int DD_Flip() {
    if (primary_buffer || back_buffer) return 0;
    // The flip can fail only while a page is locked or has a drawing context out, which
    // the test above rules out for the engine's own locks; don't spin on anything else.
    for (int tries = 0; tries < 1000 && !plat_surface_flip(lpddsprimary); ++tries) {
        if (!lpddsprimary || !lpddsback) return 0;
        plat_wait_point();
    }
    // The new page goes on the screen at the next refresh.
    plat_wait_point();
    return 1;
}

int DD_Wait_For_Vsync() {
    plat_wait_vertical_blank();
    return 1;
}

int DD_Fill_Surface(LPDIRECTDRAWSURFACE lpdds, int color) {
    plat_surface_fill(lpdds, nullptr, static_cast<UCHAR>(color));
    return 1;
}

UCHAR* DD_Lock_Surface(LPDIRECTDRAWSURFACE lpdds, int* lpitch) {
    if (!lpdds) return nullptr;
    std::memset(&ddsd, 0, sizeof ddsd);
    ddsd.dwSize = sizeof ddsd;
    plat_surface_lock(lpdds, &ddsd);
    if (lpitch) *lpitch = ddsd.lPitch;
    return static_cast<UCHAR*>(ddsd.lpSurface);
}

int DD_Unlock_Surface(LPDIRECTDRAWSURFACE lpdds, UCHAR* surface_buffer) {
    (void)surface_buffer;
    if (!lpdds) return 0;
    plat_surface_unlock(lpdds);
    return 1;
}

static UCHAR* lock_page(LPDIRECTDRAWSURFACE page, UCHAR*& buffer, int& lpitch) {
    if (buffer) return buffer;
    std::memset(&ddsd, 0, sizeof ddsd);
    ddsd.dwSize = sizeof ddsd;
    plat_surface_lock(page, &ddsd);
    buffer = static_cast<UCHAR*>(ddsd.lpSurface);
    lpitch = buffer ? ddsd.lPitch : 0;
    return buffer;
}

static int unlock_page(LPDIRECTDRAWSURFACE page, UCHAR*& buffer, int& lpitch) {
    if (!buffer) return 0;
    plat_surface_unlock(page);
    buffer = nullptr;
    lpitch = 0;
    return 1;
}

UCHAR* DD_Lock_Primary_Surface() { return lock_page(lpddsprimary, primary_buffer, primary_lpitch); }
int DD_Unlock_Primary_Surface() { return unlock_page(lpddsprimary, primary_buffer, primary_lpitch); }
UCHAR* DD_Lock_Back_Surface() { return lock_page(lpddsback, back_buffer, back_lpitch); }
int DD_Unlock_Back_Surface() { return unlock_page(lpddsback, back_buffer, back_lpitch); }
