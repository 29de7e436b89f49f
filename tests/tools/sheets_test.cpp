// The sprite sheets as the engine cuts them: frames in cells behind one-pixel borders, a
// transparent background, and pictures that fit the frames' roles in the game.
#include <gtest/gtest.h>

#include <algorithm>

#include "data_files.h"
#include "tools/assets.h"

namespace {

using namespace zorblets;

// The sheets of the game's table.
std::vector<const AssetFile*> sheets() {
    // Returns the table's own pointers in table order, so the grids and names are read from the
    // table and not from copies.
    std::vector<const AssetFile*> out;
    for (const AssetFile* file : ASSET_FILES)
        if (file->kind == AssetKind::sheet) out.push_back(file);
    return out;
}

// A cell's pixels, as Load_Frame_BOB copies them: (cx (w + 1) + 1, cy (h + 1) + 1), w x h.
Picture cell(const Picture& sheet, const SheetGrid& grid, int cx, int cy) {
    // The extra 1 per cell is the border. With 32-pixel frames, cell 1 starts at column 1 * 33 + 1
    // = 34.
    const int w = grid.frame_w, h = grid.frame_h;
    Picture out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.set(x, y, sheet.get(cx * (w + 1) + 1 + x, cy * (h + 1) + 1 + y));
    return out;
}

// Frame n of a sheet, numbered as the game loads them: row by row, left to right.
Picture frame(const AssetFile& file, int n) {
    // Reads and decodes the file anew on each call. Tests that want every frame of a sheet use
    // for_each_frame, which decodes it once.
    const Picture sheet = decode_bmp(read_data_file(file.name));
    for (int row = 0; row < file.grid.rows(); ++row) {
        // n shrinks by each row's count until it falls inside a row. With rows of 8 and 8 frames,
        // n = 10 becomes 2 in row 1.
        if (n < file.grid.row_frames[row]) return cell(sheet, file.grid, n, row);
        n -= file.grid.row_frames[row];
    }
    // A number past the last frame gives an empty picture, whose get returns 0 everywhere.
    return Picture(0, 0);
}

int opaque(const Picture& pic) {
    return static_cast<int>(std::count_if(pic.pixels.begin(), pic.pixels.end(), [](uint8_t v) { return v != 0; }));
}

// This is a sum and not a mean, so it drops both when pixels darken and when they disappear, which
// is what DyingFramesFade measures.
double brightness(const Picture& pic) {
    double sum = 0;
    for (uint8_t v : pic.pixels)
        if (v) sum += luminance(master_palette()[v]);
    return sum;
}

TEST(Sheets, BordersPaddingAndUnusedCellsAreTransparent) {
    ASSERT_EQ(sheets().size(), 4u);
    for (const AssetFile* file : sheets()) {
        SCOPED_TRACE(file->name);
        const SheetGrid& g = file->grid;
        const Picture sheet = decode_bmp(read_data_file(file->name));
        ASSERT_GT(sheet.width, 0);
        // Height must match exactly, while width is left open because the sheet may carry padding
        // columns on the right.
        ASSERT_EQ(sheet.height, g.rows() * (g.frame_h + 1) + 1);
        for (int y = 0; y < sheet.height; ++y)
            for (int x = 0; x < sheet.width; ++x) {
                // Undoes the cell arithmetic: with 32-pixel frames, x = 34 gives 33 / 33 = cell 1.
                // At x = 0 the division rounds to 0, but the border test already rules that column
                // out.
                const int cx = (x - 1) / (g.frame_w + 1), cy = (y - 1) / (g.frame_h + 1);
                const bool border = x % (g.frame_w + 1) == 0 || y % (g.frame_h + 1) == 0;
                // The row is checked before it indexes row_frames. Padding columns need no case of
                // their own, as their cx lies beyond the row's frames.
                const bool used = !border && cy < g.rows() && cx < g.row_frames[cy];
                if (!used) {
                    // A fatal check stops at the first bad pixel, where a non-fatal one could
                    // report thousands.
                    ASSERT_EQ(sheet.get(x, y), 0) << "at (" << x << ", " << y << ")";
                }
            }
    }
}

// Runs check(grid, frame) on every frame of every sheet, its sheet and cell in the trace.
template <class Check>
void for_each_frame(Check check) {
    // Hands check a separate copy of each cell. A fatal assertion inside check leaves only check
    // itself, and the walk goes on with the next frame.
    for (const AssetFile* file : sheets()) {
        SCOPED_TRACE(file->name);
        const SheetGrid& g = file->grid;
        const Picture sheet = decode_bmp(read_data_file(file->name));
        for (int cy = 0; cy < g.rows(); ++cy)
            for (int cx = 0; cx < g.row_frames[cy]; ++cx) {
                SCOPED_TRACE(testing::Message() << "frame in cell " << cx << "," << cy);
                check(g, cell(sheet, g, cx, cy));
            }
    }
}

TEST(Sheets, FramesKeepOutOfTheColumnAndRowTheEngineNeverShows) {
    for_each_frame([](const SheetGrid& g, const Picture& f) {
        // blank_frame makes frames one pixel smaller than their cell each way; this holds the
        // finished files to that rule.
        for (int i = 0; i < g.frame_h; ++i) EXPECT_EQ(f.get(g.frame_w - 1, i), 0) << "row " << i;
        for (int i = 0; i < g.frame_w; ++i) EXPECT_EQ(f.get(i, g.frame_h - 1), 0) << "column " << i;
    });
}

TEST(Sheets, EveryFrameIsDrawnOnATransparentBackground) {
    for_each_frame([](const SheetGrid& g, const Picture& f) {
        // Both limits scale with the cell: in a 32 x 32 frame, more than 20 and fewer than 768
        // pixels must be opaque.
        const int area = g.frame_w * g.frame_h;
        EXPECT_GT(opaque(f), area / 50) << "(nearly) empty";
        EXPECT_LT(opaque(f), area * 3 / 4) << "a block";
    });
}

TEST(Sheets, NeighbouringFramesOfEachAnimationDiffer) {
    struct Sequence {
        const AssetFile& sheet;
        // Both ends are inclusive. Each frame is compared with its successor, so the loop stops
        // before last, and the step from last back to first is not compared.
        int first, last;
    };
    // Numbers run on across the rows of a sheet, as frame() counts them. Frames 5 and 6 of the
    // ship are not compared because they belong to different sequences.
    constexpr Sequence sequences[] = {{BASE_SHIP_FILE, 0, 5},  {BASE_SHIP_FILE, 6, 11}, {BASE_FIRE_FILE, 0, 7},
                                      {BASE_FIRE_FILE, 8, 15}, {SPIDER_FILE, 0, 3},     {SPIDER_FILE, 4, 6},
                                      {SPIDER_FILE, 7, 13},    {SPIDER_FIRE_FILE, 0, 3}};
    for (const Sequence& seq : sequences)
        for (int i = seq.first; i < seq.last; ++i)
            EXPECT_NE(frame(seq.sheet, i).pixels, frame(seq.sheet, i + 1).pixels) << seq.sheet.name << " frame " << i;
}

// The column of a bolt frame with the most opaque pixels.
int bolt_column(const Picture& bolt) {
    // Starting at -1 lets column 0 win even when it is blank, and the strict comparison keeps the
    // leftmost of equal columns.
    int best = 0, best_count = -1;
    for (int x = 0; x < bolt.width; ++x) {
        int count = 0;
        for (int y = 0; y < bolt.height; ++y) count += bolt.get(x, y) != 0;
        if (count > best_count) best = x, best_count = count;
    }
    return best;
}

TEST(BaseShip, BarrelsStandWhereTheShotsLeave) {
    // The game launches the shots at the ship's x - 1 and x + 25.
    const int bolt = bolt_column(frame(BASE_FIRE_FILE, 0));
    const Picture ship = frame(BASE_SHIP_FILE, 0);
    // The launch offset plus the bolt's column within its frame gives a column of the ship,
    // whatever the ship's x is. A bolt column of 3 means barrels at columns 2 and 28.
    for (int barrel : {-1 + bolt, 25 + bolt}) {
        int top = 0;
        while (top < ship.height && !ship.get(barrel, top)) ++top;
        EXPECT_LE(top, 6) << "barrel at column " << barrel << " should reach near the top";
        // From its top down to row 17 the barrel must be unbroken; a single transparent pixel
        // fails.
        for (int y = top; y < 18; ++y)
            EXPECT_NE(ship.get(barrel, y), 0) << "barrel at column " << barrel << ", row " << y;
    }
}

// Left is inclusive and right exclusive, so 0 to 16 and 16 to 32 split the ship without counting a
// column twice.
int flame_pixels(const Picture& f, int left, int right) {
    int n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = left; x < right; ++x) n += in_ramp(Ramp::FLAME, f.get(x, y));
    return n;
}

