// Drawing primitives: pixels, clipped horizontal and vertical lines, general lines, the
// endpoint clipper, rectangles and the colour scan.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine/display/display.h"
#include "support/headless.h"

namespace {

using Point = std::pair<int, int>;

// A 640 x 480 page with one spare row before and after, every pixel 9, so a stray write
// shows up without reaching outside the memory.
struct Page {
    static constexpr int pitch = 640;
    std::vector<UCHAR> memory = std::vector<UCHAR>(static_cast<size_t>(pitch) * 482, 9);
    UCHAR* origin() { return memory.data() + pitch; }
    UCHAR at(int x, int y) const { return memory[static_cast<size_t>(y + 1) * pitch + x]; }
    // Every pixel, spare rows included, that holds the colour, as (x, y).
    std::set<Point> holding(UCHAR color) const {
        std::set<Point> points;
        for (size_t i = 0; i < memory.size(); ++i)
            if (memory[i] == color) points.insert({static_cast<int>(i % pitch), static_cast<int>(i / pitch) - 1});
        return points;
    }
};

std::set<Point> row(int y, int x1, int x2) {
    std::set<Point> points;
    for (int x = x1; x <= x2; ++x) points.insert({x, y});
    return points;
}
std::set<Point> column(int x, int y1, int y2) {
    std::set<Point> points;
    for (int y = y1; y <= y2; ++y) points.insert({x, y});
    return points;
}

TEST(Primitives, DrawPixelWritesTheLowByteOfTheColourUnclipped) {
    Page page;
    EXPECT_EQ(Draw_Pixel(3, 4, 0x1234, page.origin(), Page::pitch), 1);
    EXPECT_EQ(page.at(3, 4), 0x34);
    // Nothing is clipped: x 640 of row 4 is x 0 of row 5.
    Draw_Pixel(640, 4, 7, page.origin(), Page::pitch);
    EXPECT_EQ(page.at(0, 5), 7);
}

struct LineCase {
    int a, b, at;  // HLine(a, b, at) or VLine(a, b, at)
    std::set<Point> drawn;
};

TEST(Primitives, HLineOrdersRejectsAndClampsToTheClipRectangle) {
    const LineCase cases[] = {
        {700, -20, 5, row(5, 0, 639)}, {10, 20, 480, {}},        {10, 20, -1, {}},
        {30, 10, 0, row(0, 10, 30)},   {-5, -1, 7, {}},          {640, 900, 7, {}},
        {639, 639, 479, {{639, 479}}}, {-3, 2, 8, row(8, 0, 2)},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "HLine(" << c.a << ", " << c.b << ", " << c.at << ")");
        Page page;
        HLine(c.a, c.b, c.at, 0x105, page.origin(), Page::pitch);
        EXPECT_EQ(page.holding(5), c.drawn);
    }
}

TEST(Primitives, VLineOrdersRejectsAndClampsToTheClipRectangle) {
    const LineCase cases[] = {
        {479, 470, 3, column(3, 470, 479)}, {0, 10, 640, {}},  {0, 10, -1, {}},
        {-50, 1000, 0, column(0, 0, 479)},  {480, 500, 6, {}}, {-9, -2, 6, {}},
        {12, 12, 639, {{639, 12}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "VLine(" << c.a << ", " << c.b << ", " << c.at << ")");
        Page page;
        VLine(c.a, c.b, c.at, 5, page.origin(), Page::pitch);
        EXPECT_EQ(page.holding(5), c.drawn);
    }
}

// The pixels Draw_Line writes on a fresh page.
std::set<Point> draw_line(int x0, int y0, int x1, int y1) {
    Page page;
    EXPECT_EQ(Draw_Line(x0, y0, x1, y1, 5, page.origin(), Page::pitch), 1);
    return page.holding(5);
}

TEST(Primitives, DrawLineTakesTheMinorStepAfterTheFirstPixel) {
    EXPECT_EQ(
        draw_line(0, 0, 10, 3),
        (std::set<Point>{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 3}, {10, 3}}));
    const int columns[] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3};
    std::set<Point> steep;
    for (int y = 0; y <= 10; ++y) steep.insert({columns[y], y});
    EXPECT_EQ(draw_line(0, 0, 3, 10), steep);
    EXPECT_EQ(draw_line(50, 60, 50, 60), (std::set<Point>{{50, 60}}));
}

TEST(Primitives, DrawLineRunsBackwardsAndEndsOnItsEndpoint) {
    // The same shapes mirrored: leftward and upward steps.
    EXPECT_EQ(
        draw_line(10, 3, 0, 0),
        (std::set<Point>{{10, 3}, {9, 2}, {8, 2}, {7, 2}, {6, 1}, {5, 1}, {4, 1}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}));
    for (auto [x1, y1] : {Point{100, 7}, Point{7, 100}, Point{0, 0}, Point{639, 479}, Point{300, 300}}) {
        SCOPED_TRACE(testing::Message() << x1 << ", " << y1);
        const std::set<Point> line = draw_line(320, 240, x1, y1);
        EXPECT_TRUE(line.count({x1, y1}));
        EXPECT_EQ(line.size(), static_cast<size_t>(std::max(std::abs(x1 - 320), std::abs(y1 - 240)) + 1));
    }
}

struct Clip {
    int x1, y1, x2, y2;
    int result;
    int cx1, cy1, cx2, cy2;  // the arguments afterwards
};

