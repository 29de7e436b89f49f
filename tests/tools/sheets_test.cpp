// The sprite sheets as the engine cuts them: frames in cells behind one-pixel borders, a
// transparent background, and pictures that fit the frames' roles in the game.
#include <gtest/gtest.h>

#include <algorithm>

#include "data_files.h"
#include "tools/assets.h"

namespace {

struct SheetCase {
    const char* name;
    int frame_w, frame_h;
    std::vector<int> frames_per_row;  // used cells from the left of each row
};

const SheetCase sheets[] = {
    {"base_ship.bmp", 32, 32, {6, 6}},
    {"base_fire.bmp", 8, 16, {8, 8}},
    {"spider.bmp", 32, 32, {4, 3, 7}},
    {"spider_fire.bmp", 16, 16, {4}},
};

// A cell's pixels, as Load_Frame_BOB copies them: (cx (w + 1) + 1, cy (h + 1) + 1), w x h.
Picture cell(const Picture& sheet, int w, int h, int cx, int cy) {
    Picture out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.set(x, y, sheet.get(cx * (w + 1) + 1 + x, cy * (h + 1) + 1 + y));
    return out;
}

// Frame n of a sheet, numbered as the game loads them: row by row, left to right.
Picture frame(const char* name, int n) {
    for (const SheetCase& s : sheets) {
        if (std::string(s.name) != name) continue;
        const Picture sheet = decode_bmp(read_data_file(name));
        for (int row = 0; row < static_cast<int>(s.frames_per_row.size()); ++row) {
            if (n < s.frames_per_row[row]) return cell(sheet, s.frame_w, s.frame_h, n, row);
            n -= s.frames_per_row[row];
        }
    }
    return Picture(0, 0);
}

int opaque(const Picture& pic) {
    return static_cast<int>(std::count_if(pic.pixels.begin(), pic.pixels.end(), [](uint8_t v) { return v != 0; }));
}

double brightness(const Picture& pic) {
    double sum = 0;
    for (uint8_t v : pic.pixels)
        if (v) sum += luminance(master_palette()[v]);
    return sum;
}

TEST(Sheets, BordersPaddingAndUnusedCellsAreTransparent) {
    for (const SheetCase& s : sheets) {
        SCOPED_TRACE(s.name);
        const Picture sheet = decode_bmp(read_data_file(s.name));
        ASSERT_GT(sheet.width, 0);
        ASSERT_EQ(sheet.height, static_cast<int>(s.frames_per_row.size()) * (s.frame_h + 1) + 1);
        for (int y = 0; y < sheet.height; ++y)
            for (int x = 0; x < sheet.width; ++x) {
                const int cx = (x - 1) / (s.frame_w + 1), cy = (y - 1) / (s.frame_h + 1);
                const bool border = x % (s.frame_w + 1) == 0 || y % (s.frame_h + 1) == 0;
                const bool used =
                    !border && cy < static_cast<int>(s.frames_per_row.size()) && cx < s.frames_per_row[cy];
                if (!used) {
                    ASSERT_EQ(sheet.get(x, y), 0) << "at (" << x << ", " << y << ")";
                }
            }
    }
}

TEST(Sheets, FramesKeepOutOfTheColumnAndRowTheEngineNeverShows) {
    for (const SheetCase& s : sheets) {
        SCOPED_TRACE(s.name);
        const Picture sheet = decode_bmp(read_data_file(s.name));
        for (int cy = 0; cy < static_cast<int>(s.frames_per_row.size()); ++cy)
            for (int cx = 0; cx < s.frames_per_row[cy]; ++cx) {
                const Picture f = cell(sheet, s.frame_w, s.frame_h, cx, cy);
                for (int i = 0; i < s.frame_h; ++i) EXPECT_EQ(f.get(s.frame_w - 1, i), 0) << cx << "," << cy;
                for (int i = 0; i < s.frame_w; ++i) EXPECT_EQ(f.get(i, s.frame_h - 1), 0) << cx << "," << cy;
            }
    }
}

TEST(Sheets, EveryFrameIsDrawnOnATransparentBackground) {
    for (const SheetCase& s : sheets) {
        SCOPED_TRACE(s.name);
        const Picture sheet = decode_bmp(read_data_file(s.name));
        for (int cy = 0; cy < static_cast<int>(s.frames_per_row.size()); ++cy)
            for (int cx = 0; cx < s.frames_per_row[cy]; ++cx) {
                const Picture f = cell(sheet, s.frame_w, s.frame_h, cx, cy);
                const int area = s.frame_w * s.frame_h;
                EXPECT_GT(opaque(f), area / 50) << "frame in cell " << cx << "," << cy << " is (nearly) empty";
                EXPECT_LT(opaque(f), area * 3 / 4) << "frame in cell " << cx << "," << cy << " is a block";
            }
    }
}

TEST(Sheets, NeighbouringFramesOfEachAnimationDiffer) {
    struct Sequence {
        const char* sheet;
        int first, last;
    };
    constexpr Sequence sequences[] = {{"base_ship.bmp", 0, 5},  {"base_ship.bmp", 6, 11}, {"base_fire.bmp", 0, 7},
                                      {"base_fire.bmp", 8, 15}, {"spider.bmp", 0, 3},     {"spider.bmp", 4, 6},
                                      {"spider.bmp", 7, 13},    {"spider_fire.bmp", 0, 3}};
    for (const Sequence& seq : sequences)
        for (int i = seq.first; i < seq.last; ++i)
            EXPECT_NE(frame(seq.sheet, i).pixels, frame(seq.sheet, i + 1).pixels) << seq.sheet << " frame " << i;
}

// The column of a bolt frame with the most opaque pixels.
int bolt_column(const Picture& bolt) {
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
    const int bolt = bolt_column(frame("base_fire.bmp", 0));
    const Picture ship = frame("base_ship.bmp", 0);
    for (int barrel : {-1 + bolt, 25 + bolt}) {
        int top = 0;
        while (top < ship.height && !ship.get(barrel, top)) ++top;
        EXPECT_LE(top, 6) << "barrel at column " << barrel << " should reach near the top";
        for (int y = top; y < 18; ++y)
            EXPECT_NE(ship.get(barrel, y), 0) << "barrel at column " << barrel << ", row " << y;
    }
}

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
        const Picture f = frame("base_ship.bmp", c.frame);
        EXPECT_EQ(flame_pixels(f, 0, 16) > 8, c.left) << "frame " << c.frame;
        EXPECT_EQ(flame_pixels(f, 16, 32) > 8, c.right) << "frame " << c.frame;
    }
}