TEST(BaseShip, MuzzleFlashesFollowTheFiringOrder) {
    // Frame 0 is the ship at rest; the left shot leaves as frame 1 shows, the right one as
    // frame 3 shows.
    struct Case {
        int frame;
        bool left, right;
    };
    constexpr Case cases[] = {{0, false, false}, {1, true, false}, {3, false, true}, {5, false, false}};
    for (const Case& c : cases) {
        const Picture f = frame(BASE_SHIP_FILE, c.frame);
        // Comparing truth values checks absence as well as presence: up to 8 flame pixels on a
        // side still count as no flash.
        EXPECT_EQ(flame_pixels(f, 0, 16) > 8, c.left) << "frame " << c.frame;
        EXPECT_EQ(flame_pixels(f, 16, 32) > 8, c.right) << "frame " << c.frame;
    }
}

TEST(BaseShip, ExplosionFramesBurn) {
    for (int i = 6; i <= 11; ++i) EXPECT_GT(flame_pixels(frame(BASE_SHIP_FILE, i), 0, 32), 60) << i;
}

// Mean row of a frame's brightest colours, and its mean red minus blue.
double head_row(const Picture& f) {
    // Only opaque pixels with luminance above 0.6 count, each with equal weight, so the dimmer
    // tail does not pull the mean. Bright pixels on rows 2, 3 and 4 give 3.
    double sum = 0, n = 0;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.get(x, y) && luminance(master_palette()[f.get(x, y)]) > 0.6) sum += y, ++n;
    return n ? sum / n : -1;
}

