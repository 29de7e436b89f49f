// Text for the drawing contexts, in the engine's own pixel font (font.h): every glyph pixel is
// exactly one palette index, and no font file or library is needed, so a page shows the same
// text on every machine.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/device/screen.h"
#include "engine/platform/util/font.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The ink of a whole line of text, kept for the few lines drawn again and again (a banner
// and a status line every frame): CELL_HEIGHT rows of width bytes, 0xFF where a glyph has
// ink, and the rows that have any. Long lines are not kept.
struct TextLine {
    std::string text;
    long width = 0;
    int first_row = 0, end_row = 0;
    std::vector<UCHAR> ink;
};
constexpr std::size_t LINE_MAX_CHARS = 160;

void lay_out(TextLine& line, const char* text, std::size_t length) {
    line.text.assign(text, length);
    long left = 0;
    line.width = 0;
    for (std::size_t i = 0; i < length; ++i) {
        line.width = std::max(left + 16, 16L);  // as far as a glyph's word reaches, and one block at least
        left += plat_font::glyph(static_cast<unsigned char>(text[i])).advance;
    }
    line.ink.assign(static_cast<std::size_t>(line.width) * plat_font::CELL_HEIGHT, 0);
    line.first_row = plat_font::CELL_HEIGHT;
    line.end_row = 0;
    left = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const plat_font::Glyph& g = plat_font::glyph(static_cast<unsigned char>(text[i]));
        for (int row = 0; row < plat_font::CELL_HEIGHT; ++row) {
            if (g.rows[row]) {
                line.first_row = std::min(line.first_row, row);
                line.end_row = std::max(line.end_row, row + 1);
            }
            for (unsigned b = g.rows[row]; b; b &= b - 1)
                line.ink[static_cast<std::size_t>(row * line.width + left + std::countr_zero(b))] = 0xFF;
        }
        left += g.advance;
    }
}

const TextLine* text_line(const char* text) {
    static std::array<TextLine, 4> lines;
    static std::size_t next = 0;
    const std::size_t length = strnlen(text, LINE_MAX_CHARS + 1);
    if (length > LINE_MAX_CHARS) return nullptr;
    for (const TextLine& line : lines)
        if (!line.text.empty() && line.text.size() == length && std::memcmp(line.text.data(), text, length) == 0)
            return &line;
    TextLine& line = lines[next];
    next = (next + 1) % lines.size();
    lay_out(line, text, length);
    return &line;
}

// A kept line wholly on the surface, its inked rows 16 pixels at a time (the last 16
// overlapping the ones before: writing the ink twice gives what writing it once gives). True
// when a pixel changed.
bool line_out(const TextLine& line, UCHAR* at, long pitch, UCHAR index) {
    const long last = line.width - 16;
    const UCHAR* mask_row = line.ink.data() + line.first_row * line.width;
    at += line.first_row * pitch;
#if defined(__SSE2__)
    const __m128i ink = _mm_set1_epi8(static_cast<char>(index));
    __m128i differ = _mm_setzero_si128();
    auto block = [&](UCHAR* to, const UCHAR* mask_at) {
        const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask_at));
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
        const __m128i now = _mm_or_si128(_mm_andnot_si128(mask, old), _mm_and_si128(mask, ink));
        differ = _mm_or_si128(differ, _mm_xor_si128(now, old));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), now);
    };
#else
    const std::uint64_t ink = index * 0x0101010101010101ull;
    std::uint64_t differ = 0;
    auto block = [&](UCHAR* to, const UCHAR* mask_at) {
        for (int half = 0; half < 16; half += 8) {
            std::uint64_t mask, old;
            std::memcpy(&mask, mask_at + half, 8);
            std::memcpy(&old, to + half, 8);
            const std::uint64_t now = (old & ~mask) | (ink & mask);
            differ |= now ^ old;
            std::memcpy(to + half, &now, 8);
        }
    };
#endif
    for (int row = line.first_row; row < line.end_row; ++row, at += pitch, mask_row += line.width) {
        for (long i = 0; i < last; i += 16) block(at + i, mask_row + i);
        block(at + last, mask_row + last);
    }
#if defined(__SSE2__)
    return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) != 0xFFFF;
#else
    return differ != 0;
#endif
}

// Glyph by glyph, clipped to the surface. True when a pixel changed.
bool glyphs_out(DDSurface& target, UCHAR index, int x, int y, const char* text) {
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
    return changed;
}

}  // namespace

bool plat_text_out_by_glyph(DDSurface* surface, UCHAR index, int x, int y, const char* text) {
    return surface && text && glyphs_out(*surface, index, x, y, text);
}

bool plat_dc_text_out(HDC dc, int x, int y, const char* text) {
    if (!dc || !dc->surface || !text) return false;
    if (!*text) return true;
    DDSurface& target = *dc->surface;
    const UCHAR index = nearest_index_cached(*plat_palette_for(&target), dc->text_rgb);
    const TextLine* line = text_line(text);
    bool changed;
    if (line && x >= 0 && y >= 0 && static_cast<long long>(x) + line->width <= std::min(target.width, target.pitch) &&
        static_cast<long long>(y) + plat_font::CELL_HEIGHT <= target.height) {
        changed = line_out(*line, target.pixels.get() + static_cast<size_t>(y) * target.pitch + x, target.pitch, index);
    } else {
        changed = glyphs_out(target, index, x, y, text);
    }
    if (changed) dc->changed = true;
    return true;
}