TEST(Primitives, ClipLineFollowsItsTable) {
    const Clip cases[] = {
        // Inside: unchanged.
        {5, 6, 7, 8, 1, 5, 6, 7, 8},
        // Left, then right: endpoint 1 moves to the edge.
        {-10, 5, 20, 5, 1, 0, 5, 20, 5},
        {-100, 240, 740, 240, 1, 0, 240, 639, 240},
        // Both left of the rectangle: a shared bit.
        {-10, -10, -5, 500, 0, -10, -10, -5, 500},
        {700, 20, 650, 30, 0, 700, 20, 650, 30},
        // Corners: through the top left and the bottom right.
        {-10, -10, 700, 700, 1, 0, 0, 479, 479},
        // Top left, crossing the top outside: clipped to the left edge instead, from either end.
        {-50, -10, 10, 50, 1, 0, 40, 10, 50},
        {10, 50, -50, -10, 1, 10, 50, 0, 40},
        // Right edge from either end: the same point.
        {600, 100, 700, 150, 1, 600, 100, 639, 120},
        {700, 150, 600, 100, 1, 639, 120, 600, 100},
        // Below and above.
        {100, 500, 100, 400, 1, 100, 479, 100, 400},
        {30, -20, 30, 20, 1, 30, 0, 30, 20},
        // Left and top, crossing the corner region inside: both ends clipped.
        {-10, 20, 20, -10, 1, 0, 10, 10, 0},
        // Missing the corner: rejected, nothing changed.
        {-10, 5, 5, -10, 0, -10, 5, 5, -10},
        // Endpoint 1 rounds (-1 becomes 0) and is accepted; as endpoint 2 the same point is
        // not rounded and the segment is rejected.
        {1, -1, -1, 0, 1, 0, 0, 0, 0},
        {-1, 0, 1, -1, 0, -1, 0, 1, -1},
        // Corner for endpoint 1: -1 rounds to 0 there too.
        {-1, -1, 3, 7, 1, 0, 0, 3, 7},
        {3, 7, -1, -1, 1, 3, 7, 0, 0},
        // Coordinates far out do not overflow.
        {-2000000000, 240, 2000000000, 240, 1, 0, 240, 639, 240},
        {-2000000000, -2000000000, 2000000000, 2000000000, 1, 0, 0, 479, 479},
        {INT_MIN, 240, INT_MAX, 240, 1, 0, 240, 639, 240},
        {INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1, 0, 0, 0, 0},  // just misses; rounding puts it on (0, 0)
    };
    for (const Clip& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x1 << ", " << c.y1 << ") - (" << c.x2 << ", " << c.y2 << ")");
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        EXPECT_EQ(Clip_Line(x1, y1, x2, y2), c.result);
        EXPECT_EQ((std::vector<int>{x1, y1, x2, y2}), (std::vector<int>{c.cx1, c.cy1, c.cx2, c.cy2}));
    }
}

TEST(Primitives, DrawClipLineDrawsOnlyTheVisiblePart) {
    Page page;
    EXPECT_EQ(Draw_Clip_Line(-100, 240, 740, 240, 5, page.origin(), Page::pitch), 1);
    EXPECT_EQ(page.holding(5), row(240, 0, 639));
    Page untouched;
    EXPECT_EQ(Draw_Clip_Line(-10, 5, 5, -10, 5, untouched.origin(), Page::pitch), 1);
    EXPECT_TRUE(untouched.holding(5).empty());
    Page corner;
    Draw_Clip_Line(-5000, -5000, 5000, 5000, 5, corner.origin(), Page::pitch);
    std::set<Point> diagonal;
    for (int i = 0; i < 480; ++i) diagonal.insert({i, i});
    EXPECT_EQ(corner.holding(5), diagonal);
}

TEST(Primitives, ColorScanFindsAnIndexInRangeInsideTheClampedArea) {
    Page page;
    std::fill(page.memory.begin(), page.memory.end(), 0);
    page.origin()[0 * Page::pitch + 639] = 7;  // row 0, last column
    page.origin()[1 * Page::pitch + 620] = 7;  // row 1: outside a scan of row 0 only
    struct Scan {
        int x1, y1, x2, y2;
        UCHAR from, to;
        int found;
    };
    const Scan scans[] = {
        {600, 0, 700, 0, 5, 9, 1},                                  // columns 600 .. 639 of row 0
        {600, 0, 638, 0, 5, 9, 0},      {600, 0, 700, 0, 8, 9, 0},  // out of the index range
        {600, 0, 700, 0, 7, 7, 1},      {700, 0, 600, 0, 5, 9, 0},  // not swapped: nothing scanned
        {610, -5, 630, 1, 5, 9, 1},                                 // row 1, column 620
        {-10, 2, 2000, 900, 1, 255, 0},
    };
    for (const Scan& s : scans) {
        SCOPED_TRACE(testing::Message() << s.x1 << ", " << s.y1 << " - " << s.x2 << ", " << s.y2);
        EXPECT_EQ(Color_Scan(s.x1, s.y1, s.x2, s.y2, s.from, s.to, page.origin(), Page::pitch), s.found);
    }
}

using Rectangle = DisplayTest;

TEST_F(Rectangle, FillsWithoutTheRightAndBottomEdges) {
    DD_Fill_Surface(lpddsback, 9);
    EXPECT_EQ(Draw_Rectangle(10, 20, 13, 22, 0x106, lpddsback), 1);
    int pitch = 0;
    const UCHAR* p = DD_Lock_Surface(lpddsback, &pitch);
    ASSERT_NE(p, nullptr);
    int sixes = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (p[y * pitch + x] == 6) {
                ++sixes;
                EXPECT_TRUE(x >= 10 && x <= 12 && y >= 20 && y <= 21) << x << ", " << y;
            }
    EXPECT_EQ(sixes, 6);
    // A locked surface is not filled; the call still answers 1.
    EXPECT_EQ(Draw_Rectangle(0, 0, 640, 480, 1, lpddsback), 1);
    EXPECT_EQ(p[0], 9);
    DD_Unlock_Surface(lpddsback, nullptr);
}

}  // namespace
