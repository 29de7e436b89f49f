// Which rows a present hands over: only those that changed since the page was last shown,
// in spans, everything after the copy is forgotten or the page's size changes.
#include "engine/platform/device/page_changes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The pitch exceeds the width by three, so each row ends in padding bytes that at() can reach with
// x from 37 to 39.
constexpr int WIDTH = 37, PITCH = 40, HEIGHT = 60;

struct Page {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(PITCH * HEIGHT, 0);
    Page() {
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) at(x, y) = static_cast<std::uint8_t>(x * 13 + y * 7 + 3);
    }
    std::uint8_t& at(int x, int y) { return bytes[y * PITCH + x]; }
    BackendPage source() const { return {bytes.data(), PITCH, WIDTH, HEIGHT}; }
};

// Each call also brings the shown copy up to date, so a second call on an untouched page gives no
// spans. Tests call it once and drop the result to start from a page already shown.
std::vector<std::pair<int, int>> changes(const Page& page, ShownPage& shown, int max_spans = 16) {
    // One extra element past max_spans holds -5, a row number no span can have, so a write beyond
    // the limit shows up.
    std::vector<BackendRows> spans(static_cast<size_t>(max_spans) + 1, BackendRows{-5, -5});
    const int n = page_changed_rows(page.source(), shown, spans.data(), max_spans);
    EXPECT_EQ(spans[static_cast<size_t>(max_spans)].first, -5) << "wrote past max_spans";
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < n; ++i) out.emplace_back(spans[i].first, spans[i].count);
    return out;
}

using Spans = std::vector<std::pair<int, int>>;

TEST(PageChanges, TheFirstPageIsAllChangedThenNothingUntilAPixelChanges) {
    Page page;
    ShownPage shown;
    EXPECT_EQ(changes(page, shown), (Spans{{0, HEIGHT}}));
    EXPECT_EQ(changes(page, shown), Spans{});
    page.at(WIDTH - 1, 23) ^= 0x40;  // the last pixel of a row
    EXPECT_EQ(changes(page, shown), (Spans{{23, 1}}));
    EXPECT_EQ(changes(page, shown), Spans{});
}

TEST(PageChanges, RowsFarApartAreSpansOfTheirOwnAndNearOnesJoin) {
    Page page;
    ShownPage shown;
    changes(page, shown);
    // Rows 2 and 4 come back as one span of three, taking in the unchanged row 3, while the gaps
    // of over twenty rows keep 30 and 55 apart.
    for (int y : {2, 4, 30, 31, 55}) page.at(9, y) ^= 1;
    EXPECT_EQ(changes(page, shown), (Spans{{2, 3}, {30, 2}, {55, 1}}));
}

TEST(PageChanges, TheLastSpanTakesInWhatDoesNotFit) {
    Page page;
    ShownPage shown;
    changes(page, shown);
    for (int y = 0; y < HEIGHT; y += 10) page.at(0, y) ^= 1;  // rows 0, 10, ..., 50
    // The third span runs from row 20 through row 50, so its count is 50 - 20 + 1 = 31, unchanged
    // rows included.
    EXPECT_EQ(changes(page, shown, 3), (Spans{{0, 1}, {10, 1}, {20, 31}}));
    EXPECT_EQ(changes(page, shown), Spans{});  // every changed row was taken into the copy
}

TEST(PageChanges, PaddingPastTheRowIsNotThePicture) {
    Page page;
    ShownPage shown;
    changes(page, shown);
    page.at(WIDTH, 12) ^= 0xFF;
    EXPECT_EQ(changes(page, shown), Spans{});
}

TEST(PageChanges, AForgottenCopyOrANewSizeChangesEveryRow) {
    Page page;
    ShownPage shown;
    changes(page, shown);
    page_forget(shown);
    EXPECT_EQ(changes(page, shown), (Spans{{0, HEIGHT}}));
    // Same bytes and pitch, and the copy was refreshed just above, so only the height can make
    // these 51 rows count as changed.
    const BackendPage shorter{page.bytes.data(), PITCH, WIDTH, HEIGHT - 9};
    BackendRows span{};
    EXPECT_EQ(page_changed_rows(shorter, shown, &span, 1), 1);
    EXPECT_EQ(span.first, 0);
    EXPECT_EQ(span.count, HEIGHT - 9);
}

}  // namespace
