// What the platform's display files share about surfaces; nothing outside this folder sees it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/platform.h"

struct DDPalette {
    PALETTEENTRY entries[256];
};

struct DDClipper {
    std::vector<RECT> rects;
    RECT bound{};
};

struct DDSurface {
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::unique_ptr<UCHAR[]> pixels;
    bool locked = false;
    bool has_key = false;
    UCHAR key_low = 0;
    UCHAR key_high = 0;
    bool primary = false;
    DDSurface* attached_back = nullptr;  // the front page's back page
    DDPalette* palette = nullptr;
    DDClipper* clipper = nullptr;
    DDDevice* owner = nullptr;  // the device an off-screen surface was made on
    int dc_count = 0;
};

struct DDDrawContext {
    DDSurface* surface = nullptr;
    DWORD text_rgb = 0;
    bool changed = false;  // a pixel of the surface changed: the screen needs a refresh
};

// The palette that colours a surface: its own, else the display's.
const DDPalette* plat_palette_for(const DDSurface* surface);
// Marks the screen as needing a refresh (the front page or its palette changed).
void plat_screen_changed();
// When the screen is next due a refresh, on the backend's fine counter: PLAT_NEVER while the
// front page is unchanged (or there is no screen).
constexpr std::uint64_t PLAT_NEVER = ~std::uint64_t{0};
std::uint64_t plat_present_due();
// Refreshes the screen if the front page changed and a display refresh is due.
void plat_present_if_due();
// The display's next refresh after now, on the backend's fine counter, counted from the last
// time the screen was refreshed: PLAT_NEVER before a display mode is set.
std::uint64_t plat_next_vertical_blank(std::uint64_t now);
// What is laid over the page as it goes to the screen (the player's notes): it gives the page
// to show, the page itself or a copy of its own with its pitch. Null: the page as it is.
using PlatPageOverlay = const UCHAR* (*)(const UCHAR* page, int width, int height, int pitch,
                                         const PALETTEENTRY* palette, int* out_pitch);
void plat_set_page_overlay(PlatPageOverlay overlay);
// The page on the screen; null before the display has its pages.
const DDSurface* plat_front_page();

// A keyed copy of width x rows pixels: each source pixel outside the key's range lo..hi
// replaces the destination's. The plain loop is the reference the faster one must match.
void plat_keyed_copy(UCHAR* dest, long dest_pitch, const UCHAR* src, long src_pitch, long width, long rows, UCHAR lo,
                     UCHAR hi);
// Text drawn glyph by glyph, clipped to the surface, in palette entry index: what every
// text drawing gives. True when a pixel changed.
bool plat_text_out_by_glyph(DDSurface* surface, UCHAR index, int x, int y, const char* text);
void plat_keyed_copy_plain(UCHAR* dest, long dest_pitch, const UCHAR* src, long src_pitch, long width, long rows,
                           UCHAR lo, UCHAR hi);
