// The twelve generated files have exactly the form the engine reads, and are what the
// generator makes now, on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "data_files.h"
#include "tools/assets.h"

namespace {

struct BmpCase {
    const char* name;
    int width, height;
};

// Sheets: columns x (frame width + 1) + 1 rounded up to a multiple of 4, rows x (height + 1) + 1.
constexpr BmpCase pictures[] = {
    {"backdrop.bmp", 640, 480}, {"base_ship.bmp", 200, 67},  {"base_fire.bmp", 76, 35},
    {"spider.bmp", 232, 100},   {"spider_fire.bmp", 72, 18},
};

struct VocCase {
    const char* name;
    double min_seconds, max_seconds;
};

constexpr VocCase sounds[] = {
    {"base_hit.voc", 0.8, 1.4},     {"extra_life.voc", 0.4, 1.0},     {"base_fire.voc", 0.1, 0.2},
    {"spider_start.voc", 0.2, 0.6}, {"spider_launch.voc", 0.25, 0.8}, {"spider_fire.voc", 0.04, 0.15},
    {"spider_hit.voc", 0.15, 0.6},
};

TEST(BmpFiles, HaveTheEngineForm) {
    for (const BmpCase& c : pictures) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> f = read_data_file(c.name);
        const size_t pixels = static_cast<size_t>(c.width) * c.height;
        ASSERT_EQ(f.size(), 14 + 40 + 1024 + pixels);
        EXPECT_EQ(f[0], 'B');
        EXPECT_EQ(f[1], 'M');
        EXPECT_EQ(le32(f, 2), f.size());  // bfSize
        EXPECT_EQ(le32(f, 10), 1078u);    // bfOffBits: the pixels end the file
        EXPECT_EQ(le32(f, 14), 40u);      // biSize
        EXPECT_EQ(le32(f, 18), static_cast<uint32_t>(c.width));
        EXPECT_EQ(le32(f, 22), static_cast<uint32_t>(c.height));  // positive: bottom row first
        EXPECT_EQ(le16(f, 26), 1u);                               // planes
        EXPECT_EQ(le16(f, 28), 8u);                               // bits per pixel
        EXPECT_EQ(le32(f, 30), 0u);                               // no compression
        EXPECT_EQ(le32(f, 34), pixels);                           // biSizeImage
        EXPECT_EQ(c.width % 4, 0) << "rows would need padding";
        for (int i = 0; i < 256; ++i) EXPECT_EQ(f[54 + 4 * i + 3], 0) << "reserved byte of colour " << i;
    }
}

TEST(BmpFiles, ShareTheMasterPalette) {
    const Palette& pal = master_palette();
    for (const BmpCase& c : pictures) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> f = read_data_file(c.name);
        ASSERT_GE(f.size(), 1078u);
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(f[54 + 4 * i], pal[i].b) << i;  // stored blue, green, red
            EXPECT_EQ(f[54 + 4 * i + 1], pal[i].g) << i;
            EXPECT_EQ(f[54 + 4 * i + 2], pal[i].r) << i;
        }
    }
}

TEST(BmpFiles, StoreTheBottomRowFirst) {
    // The backdrop's top rows are sky and its bottom rows the plain status band, so the
    // first row in the file must be the band's.
    const std::vector<uint8_t> f = read_data_file("backdrop.bmp");
    ASSERT_EQ(f.size(), 1078u + 640 * 480);
    const Picture backdrop = make_backdrop();
    EXPECT_TRUE(std::equal(f.begin() + 1078, f.begin() + 1078 + 640, backdrop.pixels.end() - 640));
    EXPECT_TRUE(std::equal(f.end() - 640, f.end(), backdrop.pixels.begin()));
}

TEST(VocFiles, HaveTheEngineForm) {
    for (const VocCase& c : sounds) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> f = read_data_file(c.name);
        ASSERT_GT(f.size(), 32u);
        EXPECT_EQ(std::memcmp(f.data(), "Creative Voice File\x1A", 20), 0);
        EXPECT_EQ(le16(f, 20), 26u);  // first block offset
        EXPECT_EQ(le16(f, 22), 0x010Au);
        EXPECT_EQ(le16(f, 24), 0x1129u);  // ~version + 0x1234
        EXPECT_EQ(f[26], 1);              // sound data
        const size_t length = f[27] | f[28] << 8 | f[29] << 16;
        EXPECT_EQ(f.size(), 26 + 4 + length + 1) << "one block, then the terminator";
        EXPECT_EQ(f[30], 165);  // time constant: 1000000 / 91 = 10989 per second
        EXPECT_EQ(f[31], 0);    // unpacked 8-bit
        EXPECT_EQ(f.back(), 0);
    }
}

TEST(VocFiles, SoundsHaveTheirLengthsAndLevels) {
    for (const VocCase& c : sounds) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> s = voc_samples(read_data_file(c.name));
        ASSERT_FALSE(s.empty());
        const double seconds = static_cast<double>(s.size()) / SAMPLE_RATE;
        EXPECT_GE(seconds, c.min_seconds);
        EXPECT_LE(seconds, c.max_seconds);
        const auto [low, high] = std::minmax_element(s.begin(), s.end());
        EXPECT_GT(*low, 0) << "clipped";
        EXPECT_LT(*high, 255) << "clipped";
        EXPECT_GE(std::max(128 - *low, *high - 128), 100) << "peak well short of full scale";
        double sum = 0;
        for (uint8_t v : s) sum += v;
        EXPECT_NEAR(sum / s.size(), 128, 8) << "off centre";
    }
}

TEST(VocFiles, SoundsStartAndEndOnTheCentreLine) {
    const size_t ms = SAMPLE_RATE / 1000;
    for (const VocCase& c : sounds) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> s = voc_samples(read_data_file(c.name));
        ASSERT_GT(s.size(), 2 * ms);
        EXPECT_NEAR(s.front(), 128, 1);
        EXPECT_NEAR(s.back(), 128, 1);
        for (size_t i = 0; i < ms; ++i) {  // faded in and out: no click
            EXPECT_NEAR(s[i], 128, 64) << "sample " << i;
            EXPECT_NEAR(s[s.size() - 1 - i], 128, 16) << "sample " << i << " from the end";
        }
    }
}

TEST(Generator, FilesAreWhatItMakesNow) {
    for (const Asset& asset : assets) {
        SCOPED_TRACE(asset.name);
        EXPECT_TRUE(read_data_file(asset.name) == asset.make()) << "stale or damaged file";
    }
}

TEST(Generator, MakesTheSameBytesEveryTime) {
    for (const Asset& asset : assets) EXPECT_TRUE(asset.make() == asset.make()) << asset.name;
}

TEST(Generator, WritesEveryFileTheGameLoads) {
    constexpr const char* game_files[] = {"backdrop.bmp",     "base_ship.bmp",     "base_fire.bmp",   "spider.bmp",
                                          "spider_fire.bmp",  "base_hit.voc",      "extra_life.voc",  "base_fire.voc",
                                          "spider_start.voc", "spider_launch.voc", "spider_fire.voc", "spider_hit.voc"};
    for (const char* name : game_files)
        EXPECT_TRUE(std::any_of(assets.begin(), assets.end(), [&](const Asset& a) {
            return std::strcmp(a.name, name) == 0;
        })) << name;
}

}  // namespace
