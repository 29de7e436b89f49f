// Text for the drawing contexts, in the engine's own pixel font (font.h): every glyph pixel is
// exactly one palette index, and no font file or library is needed, so a page shows the same
// text on every machine.
#include <algorithm>
#include <bit>
#include <climits>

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

}  // namespace

bool plat_dc_text_out(HDC dc, int x, int y, const char* text) {
    if (!dc || !dc->surface || !text) return false;
    if (!*text) return true;
    DDSurface& target = *dc->surface;
    const UCHAR index = nearest_index(*plat_palette_for(&target), dc->text_rgb);
    // Only the rows of the cell that are on the surface; wide arithmetic, as x and y may be
    // anywhere.
    const long long top = y;
    const int first_row = static_cast<int>(std::clamp<long long>(-top, 0, plat_font::CELL_HEIGHT));
    const int end_row = static_cast<int>(std::clamp<long long>(target.height - top, 0, plat_font::CELL_HEIGHT));
    long long left = x;
    for (const char* c = text; *c && left < target.width; ++c) {
        const plat_font::Glyph& g = plat_font::glyph(static_cast<unsigned char>(*c));
        if (left + plat_font::GLYPH_WIDTH > 0) {
            for (int row = first_row; row < end_row; ++row) {
                UCHAR* line = target.pixels.get() + static_cast<size_t>(top + row) * target.pitch;
                for (unsigned b = g.rows[row]; b; b &= b - 1) {  // the ink pixels only
                    const long long tx = left + std::countr_zero(b);
                    if (tx >= 0 && tx < target.width && line[tx] != index) {
                        line[tx] = index;
                        dc->changed = true;
                    }
                }
            }
        }
        left += g.advance;
    }
    return true;
}
