// The display palette and palette files.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/display/display.h"
#include "support/headless.h"

namespace {

using Palette = DisplayTest;

std::string temp_path(const char* name) { return testing::TempDir() + name; }

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a caller loads it.
void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives the four bytes of an entry different sequences, so swapped channels show up. The third
// wraps at 256: entry 37 gets 259 - 256 = 3. Entry 1 is 1 254 7 1, the second record expected in
// the saved file.
void make_pattern(PALETTEENTRY* p) {
    for (int i = 0; i < 256; ++i)
        p[i] = {static_cast<UCHAR>(i), static_cast<UCHAR>(255 - i), static_cast<UCHAR>(i * 7),
                static_cast<UCHAR>(i % 5)};
}

TEST_F(Palette, SetThenSaveGivesBackEveryByteAndReachesTheDisplay) {
    PALETTEENTRY p[256], q[256], shown[256];
    make_pattern(p);
    EXPECT_EQ(Set_Palette(p), 1);
    EXPECT_EQ(Save_Palette(q), 1);
    EXPECT_EQ(std::memcmp(p, q, sizeof p), 0);
    // Reads the display's own palette object, as Save_Palette alone would not show that the
    // colours got that far.
    plat_palette_get_entries(lpddpal, 0, 256, shown);
    EXPECT_EQ(std::memcmp(p, shown, sizeof p), 0);
}

TEST_F(Palette, SingleEntriesAndOutOfRangeIndexes) {
    PALETTEENTRY c{10, 20, 30, 4}, got{};
    EXPECT_EQ(Set_Palette_Entry(17, &c), 1);
    EXPECT_EQ(Get_Palette_Entry(17, &got), 1);
    EXPECT_EQ(std::memcmp(&c, &got, sizeof c), 0);

    PALETTEENTRY before[256];
    Save_Palette(before);
    // -1 and 256 lie just outside the valid range 0 to 255. The comparison of the whole palette
    // below shows that the refused writes changed nothing.
    for (int bad : {-1, 256, 100000}) {
        EXPECT_EQ(Set_Palette_Entry(bad, &c), 0);
        EXPECT_EQ(Get_Palette_Entry(bad, &got), 0);
    }
    PALETTEENTRY after[256];
    Save_Palette(after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
}

TEST_F(Palette, RotateMovesTheRunUpOneAndWrapsTheTop) {
    PALETTEENTRY w{1, 1, 1, 4}, x{2, 2, 2, 4}, y{3, 3, 3, 4}, z{4, 4, 4, 4};
    Set_Palette_Entry(16, &w);
    Set_Palette_Entry(17, &x);
    Set_Palette_Entry(18, &y);
    Set_Palette_Entry(19, &z);
    // The neighbours on both sides of the run 16 to 19, kept to show that the rotation stays
    // inside it.
    PALETTEENTRY around[2] = {palette[15], palette[20]};
    // Start 16 and length 4: the reds 1 2 3 4 become 4 1 2 3.
    EXPECT_EQ(Rotate_Colors(16, 4), 1);
    EXPECT_EQ(palette[16].peRed, 4);
    EXPECT_EQ(palette[17].peRed, 1);
    EXPECT_EQ(palette[18].peRed, 2);
    EXPECT_EQ(palette[19].peRed, 3);
    EXPECT_EQ(std::memcmp(&palette[15], &around[0], 4), 0);
    EXPECT_EQ(std::memcmp(&palette[20], &around[1], 4), 0);
    PALETTEENTRY shown[256];
    plat_palette_get_entries(lpddpal, 0, 256, shown);
    EXPECT_EQ(std::memcmp(shown, palette, sizeof shown), 0);
}

TEST_F(Palette, RotationsOutsideThePaletteChangeNothing) {
    PALETTEENTRY before[256], after[256];
    Save_Palette(before);
    // A run needs a start of at least 0, a length of at least 1 and an end within 256 entries; 250
    // + 10 = 260 is too far, and so is 255 + 2 = 257.
    const int cases[][2] = {{-1, 4}, {250, 10}, {0, 0}, {0, 257}, {255, 2}, {300, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(Rotate_Colors(c[0], c[1]), 0);
    }
    Save_Palette(after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    // These valid runs come after the comparison because they may change the palette.
    EXPECT_EQ(Rotate_Colors(0, 256), 1) << "the whole palette is a valid run";
    EXPECT_EQ(Rotate_Colors(255, 1), 1);
}

TEST(PaletteFile, SaveThenLoadRoundTripsInTheTextFormat) {
    PALETTEENTRY p[256], q[256];
    make_pattern(p);
    std::memset(q, 0xAA, sizeof q);
    const std::string path = temp_path("round.pal");
    ASSERT_EQ(Save_Palette_To_File(path.c_str(), p), 1);
    ASSERT_EQ(Load_Palette_From_File(path.c_str(), q), 1);
    EXPECT_EQ(std::memcmp(p, q, sizeof p), 0);

    const std::string text = read_file(path);
    ASSERT_FALSE(text.empty());
    // Searching backwards from position 0 can match only at the very start of the text.
    EXPECT_EQ(text.rfind("\n0 255 0 0\n1 254 7 1\n", 0), 0u) << "an empty first line, then one record a line";
    EXPECT_NE(text.back(), '\n') << "no line break after the last record";
    int lines = 0;
    for (char c : text) lines += c == '\n';
    // Each of the 256 records has its line break in front and none follows the last, so breaks and
    // records are equal in number.
    EXPECT_EQ(lines, 256);
}

TEST(PaletteFile, DamagedAndForeignFiles) {
    struct Case {
        const char* name;
        std::string text;
        int entries_filled;  // entries 0..n-1 written, the rest as they were
        PALETTEENTRY entry0;
    };
    std::string hundred;
    // One number a line: 100 numbers fill 100 / 4 = 25 entries, so a line break does not end a
    // record.
    for (int i = 0; i < 100; ++i) hundred += "\n" + std::to_string(i % 7);
    std::string crlf;
    for (int i = 0; i < 256; ++i) crlf += "\r\n9 8 7 4";
    // Numbers keep their low byte: 300 becomes 44 and -1 becomes 255. In "garbage" reading stops
    // at the x, leaving entry 0 half filled with 1 and 2 and counted as not filled. The explicit
    // length in "binary" keeps its leading zero byte from ending the string.
    const Case cases[] = {
        {"wrap", "300 -1 0 4", 1, {44, 255, 0, 4}},
        {"hundred", hundred, 25, {0, 1, 2, 3}},
        {"crlf", crlf, 256, {9, 8, 7, 4}},
        {"empty", "", 0, {0xAA, 0xAA, 0xAA, 0xAA}},
        {"garbage", "1 2 x 3 4 5 6 7", 0, {1, 2, 0xAA, 0xAA}},
        {"binary", std::string("\x00\xff\x10", 3), 0, {0xAA, 0xAA, 0xAA, 0xAA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp_path(c.name);
        write_file(path, c.text);
        PALETTEENTRY q[256];
        std::memset(q, 0xAA, sizeof q);
        // Even empty and unreadable text returns 1; the result does not tell how many entries were
        // filled.
        EXPECT_EQ(Load_Palette_From_File(path.c_str(), q), 1);
        EXPECT_EQ(std::memcmp(&q[0], &c.entry0, 4), 0);
        // Starts at 1 at the earliest, as entry 0 may be partly written and was compared above.
        for (int i = std::max(c.entries_filled, 1); i < 256; ++i) {
            EXPECT_EQ(q[i].peRed, 0xAA) << i;
            EXPECT_EQ(q[i].peFlags, 0xAA) << i;
            // One wrong entry is enough; without this a bad load would report hundreds of
            // failures.
            if (q[i].peRed != 0xAA) break;
        }
        if (c.entries_filled == 256) {
            EXPECT_EQ(q[255].peBlue, 7);
        }
    }
}

TEST(PaletteFile, MissingFileAndUnwritablePathLeaveTheArrayAlone) {
    PALETTEENTRY q[256];
    std::memset(q, 0x55, sizeof q);
    EXPECT_EQ(Load_Palette_From_File("/nonexistent/dir/none.pal", q), 0);
    EXPECT_EQ(q[0].peRed, 0x55);
    EXPECT_EQ(Save_Palette_To_File("/nonexistent/dir/none.pal", q), 0);
}

}  // namespace
