// Text drawn from a kept line's ink leaves exactly the pixels, and reports a change exactly
// when, the glyph-by-glyph drawing does: for lines drawn again and again and lines seen once,
// at the surface's edges and past them, over any background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/platform/device/screen.h"
#include "support/headless.h"

namespace {

class TextLine : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        distinct_palette();
    }
    // A background unlike the text's colours, different at every place.
    static void scatter(DDSurface* s, unsigned seed) {
        for (long i = 0; i < static_cast<long>(s->pitch) * s->height; ++i)
            s->pixels[static_cast<size_t>(i)] = static_cast<UCHAR>((i * 151 + seed * 29) % 253);
    }
    static std::vector<UCHAR> pixels(const DDSurface* s) {
        return {s->pixels.get(), s->pixels.get() + static_cast<size_t>(s->pitch) * s->height};
    }
};

TEST_F(TextLine, DrawsWhatGlyphByGlyphDraws) {
    DDSurface* s = lpddsback;
    const std::string long_line(200, 'W');
    const char* const texts[] = {
        "<<  DEMO MODE (SPACE to end)  >>",
        "3 : 00025900",
        "A",
        "ii",
        " ",
        "-- - --",
        "\x01\x7f\xff high and low",
        long_line.c_str(),
        "< <   G A M E   P A U S E D   > >",
        "Another Game? (SPACE = yes)",
    };
    struct Place {
        int x, y;
    };
    // Inside, at each edge exactly, a pixel past each edge, and far outside.
    const Place places[] = {{204, 200}, {0, 0},    {400, 466}, {-1, 100},    {100, -1},  {600, 100},
                            {632, 10},  {633, 10}, {100, 467}, {-5000, 100}, {100, 1000}};
    const int colours[] = {67, 201};
    int round = 0;
    for (int pass = 0; pass < 2; ++pass)  // the second time over, the lines are kept ones
        for (const char* text : texts)
            for (const Place& at : places)
                for (int colour : colours) {
                    SCOPED_TRACE(testing::Message() << '"' << text << "\" at " << at.x << ", " << at.y);
                    scatter(s, static_cast<unsigned>(++round));
                    // Over its own ink too: nothing changes then.
                    if (round % 3 == 0) plat_text_out_by_glyph(s, static_cast<UCHAR>(colour), at.x, at.y, text);
                    const std::vector<UCHAR> before = pixels(s);

                    HDC dc = plat_surface_get_dc(s);
                    ASSERT_NE(dc, nullptr);
                    plat_dc_set_text_color(dc, static_cast<DWORD>(colour | (255 - colour) << 8 | colour / 2 << 16));
                    dc->changed = false;
                    ASSERT_TRUE(plat_dc_text_out(dc, at.x, at.y, text));
                    const bool changed = dc->changed;
                    plat_surface_release_dc(s, dc);
                    const std::vector<UCHAR> drawn = pixels(s);

                    std::copy(before.begin(), before.end(), s->pixels.get());
                    const bool plain_changed = plat_text_out_by_glyph(s, static_cast<UCHAR>(colour), at.x, at.y, text);
                    EXPECT_EQ(changed, plain_changed);
                    EXPECT_TRUE(drawn == pixels(s));
                }
}

}  // namespace
