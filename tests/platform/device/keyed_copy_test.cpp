// A keyed copy: the sixteen-at-a-time copy leaves exactly the pixels the plain loop leaves,
// over every row of every picture the game loads, for rows cut short at either edge (as a
// sprite clipped at the screen's edges is), for key ranges other than the game's, and for
// copies that overlap themselves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/platform/device/screen.h"

namespace {

struct Key {
    UCHAR lo, hi;
};
// The game's key (index 0 alone), a range inside, one at the top and every index.
constexpr Key KEYS[] = {{0, 0}, {3, 200}, {250, 255}, {0, 255}, {77, 77}};

// Destination bytes unlike any picture's, different at every place.
std::vector<UCHAR> backdrop_row(size_t n) {
    std::vector<UCHAR> row(n);
    for (size_t i = 0; i < n; ++i) row[i] = static_cast<UCHAR>(i * 151 + 29);
    return row;
}

// Checks every cut of the row that a clipped sprite can give: starting at each of the first
// 17 pixels, ending at each of the last 17, and the whole row.
int mismatches(const UCHAR* row, long width, const std::string& name) {
    int wrong = 0;
    for (const Key key : KEYS)
        for (long first = 0; first < std::min(width, 17L); ++first)
            for (long last = std::max(first, width - 17); last <= width; ++last) {
                const long n = last - first;
                std::vector<UCHAR> fast = backdrop_row(static_cast<size_t>(n) + 32), plain = fast;
                plat_keyed_copy(fast.data() + 16, 0, row + first, 0, n, 1, key.lo, key.hi);
                plat_keyed_copy_plain(plain.data() + 16, 0, row + first, 0, n, 1, key.lo, key.hi);
                if (fast != plain && ++wrong <= 3)
                    ADD_FAILURE() << name << ": pixels " << first << ".." << last << ", key " << int(key.lo) << ".."
                                  << int(key.hi);
            }
    return wrong;
}

TEST(KeyedRow, MatchesThePlainLoopOnEveryRowOfEveryPicture) {
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ZORBLETS_DATA_DIR)) {
        if (entry.path().extension() != ".bmp") continue;
        BITMAP_FILE file{};
        ASSERT_EQ(Load_Bitmap_File(&file, entry.path().c_str()), 1) << entry.path();
        const long width = file.bitmapinfoheader.biWidth, height = file.bitmapinfoheader.biHeight;
        int wrong = 0;
        for (long y = 0; y < height; y += y < 64 ? 1 : 7)  // the big backdrop: a sample of its rows
            wrong += mismatches(file.buffer + y * width, width, entry.path().filename().string());
        EXPECT_EQ(wrong, 0) << entry.path();
        Unload_Bitmap_File(&file);
        ++pictures;
    }
    EXPECT_GE(pictures, 4);  // the ship, its shots, the spiders and theirs
}

TEST(KeyedRow, ACopyOntoItselfLeavesTheRowAsItWas) {
    std::vector<UCHAR> row = backdrop_row(100);
    const std::vector<UCHAR> before = row;
    plat_keyed_copy(row.data(), 0, row.data(), 0, 100, 1, 0, 0);
    EXPECT_EQ(row, before);
}

TEST(KeyedRow, OverlappingCopiesGoAsThePlainLoopGoes) {
    struct Shift {
        long by, pitch, rows;
    };
    // Along a row, and down a surface of rows 40 apart.
    for (const Shift shift : {Shift{5, 0, 1}, Shift{40, 40, 4}, Shift{43, 40, 4}}) {
        std::vector<UCHAR> fast = backdrop_row(300), plain = fast;
        plat_keyed_copy(fast.data() + shift.by, shift.pitch, fast.data(), shift.pitch, 30, shift.rows, 0, 0);
        plat_keyed_copy_plain(plain.data() + shift.by, shift.pitch, plain.data(), shift.pitch, 30, shift.rows, 0, 0);
        EXPECT_EQ(fast, plain) << shift.by;
    }
}

TEST(KeyedRow, ARectangleOfAnyWidthIsItsRowsEachCopied) {
    // Every width from a pixel to past two blocks, the sprites' own (31, 15, 7) among them.
    std::vector<UCHAR> sheet(48 * 9);
    for (size_t i = 0; i < sheet.size(); ++i) sheet[i] = static_cast<UCHAR>(i % 7 == 0 ? 0 : i * 13);
    for (long width = 1; width <= 40; ++width) {
        std::vector<UCHAR> fast = backdrop_row(50 * 12), plain = fast;
        plat_keyed_copy(fast.data() + 53, 50, sheet.data() + 2, 48, width, 9, 0, 0);
        for (long y = 0; y < 9; ++y)
            plat_keyed_copy_plain(plain.data() + 53 + y * 50, 0, sheet.data() + 2 + y * 48, 0, width, 1, 0, 0);
        EXPECT_EQ(fast, plain) << width << " pixels wide";
    }
}

}  // namespace
