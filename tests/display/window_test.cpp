// The picture in a window of any size: the largest whole-number scale of the page that
// fits, centred on black; a window smaller than the page shows the whole page shrunk with its
// shape kept, never nothing. Seen through the dummy video driver's window surface.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/display/display.h"
#include "support/headless.h"

namespace {

using WindowPicture = DisplayTest;

// Where the non-black pixels of the window lie.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
};

Box lit_area(const std::vector<std::uint32_t>& pixels, int w, int h) {
    Box b{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixels[static_cast<size_t>(y) * w + x] != 0) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

// A page whose every pixel is lit, in colours that tell the quarters apart: red left half,
// blue right half, with a green top-left quarter.
void draw_quarters() {
    PALETTEENTRY colours[256] = {};
    colours[10] = {200, 0, 0, 0};
    colours[11] = {0, 0, 200, 0};
    colours[12] = {0, 200, 0, 0};
    Set_Palette(colours);
    int pitch = 0;
    UCHAR* p = DD_Lock_Surface(lpddsprimary, &pitch);
    ASSERT_NE(p, nullptr);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) p[y * pitch + x] = x < 320 ? (y < 240 ? 12 : 10) : 11;
    DD_Unlock_Surface(lpddsprimary, p);
}

TEST_F(WindowPicture, LargestWholeScaleThatFitsCentredOnBlack) {
    struct Row {
        int w, h;
        Box picture;
    };
    const Row rows[] = {
        {640, 480, {0, 0, 640, 480}},         // scale 1, filling the window
        {1280, 960, {0, 0, 1280, 960}},       // scale 2
        {1000, 700, {180, 110, 820, 590}},    // scale 1, bars all round
        {320, 240, {0, 0, 320, 240}},         // shrunk to half, shape kept
        {800, 1200, {80, 360, 720, 840}},     // scale 1, tall bars above and below
        {1920, 1080, {320, 60, 1600, 1020}},  // scale 2 on a wide screen
        {500, 480, {0, 52, 500, 427}},        // narrower than the page: shrunk to the width
    };
    draw_quarters();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h);
        ASSERT_TRUE(plat_test_window_resize(r.w, r.h));
        plat_present_now();
        int w = 0, h = 0;
        const auto pixels = plat_test_window_pixels(&w, &h);
        ASSERT_EQ(w, r.w);
        ASSERT_EQ(h, r.h);
        const Box b = lit_area(pixels, w, h);
        EXPECT_EQ(b.left, r.picture.left);
        EXPECT_EQ(b.top, r.picture.top);
        EXPECT_EQ(b.right, r.picture.right);
        EXPECT_EQ(b.bottom, r.picture.bottom);
        // The page's parts land where they belong, scaled as a whole.
        const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * w + x]; };
        EXPECT_EQ(at(b.left, b.top), 0x00C800u);
        EXPECT_EQ(at(b.left, b.bottom - 1), 0xC80000u);
        EXPECT_EQ(at(b.right - 1, b.top), 0x0000C8u);
        EXPECT_EQ(at(cx - 2, cy - 2), 0x00C800u);
        EXPECT_EQ(at(cx + 1, cy + 1), 0x0000C8u);
    }
}

TEST_F(WindowPicture, FillingTheScreenKeepsTheShapeAndSwitchesWithF11) {
    struct Row {
        int w, h;
        Box picture;
    };
    const Row rows[] = {
        {1920, 1080, {240, 0, 1680, 1080}},  // full height of a wide screen: 2.25 times the page
        {1000, 700, {33, 0, 966, 700}},      // 933 x 700
        {800, 1200, {0, 300, 800, 900}},     // full width of a tall window
        {1280, 960, {0, 0, 1280, 960}},      // a whole-number size: the same as scale 2
    };
    draw_quarters();
    plat_test_window_key("F11");
    plat_wait_point();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h);
        ASSERT_TRUE(plat_test_window_resize(r.w, r.h));
        plat_present_now();
        int w = 0, h = 0;
        const auto pixels = plat_test_window_pixels(&w, &h);
        const Box b = lit_area(pixels, w, h);
        EXPECT_EQ(b.left, r.picture.left);
        EXPECT_EQ(b.top, r.picture.top);
        EXPECT_EQ(b.right, r.picture.right);
        EXPECT_EQ(b.bottom, r.picture.bottom);
        auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * w + x]; };
        EXPECT_EQ(at(b.left, b.top), 0x00C800u);
        EXPECT_EQ(at(b.left, b.bottom - 1), 0xC80000u);
        EXPECT_EQ(at(b.right - 1, b.top), 0x0000C8u);
    }
    // F11 again: back to the whole-number scale.
    plat_test_window_key("F11");
    plat_wait_point();
    ASSERT_TRUE(plat_test_window_resize(1920, 1080));
    plat_present_now();
    int w = 0, h = 0;
    const auto pixels = plat_test_window_pixels(&w, &h);
    const Box b = lit_area(pixels, w, h);
    EXPECT_EQ(b.left, 320);
    EXPECT_EQ(b.right, 1600);
}

}  // namespace