TEST(BaseShip, ExplosionFramesBurn) {
    for (int i = 6; i <= 11; ++i) EXPECT_GT(flame_pixels(frame("base_ship.bmp", i), 0, 32), 60) << i;
}

// Mean row of a frame's brightest colours, and its mean red minus blue.
double head_row(const Picture& f) {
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
    return sum / std::max(1, opaque(f));
}

TEST(BaseFire, RisingBoltsPointUpAndFallingOnesDownInHotterColours) {
    for (int i = 0; i < 8; ++i) {
        const Picture up = frame("base_fire.bmp", i), down = frame("base_fire.bmp", 8 + i);
        EXPECT_LT(head_row(up), 7.5) << "rising frame " << i;
        EXPECT_GT(head_row(down), 7.5) << "falling frame " << 8 + i;
        EXPECT_LT(warmth(up), 0) << "rising frame " << i;
        EXPECT_GT(warmth(down), 50) << "falling frame " << 8 + i;
    }
}

TEST(Spider, HangsFromTheWebColumnOnlyWhileDescending) {
    for (int i = 0; i < 14; ++i) {
        const Picture f = frame("spider.bmp", i);
        if (i < 4) {
            for (int y = 0; y < 4; ++y) EXPECT_EQ(f.get(WEB_COLUMN, y), WEB_COLOUR) << "frame " << i << " row " << y;
            int y = 0;
            while (y < f.height && f.get(WEB_COLUMN, y)) ++y;
            EXPECT_GE(y, 15) << "thread and body joined down column " << WEB_COLUMN;
        } else {
            for (int y = 0; y < f.height; ++y) EXPECT_NE(f.get(WEB_COLUMN, y), WEB_COLOUR) << "frame " << i;
        }
    }
}

TEST(Spider, DyingFramesFade) {
    EXPECT_LT(brightness(frame("spider.bmp", 13)), brightness(frame("spider.bmp", 9)) / 2);
    EXPECT_LT(opaque(frame("spider.bmp", 13)), opaque(frame("spider.bmp", 7)) / 2);
    for (int i = 9; i < 13; ++i)
        EXPECT_GE(brightness(frame("spider.bmp", i)), brightness(frame("spider.bmp", i + 1))) << i;
}

TEST(SpiderFire, OrbSwellsAndShrinks) {
    const int sizes[] = {opaque(frame("spider_fire.bmp", 0)), opaque(frame("spider_fire.bmp", 1)),
                         opaque(frame("spider_fire.bmp", 2)), opaque(frame("spider_fire.bmp", 3))};
    EXPECT_LT(sizes[0], sizes[1]);
    EXPECT_LT(sizes[1], sizes[2]);
    EXPECT_LT(sizes[3], sizes[2]);
}

TEST(Backdrop, GroundIsDarkAndTheStatusBandPlain) {
    const Picture backdrop = decode_bmp(read_data_file("backdrop.bmp"));
    ASSERT_EQ(backdrop.height, 480);
    double ground = 0;
    for (int y = 360; y < 456; ++y)
        for (int x = 0; x < 640; ++x) ground += luminance(master_palette()[backdrop.get(x, y)]);
    EXPECT_LT(ground / (96 * 640), 0.03) << "the cannon and the shots must stand out";
    for (int y = 458; y < 480; ++y)
        for (int x = 0; x < 640; ++x) ASSERT_EQ(backdrop.get(x, y), backdrop.get(0, 479)) << x << "," << y;
    EXPECT_LT(luminance(master_palette()[backdrop.get(0, 479)]), 0.01);
}

}  // namespace