double warmth(const Picture& f) {
    double sum = 0;
    for (uint8_t v : f.pixels)
        if (v) sum += master_palette()[v].r - master_palette()[v].b;
    // The divisor is at least 1, so an empty frame gives 0. Negative results are bluish, positive
    // ones reddish.
    return sum / std::max(1, opaque(f));
}

TEST(BaseFire, RisingBoltsPointUpAndFallingOnesDownInHotterColours) {
    // Rising frame i is paired with falling frame 8 + i. The limit 7.5 is the middle of rows 0 to
    // 15.
    for (int i = 0; i < 8; ++i) {
        const Picture up = frame(BASE_FIRE_FILE, i), down = frame(BASE_FIRE_FILE, 8 + i);
        EXPECT_LT(head_row(up), 7.5) << "rising frame " << i;
        EXPECT_GT(head_row(down), 7.5) << "falling frame " << 8 + i;
        EXPECT_LT(warmth(up), 0) << "rising frame " << i;
        EXPECT_GT(warmth(down), 50) << "falling frame " << 8 + i;
    }
}

TEST(Spider, HangsFromTheWebColumnOnlyWhileDescending) {
    for (int i = 0; i < 14; ++i) {
        const Picture f = frame(SPIDER_FILE, i);
        // Frames 0 to 3 are the descending ones. Their top four rows must be thread, and the
        // opaque run from the top must be at least 15 pixels long, so no gap separates thread and
        // body.
        if (i < 4) {
            for (int y = 0; y < 4; ++y) EXPECT_EQ(f.get(WEB_COLUMN, y), WEB_COLOUR) << "frame " << i << " row " << y;
            int y = 0;
            while (y < f.height && f.get(WEB_COLUMN, y)) ++y;
            EXPECT_GE(y, 15) << "thread and body joined down column " << WEB_COLUMN;
        } else {
            // Other frames may have body pixels in this column, just none in the web's colour.
            for (int y = 0; y < f.height; ++y) EXPECT_NE(f.get(WEB_COLUMN, y), WEB_COLOUR) << "frame " << i;
        }
    }
}

TEST(Spider, DyingFramesFade) {
    // The overall drop must be more than half, while the loop below lets neighbouring frames be
    // equally bright but never brighter.
    EXPECT_LT(brightness(frame(SPIDER_FILE, 13)), brightness(frame(SPIDER_FILE, 9)) / 2);
    EXPECT_LT(opaque(frame(SPIDER_FILE, 13)), opaque(frame(SPIDER_FILE, 7)) / 2);
    for (int i = 9; i < 13; ++i)
        EXPECT_GE(brightness(frame(SPIDER_FILE, i)), brightness(frame(SPIDER_FILE, i + 1))) << i;
}

TEST(SpiderFire, OrbSwellsAndShrinks) {
    const int sizes[] = {opaque(frame(SPIDER_FIRE_FILE, 0)), opaque(frame(SPIDER_FIRE_FILE, 1)),
                         opaque(frame(SPIDER_FIRE_FILE, 2)), opaque(frame(SPIDER_FIRE_FILE, 3))};
    EXPECT_LT(sizes[0], sizes[1]);
    EXPECT_LT(sizes[1], sizes[2]);
    // The last frame is compared with the peak only, so it may be larger or smaller than the first
    // two.
    EXPECT_LT(sizes[3], sizes[2]);
}

TEST(Backdrop, GroundIsDarkAndTheStatusBandPlain) {
    const Picture backdrop = decode_bmp(read_data_file(BACKDROP_FILE.name));
    ASSERT_EQ(backdrop.height, 480);
    double ground = 0;
    // Rows 360 to 455 make the 96 rows in the divisor below; change both together.
    for (int y = 360; y < 456; ++y)
        for (int x = 0; x < 640; ++x) ground += luminance(master_palette()[backdrop.get(x, y)]);
    EXPECT_LT(ground / (96 * 640), 0.03) << "the cannon and the shots must stand out";
    // The bottom-left pixel is the reference for the whole band. The status line region in the
    // palette tests, rows 460 to 475, lies inside it.
    for (int y = 458; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(backdrop.get(x, y), backdrop.get(0, 479)) << x << "," << y;
    EXPECT_LT(luminance(master_palette()[backdrop.get(0, 479)]), 0.01);
}

}  // namespace
