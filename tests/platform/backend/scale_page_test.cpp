// The picture at a whole-number scale: every page pixel becomes a k x k block of its colour,
// the fixed scales give exactly what the general loop gives, and nothing outside the
// picture is written.
#include "engine/platform/backend/sdl/scale_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t UNTOUCHED = 0xDEADBEEF;
constexpr int MARGIN = 3;  // pixels of border around the picture, on every side

struct Case {
    int width, height, pitch, k;
};

// The page's pixels: every index from 0 to 255 turns up, in no simple order.
std::vector<std::uint8_t> page_pixels(const Case& c) {
    std::vector<std::uint8_t> page(static_cast<size_t>(c.pitch) * c.height, 0);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) page[y * c.pitch + x] = static_cast<std::uint8_t>(x * 37 + y * 101 + 11);
    return page;
}

// Colours that cannot be told apart from their index by accident, none equal to UNTOUCHED.
void colour_table(std::uint32_t colours[256]) {
    for (int i = 0; i < 256; ++i) colours[i] = 0x01000193u * static_cast<std::uint32_t>(i + 7) ^ 0x5A5A0000u;
}

// An output buffer with MARGIN pixels around the picture, all UNTOUCHED, and a pitch that
// is not the picture's width.
struct Out {
    int pitch_pixels;
    std::vector<std::uint32_t> pixels;
    Out(const Case& c)
        : pitch_pixels(c.width * c.k + 2 * MARGIN + 5),
          pixels(static_cast<size_t>(pitch_pixels) * (c.height * c.k + 2 * MARGIN), UNTOUCHED) {}
    void* origin() { return pixels.data() + MARGIN * pitch_pixels + MARGIN; }
    std::uint32_t at(int x, int y) const { return pixels[(y + MARGIN) * pitch_pixels + x + MARGIN]; }
};

// clang-format off
const Case CASES[] = {
    {640, 480, 640, 2},  // the game at 2x
    {13, 7, 16, 1}, {13, 7, 16, 2}, {13, 7, 16, 3}, {13, 7, 16, 4}, {13, 7, 16, 5},
    {8, 3, 8, 2}, {8, 3, 8, 4},                // whole groups of four pixels a row
    {1, 1, 4, 1}, {3, 2, 3, 3}, {2, 5, 9, 4},  // rows shorter than a group
};
// clang-format on

TEST(ScalePage, EveryPixelBecomesABlockOfItsColourAndNothingElseIsWritten) {
    std::uint32_t colours[256];
    colour_table(colours);
    for (const Case& c : CASES) {
        const std::vector<std::uint8_t> page = page_pixels(c);
        Out out(c);
        scale_page({page.data(), c.pitch, c.width, c.height}, colours, out.origin(),
                   static_cast<std::ptrdiff_t>(out.pitch_pixels) * 4, c.k);
        int wrong = 0;
        for (int y = -MARGIN; y < c.height * c.k + MARGIN; ++y)
            for (int x = -MARGIN; x < out.pitch_pixels - MARGIN; ++x) {
                const bool inside = x >= 0 && y >= 0 && x < c.width * c.k && y < c.height * c.k;
                const std::uint32_t want = inside ? colours[page[(y / c.k) * c.pitch + x / c.k]] : UNTOUCHED;
                if (out.at(x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << c.width << "x" << c.height << " at " << c.k << "x: (" << x << ", " << y << ")";
            }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height << " at " << c.k << "x";
    }
}

TEST(ScalePage, TheFixedScalesMatchTheGeneralLoop) {
    std::uint32_t colours[256];
    colour_table(colours);
    for (const Case& c : CASES) {
        const std::vector<std::uint8_t> page = page_pixels(c);
        Out fixed(c), general(c);
        const ScaleSource source{page.data(), c.pitch, c.width, c.height};
        scale_page(source, colours, fixed.origin(), static_cast<std::ptrdiff_t>(fixed.pitch_pixels) * 4, c.k);
        scale_page_any(source, colours, general.origin(), static_cast<std::ptrdiff_t>(general.pitch_pixels) * 4, c.k);
        EXPECT_TRUE(fixed.pixels == general.pixels) << c.width << "x" << c.height << " at " << c.k << "x";
    }
}

TEST(ScalePage, AScaleBelowOneWritesNothing) {
    std::uint32_t colours[256];
    colour_table(colours);
    const Case c{4, 4, 4, 1};
    const std::vector<std::uint8_t> page = page_pixels(c);
    for (int k : {0, -2}) {
        Out out(c);
        scale_page({page.data(), c.pitch, c.width, c.height}, colours, out.origin(),
                   static_cast<std::ptrdiff_t>(out.pitch_pixels) * 4, k);
        EXPECT_TRUE(std::vector<std::uint32_t>(out.pixels.size(), UNTOUCHED) == out.pixels) << k;
    }
}

}  // namespace
