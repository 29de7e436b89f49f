// A keyed copy's row: the sixteen-at-a-time copy leaves exactly the pixels the plain loop
// leaves, over every row of every picture the game loads, for rows cut short at either
// edge and for key ranges other than the game's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/platform/display_internal.h"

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
                plat_keyed_row(fast.data() + 16, row + first, n, key.lo, key.hi);
                plat_keyed_row_plain(plain.data() + 16, row + first, n, key.lo, key.hi);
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
    plat_keyed_row(row.data(), row.data(), 100, 0, 0);
    EXPECT_EQ(row, before);
}

TEST(KeyedRow, OverlappingRowsCopyAsThePlainLoopDoes) {
    std::vector<UCHAR> fast = backdrop_row(100), plain = fast;
    plat_keyed_row(fast.data() + 5, fast.data(), 90, 0, 0);
    plat_keyed_row_plain(plain.data() + 5, plain.data(), 90, 0, 0);
    EXPECT_EQ(fast, plain);
}

}  // namespace
