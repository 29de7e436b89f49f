// The twelve generated files have exactly the form the engine reads, and are what the
// generator makes now, on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data_files.h"
#include "tools/assets.h"

namespace {

using namespace zorblets;

struct BmpCase {
    const char* name;
    int width, height;
};

// Every picture of the game's table: the backdrop fills the screen; a sheet is its columns x
// (frame width + 1) + 1 wide, rounded up to a multiple of 4, and rows x (height + 1) + 1 high.
std::vector<BmpCase> pictures() {
    std::vector<BmpCase> out;
    for (const AssetFile* file : ASSET_FILES) {
        const SheetGrid& g = file->grid;
        if (file->kind == AssetKind::picture) out.push_back({file->name, 640, 480});
        if (file->kind == AssetKind::sheet)
            out.push_back(
                {file->name, (g.columns() * (g.frame_w + 1) + 1 + 3) / 4 * 4, g.rows() * (g.frame_h + 1) + 1});
    }
    return out;
}

struct VocCase {
    const AssetFile& file;
    double min_seconds, max_seconds;
};

constexpr VocCase sounds[] = {
    {BASE_HIT_SOUND_FILE, 0.8, 1.4},     {EXTRA_LIFE_SOUND_FILE, 0.4, 1.0},     {BASE_FIRE_SOUND_FILE, 0.1, 0.2},
    {SPIDER_START_SOUND_FILE, 0.2, 0.6}, {SPIDER_LAUNCH_SOUND_FILE, 0.25, 0.8}, {SPIDER_FIRE_SOUND_FILE, 0.04, 0.15},
    {SPIDER_HIT_SOUND_FILE, 0.15, 0.6},
};

TEST(DataFiles, EveryPictureAndSoundOfTheTableHasItsCase) {
    EXPECT_EQ(pictures().size(), 5u);
    for (const AssetFile* file : ASSET_FILES) {
        const auto its_case = [&](const VocCase& c) { return &c.file == file; };
        if (file->kind != AssetKind::sound) continue;
        EXPECT_TRUE(std::any_of(std::begin(sounds), std::end(sounds), its_case)) << file->name;
    }
}

TEST(BmpFiles, HaveTheEngineForm) {
    for (const BmpCase& c : pictures()) {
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
    for (const BmpCase& c : pictures()) {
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
        SCOPED_TRACE(c.file.name);
        const std::vector<uint8_t> f = read_data_file(c.file.name);
        ASSERT_GT(f.size(), 32u);
        EXPECT_EQ(std::memcmp(f.data(), "Creative Voice File\x1A", 20), 0);
        EXPECT_EQ(le16(f, 20), 26u);  // first block offset
        EXPECT_EQ(le16(f, 22), 0x010Au);
        EXPECT_EQ(le16(f, 24), 0x1129u);  // ~version + 0x1234
        EXPECT_EQ(f[26], 1);              // sound data
        const size_t length = le24(f, 27);
        EXPECT_EQ(f.size(), 26 + 4 + length + 1) << "one block, then the terminator";
        EXPECT_EQ(f[30], 165);  // time constant: 1000000 / 91 = 10989 per second
        EXPECT_EQ(f[31], 0);    // unpacked 8-bit
        EXPECT_EQ(f.back(), 0);
    }
}

TEST(VocFiles, SoundsHaveTheirLengthsAndLevels) {
    for (const VocCase& c : sounds) {
        SCOPED_TRACE(c.file.name);
        const std::vector<uint8_t> s = voc_samples(read_data_file(c.file.name));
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
        SCOPED_TRACE(c.file.name);
        const std::vector<uint8_t> s = voc_samples(read_data_file(c.file.name));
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
        SCOPED_TRACE(asset.file.name);
        EXPECT_TRUE(read_data_file(asset.file.name) == asset.make()) << "stale or damaged file";
    }
}

TEST(Generator, MakesTheSameBytesEveryTime) {
    for (const Asset& asset : assets) EXPECT_TRUE(asset.make() == asset.make()) << asset.file.name;
}

TEST(Generator, TheBuildListsEveryFileOfTheTable) {
    // The build's list of the files it generates, which it reads out of the table's source.
    std::vector<std::string> listed;
    std::istringstream words(ZORBLETS_ASSET_NAMES);
    for (std::string w; words >> w;) listed.push_back(w);
    std::vector<std::string> table;
    for (const AssetFile* file : ASSET_FILES) table.emplace_back(file->name);
    EXPECT_EQ(listed, table);
}

TEST(Generator, TableNamesAreDistinctAndEndAsTheirKind) {
    std::set<std::string> seen;
    for (const AssetFile* file : ASSET_FILES) {
        const std::string name = file->name;
        EXPECT_TRUE(seen.insert(name).second) << name << " twice";
        const char* ending = file->kind == AssetKind::sound ? ".voc" : ".bmp";
        EXPECT_TRUE(name.size() > 4 && name.ends_with(ending)) << name;
    }
}

}  // namespace
