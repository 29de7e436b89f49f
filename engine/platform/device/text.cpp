// Text for the drawing contexts, in the engine's own pixel font (font.h): every glyph pixel is
// exactly one palette index, and no font file or library is needed, so a page shows the same
// text on every machine.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/platform/device/display_internal.h"
#include "engine/platform/util/font.h"

namespace {

// The entry of pal closest to the colour (red in the low byte), the lowest index on a tie.
UCHAR nearest_index(const DDPalette& pal, DWORD rgb) {
    const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    int best = 0;
    long best_distance = LONG_MAX;
    for (int i = 0; i < 256 && best_distance > 0; ++i) {
        const PALETTEENTRY& e = pal.entries[i];
        const long dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return static_cast<UCHAR>(best);
}

// A glyph row's ink bits as bytes: 0xFF in byte x where bit x is set.
constexpr std::array<std::uint64_t, 256> ink_bytes() {
    std::array<std::uint64_t, 256> table{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned x = 0; x < 8; ++x)
            if (bits & (1u << x)) table[bits] |= std::uint64_t{0xFF} << (8 * x);
    return table;
}
constexpr std::array<std::uint64_t, 256> INK_BYTES = ink_bytes();

// The game writes its text colours over and over under one palette (the flickering banners
// some two hundred of them): the answers are kept with the palette they came from, one slot
// for each colour's hash, and found again at the cost of comparing the palette.
struct NearestCache {
    DDPalette palette{};
    bool valid = false;
    std::array<bool, 256> used{};
    std::array<DWORD, 256> rgb{};
    std::array<UCHAR, 256> index{};
};

UCHAR nearest_index_cached(const DDPalette& pal, DWORD rgb) {
    static NearestCache cache;
    if (!cache.valid || std::memcmp(&cache.palette, &pal, sizeof pal) != 0) {
        cache.palette = pal;
        cache.valid = true;
        cache.used.fill(false);
    }
    const std::size_t slot = (rgb * 2654435761u) >> 24 & 0xFF;
    if (cache.used[slot] && cache.rgb[slot] == rgb) return cache.index[slot];
    const UCHAR index = nearest_index(pal, rgb);
    cache.used[slot] = true;
    cache.rgb[slot] = rgb;
    cache.index[slot] = index;
    return index;
}

// A glyph wholly on the surface: the ink of each of its rows from first_row on written as
// one 8-byte word, row first_row at at. True when a pixel changed.
bool whole_glyph(const plat_font::Glyph& g, UCHAR* at, long pitch, int first_row, int end_row, std::uint64_t ink) {
    bool changed = false;
    for (int row = first_row; row < end_row; ++row, at += pitch) {
        const std::uint8_t bits = g.rows[row];
        if (!bits) continue;
        const std::uint64_t mask = INK_BYTES[bits];
        std::uint64_t old;
        std::memcpy(&old, at, 8);
        const std::uint64_t now = (old & ~mask) | (ink & mask);
        if (now != old) {
            std::memcpy(at, &now, 8);
            changed = true;
        }
    }
    return changed;
}

}  // namespace

bool plat_dc_text_out(HDC dc, int x, int y, const char* text) {
    if (!dc || !dc->surface || !text) return false;
    if (!*text) return true;
    DDSurface& target = *dc->surface;
    const UCHAR index = nearest_index_cached(*plat_palette_for(&target), dc->text_rgb);
    // Only the rows of the cell that are on the surface; wide arithmetic, as x and y may be
    // anywhere. The surface's fields are read once: the pixel writes could alias them.
    const long long top = y;
    const int first_row = static_cast<int>(std::clamp<long long>(-top, 0, plat_font::CELL_HEIGHT));
    const int end_row = static_cast<int>(std::clamp<long long>(target.height - top, 0, plat_font::CELL_HEIGHT));
    const std::uint64_t ink = index * 0x0101010101010101ull;
    UCHAR* const pixels = target.pixels.get();
    const long pitch = target.pitch, width = target.width;
    bool changed = false;
    long long left = x;
    for (const char* c = text; *c && left < width; ++c) {
        const plat_font::Glyph& g = plat_font::glyph(static_cast<unsigned char>(*c));
        if (first_row >= end_row) {
            // The text lies above or below the surface.
        } else if (std::endian::native == std::endian::little && left >= 0 && left + 8 <= pitch &&
                   left + plat_font::GLYPH_WIDTH <= width) {
            changed |= whole_glyph(g, pixels + (top + first_row) * pitch + left, pitch, first_row, end_row, ink);
        } else if (left + plat_font::GLYPH_WIDTH > 0) {
            for (int row = first_row; row < end_row; ++row) {
                UCHAR* line = pixels + static_cast<size_t>(top + row) * pitch;
                for (unsigned b = g.rows[row]; b; b &= b - 1) {  // the ink pixels only
                    const long long tx = left + std::countr_zero(b);
                    if (tx >= 0 && tx < width && line[tx] != index) {
                        line[tx] = index;
                        changed = true;
                    }
                }
            }
        }
        left += g.advance;
    }
    if (changed) dc->changed = true;
    return true;
}
