// The master palette: every colour the game names reads well where the game writes it, and
// the pictures keep their own colours out of the named indices.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data_files.h"
#include "tools/assets.h"

namespace {

// A colour added here also needs an entry in named_colours, or NamedIndicesHoldTheirColours fails.
constexpr int TEXT_COLOURS[] = {30, 59, 63, 67, 69, 100, 125, 144, 155, 156, 174, 180, 198, 204, 210, 215};

// Where the game writes on the backdrop, and the mean colour of the backdrop there.
struct Region {
    const char* what;
    // Left and top are inclusive, right and bottom exclusive, so the status line covers 192 x 16
    // pixels.
    int left, top, right, bottom;
};
// Order matters: MostBannerColoursReadOnTheSky takes the end-of-wave banner as entry 1.
constexpr Region TEXT_REGIONS[] = {
    {"status line", 8, 460, 200, 476},
    {"end-of-wave banner", 100, 100, 540, 116},
    {"pause and demo banners", 200, 200, 440, 216},
};

// Averages each channel separately over the region and drops the fraction. The inner loop's header
// counts the pixels in n, so a region must hold at least one pixel or the division has no divisor.
Rgb mean_colour(const Picture& pic, const Region& r) {
    const Palette& pal = master_palette();
    double red = 0, green = 0, blue = 0, n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x, ++n) {
            const Rgb c = pal[pic.get(x, y)];
            red += c.r;
            green += c.g;
            blue += c.b;
        }
    return {static_cast<uint8_t>(red / n), static_cast<uint8_t>(green / n), static_cast<uint8_t>(blue / n)};
}

TEST(Palette, NamedIndicesHoldTheirColours) {
    const Palette& pal = master_palette();
    std::set<int> named;
    for (const NamedColour& c : named_colours) {
        named.insert(c.index);
        EXPECT_EQ(pal[c.index].r, c.rgb.r) << c.index;
        EXPECT_EQ(pal[c.index].g, c.rgb.g) << c.index;
        EXPECT_EQ(pal[c.index].b, c.rgb.b) << c.index;
    }
    for (int index : TEXT_COLOURS) EXPECT_TRUE(named.count(index)) << index;
    EXPECT_TRUE(named.count(0) && named.count(1));
    EXPECT_EQ(luminance(pal[0]), 0.0) << "0 clears the screen to black";
    EXPECT_LT(luminance(pal[1]), 0.02) << "1 is a dark background";
}

TEST(Palette, TextIsLegibleOnBlackTheDarkBackgroundAndTheBackdrop) {
    const Palette& pal = master_palette();
    const Picture backdrop = decode_bmp(read_data_file("backdrop.bmp"));
    // The regions are laid out for this width. Picture::get returns 0 outside the picture, so a
    // narrower one would quietly mix index 0 into the means.
    ASSERT_EQ(backdrop.width, 640);
    for (int index : TEXT_COLOURS) {
        EXPECT_GE(contrast(pal[index], pal[0]), 7.0) << index;
        EXPECT_GE(contrast(pal[index], pal[1]), 6.0) << index;
        // The backdrop is judged by its mean colour in each region, so single pixels there may
        // give less contrast than the limit.
        for (const Region& r : TEXT_REGIONS)
            EXPECT_GE(contrast(pal[index], mean_colour(backdrop, r)), 5.0) << index << " on the " << r.what;
    }
}

TEST(Palette, TextColoursAreDistinct) {
    const Palette& pal = master_palette();
    for (int a : TEXT_COLOURS)
        for (int b : TEXT_COLOURS) {
            // Skips a colour against itself and the mirrored pair, which leaves 16 * 15 / 2 = 120
            // comparisons.
            if (a >= b) continue;
            const int dr = pal[a].r - pal[b].r, dg = pal[a].g - pal[b].g, db = pal[a].b - pal[b].b;
            // Comparing squares avoids a root. A difference of 40 in one channel is enough, while
            // 23 in all three gives 1587 and falls short of 1600.
            EXPECT_GE(dr * dr + dg * dg + db * db, 40 * 40) << a << " and " << b;
        }
}

TEST(Palette, MostBannerColoursReadOnTheSky) {
    // The flickering banners take r % 214 + 1.
    const Palette& pal = master_palette();
    const Picture backdrop = decode_bmp(read_data_file("backdrop.bmp"));
    ASSERT_EQ(backdrop.width, 640);
    const Rgb sky = mean_colour(backdrop, TEXT_REGIONS[1]);
    int readable = 0;
    // The comparison is evaluated before the addition, so each readable colour adds 1. The range 1
    // to 214 is exactly what r % 214 + 1 can give.
    for (int i = 1; i <= 214; ++i) readable += contrast(pal[i], sky) >= 3.0;
    // Multiplying first keeps the integer division useful: 18190 / 100 asks for at least 181
    // readable colours.
    EXPECT_GE(readable, 214 * 85 / 100);
}

TEST(Palette, RampsKeepOutOfTheNamedIndicesAndEachOther) {
    // One set starts with the named indices and then takes in each ramp. A failed insert therefore
    // reveals a clash with a name or with an earlier ramp alike.
    std::set<int> used;
    for (const NamedColour& c : named_colours) used.insert(c.index);
    for (int r = 0; r < static_cast<int>(Ramp::COUNT); ++r) {
        const RampInfo& ramp = ramp_info(static_cast<Ramp>(r));
        EXPECT_GE(ramp.count, 2) << "ramp " << r;
        for (int i = ramp.first; i < ramp.first + ramp.count; ++i) {
            // Index 0 is transparent and 1 is the dark background, so ramps start at 2 at the
            // lowest; 255 is the last index a pixel byte can hold.
            EXPECT_TRUE(i >= 2 && i <= 255) << "ramp " << r;
            EXPECT_TRUE(used.insert(i).second) << "index " << i << " of ramp " << r << " is taken";
        }
    }
}

TEST(Palette, PicturesUseNoNamedIndexButBlackAndTheWeb) {
    std::set<int> named;
    for (const NamedColour& c : named_colours) named.insert(c.index);
    for (const zorblets::AssetFile* file : zorblets::ASSET_FILES) {
        if (file->kind == zorblets::AssetKind::sound) continue;
        // Only the enemies' sheet draws their web.
        const std::set<int> allowed = file == &zorblets::SPIDER_FILE ? std::set<int>{0, WEB_COLOUR} : std::set<int>{0};
        const Picture pic = decode_bmp(read_data_file(file->name));
        ASSERT_GT(pic.width, 0) << file->name;
        std::set<int> found;
        for (uint8_t v : pic.pixels)
            if (named.count(v) && !allowed.count(v)) found.insert(v);
        // The message is evaluated only when the check fails, so found.begin() is dereferenced
        // only when the set has an element.
        EXPECT_TRUE(found.empty()) << file->name << " uses named index " << *found.begin();
    }
}

TEST(Palette, DarkeningStaysInTheRampAndFadesOut) {
    // These steps need at least six shades in the ramp. shade clamps its level, so in a shorter
    // ramp the start would sit lower and the expected levels would no longer line up.
    const uint8_t lightest = shade(Ramp::SPIDER, 5);
    EXPECT_EQ(darken(lightest, 2), shade(Ramp::SPIDER, 3));
    EXPECT_EQ(darken(lightest, 5), shade(Ramp::SPIDER, 0));
    EXPECT_EQ(darken(lightest, 6), 0) << "off the dark end";
    EXPECT_EQ(darken(WEB_COLOUR, 1), 0) << "not in a ramp";
}

}  // namespace
