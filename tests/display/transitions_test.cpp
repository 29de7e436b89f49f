// Screen transitions: the fades' end palettes and step counts, the wipes' painted pages and
// step counts, the dissolve's pixels, and the game's screen fade around them.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/display/display.h"
#include "engine/platform/util/random.h"
#include "game/game.h"
#include "support/headless.h"

namespace {

class Transitions : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        start_palette();
    }

    // A palette with every kind of component, and flags of its own.
    static void start_palette() {
        PALETTEENTRY p[256];
        for (int i = 0; i < 256; ++i)
            p[i] = {static_cast<UCHAR>(i), static_cast<UCHAR>(255 - i), static_cast<UCHAR>((i * 37) & 0xFF),
                    static_cast<UCHAR>(i % 7)};
        p[200] = {255, 128, 0, 4};
        Set_Palette(p);
    }

    // The tick reads of one paced step: a restart of the frame clock and a 12 ms wait.
    static unsigned long long reads_per_step() {
        const unsigned long long before = plat_test_tick_reads();
        Start_Clock();
        Wait_Clock(12);
        return plat_test_tick_reads() - before;
    }

    // Runs the effect on the locked front page; the number of paced steps it took.
    static int run(int effect) {
        const unsigned long long per_step = reads_per_step();
        UCHAR* page = DD_Lock_Primary_Surface();
        const unsigned long long before = plat_test_tick_reads();
        const DWORD start = plat_test_peek_ticks();
        Screen_Transitions(effect, page, primary_lpitch);
        const unsigned long long reads = plat_test_tick_reads() - before;
        DD_Unlock_Primary_Surface();
        const int steps = static_cast<int>(reads / per_step);
        EXPECT_EQ(reads % per_step, 0u);
        EXPECT_GE(plat_test_peek_ticks() - start, 12u * steps);  // at least 12 ms a step
        return steps;
    }

    // The pixels of the front page that are not 0.
    static long unpainted() {
        int pitch = 0;
        const UCHAR* p = DD_Lock_Surface(lpddsprimary, &pitch);
        long count = 0;
        for (int y = 0; y < 480; ++y) count += 640 - std::count(p + y * pitch, p + y * pitch + 640, 0);
        DD_Unlock_Surface(lpddsprimary, nullptr);
        return count;
    }

    static void expect_display_shows_palette() {
        PALETTEENTRY shown[256];
        plat_palette_get_entries(lpddpal, 0, 256, shown);
        EXPECT_EQ(std::memcmp(shown, palette, sizeof shown), 0);
    }
};

TEST_F(Transitions, UnknownEffectsDoNothingAtOnce) {
    DD_Fill_Surface(lpddsprimary, 9);
    PALETTEENTRY before[256];
    Save_Palette(before);
    for (int effect : {9, -1, 100, -2147483647 - 1}) {
        SCOPED_TRACE(effect);
        EXPECT_EQ(run(effect), 0);
        EXPECT_EQ(unpainted(), 640L * 480);
        EXPECT_EQ(std::memcmp(before, palette, sizeof before), 0);
    }
    EXPECT_EQ(Screen_Transition(), 1);
}

TEST_F(Transitions, FadeToBlackTakes80StepsAndLeavesEntry0) {
    PALETTEENTRY before[256];
    Save_Palette(before);
    DD_Fill_Surface(lpddsprimary, 9);
    EXPECT_EQ(run(TRANSITION_FADE_BLACK), 80);
    // 80 steps of 3: from 242 up a component keeps its start less 240; below it is 0.
    auto faded = [](UCHAR c) { return static_cast<UCHAR>(c >= 242 ? c - 240 : 0); };
    for (int i = 1; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(palette[i].peRed, faded(before[i].peRed));
        EXPECT_EQ(palette[i].peGreen, faded(before[i].peGreen));
        EXPECT_EQ(palette[i].peBlue, faded(before[i].peBlue));
        EXPECT_EQ(palette[i].peFlags, before[i].peFlags);
    }
    EXPECT_EQ(palette[200].peRed, 15);
    EXPECT_EQ(palette[200].peGreen, 0);
    EXPECT_EQ(palette[200].peBlue, 0);
    EXPECT_EQ(std::memcmp(&palette[0], &before[0], sizeof(PALETTEENTRY)), 0);
    expect_display_shows_palette();
    EXPECT_EQ(unpainted(), 640L * 480);  // the page itself is not touched
}

TEST_F(Transitions, ColourFadesTake64StepsAndReachTheirColour) {
    struct ColourFade {
        int effect;
        UCHAR red, green, blue;
    };
    for (const ColourFade& f :
         {ColourFade{TRANSITION_FADE_WHITE, 255, 255, 255}, ColourFade{TRANSITION_FADE_BLUE, 0, 0, 255},
          ColourFade{TRANSITION_FADE_RED, 255, 0, 0}, ColourFade{TRANSITION_FADE_GREEN, 0, 255, 0}}) {
        SCOPED_TRACE(f.effect);
        start_palette();
        EXPECT_EQ(run(f.effect), 64);
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(palette[i].peRed, f.red) << i;
            EXPECT_EQ(palette[i].peGreen, f.green) << i;
            EXPECT_EQ(palette[i].peBlue, f.blue) << i;
            EXPECT_EQ(palette[i].peFlags, i == 200 ? 4 : i % 7) << i;
        }
        expect_display_shows_palette();
    }
}

TEST_F(Transitions, FadeStepsAreSmallEnoughToTakeAllTheirSteps) {
    // Starting from black, the fade to white rises 4 a step: 63 steps give 252, the 64th 255.
    // Starting from white, the blue fade takes red and green down 4 a step: 255 - 4 x 64 < 0.
    PALETTEENTRY black[256] = {};
    Set_Palette(black);
    EXPECT_EQ(run(TRANSITION_FADE_WHITE), 64);
    EXPECT_EQ(palette[17].peGreen, 255);
    EXPECT_EQ(run(TRANSITION_FADE_BLUE), 64);
    EXPECT_EQ(palette[17].peRed, 0);
    EXPECT_EQ(palette[17].peBlue, 255);
}

TEST_F(Transitions, WipesPaintTheWholePageInTheirSteps) {
    struct Wipe {
        int effect;
        int steps;
    };
    for (const Wipe& w :
         {Wipe{TRANSITION_WIPE_SIDES, 160}, Wipe{TRANSITION_WIPE_TOP_BOTTOM, 120}, Wipe{TRANSITION_WIPE_EDGES, 160}}) {
        SCOPED_TRACE(w.effect);
        DD_Fill_Surface(lpddsprimary, 9);
        PALETTEENTRY before[256];
        Save_Palette(before);
        EXPECT_EQ(run(w.effect), w.steps);
        EXPECT_EQ(unpainted(), 0);
        EXPECT_EQ(std::memcmp(before, palette, sizeof before), 0);
    }
}

// Other display sizes, odd ones included: the wipes paint every pixel of the page in W/2
// or H/2 halved (rounded up) steps, and nothing beyond it.
class SmallDisplay : public Transitions {
protected:
    void use_size(int w, int h) {
        screen_width = w;
        screen_height = h;
        max_clip_x = w - 1;
        max_clip_y = h - 1;
    }
    void TearDown() override {
        use_size(640, 480);
        Transitions::TearDown();
    }
};

TEST_F(SmallDisplay, DissolvePaintsThePixelsItsRandomNumbersNameOnAnyPage) {
    // Sizes other than 640 x 480 take the dissolve's general path; a pitch wider than the
    // page, and a spare row after it, must stay unpainted.
    struct Case {
        int w, h, pitch;
    };
    for (const Case& c : {Case{320, 200, 328}, Case{7, 5, 9}, Case{641, 3, 641}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", pitch " << c.pitch);
        use_size(c.w, c.h);
        std::vector<UCHAR> want(static_cast<size_t>(c.pitch) * (c.h + 1), 9);
        plat_srand(4321);
        for (long n = 0; n <= 4L * c.w * c.h; ++n) {
            const int r1 = plat_rand();
            const int r2 = plat_rand();
            want[(r1 % c.h) * c.pitch + r2 % c.w] = 0;
        }
        std::vector<UCHAR> page(want.size(), 9);
        plat_srand(4321);
        Screen_Transitions(TRANSITION_DISSOLVE, page.data(), c.pitch);
        EXPECT_TRUE(page == want);
    }
}

TEST_F(SmallDisplay, WipesCoverOddAndSmallPages) {
    struct Case {
        int effect, w, h, steps;
    };
    const Case cases[] = {
        {TRANSITION_WIPE_SIDES, 8, 6, 2},       {TRANSITION_WIPE_SIDES, 7, 5, 2},
        {TRANSITION_WIPE_SIDES, 10, 3, 3},      {TRANSITION_WIPE_TOP_BOTTOM, 5, 7, 2},
        {TRANSITION_WIPE_TOP_BOTTOM, 3, 10, 3}, {TRANSITION_WIPE_EDGES, 8, 6, 2},
        {TRANSITION_WIPE_EDGES, 11, 5, 3},      {TRANSITION_WIPE_EDGES, 4, 11, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.effect << " on " << c.w << " x " << c.h);
        use_size(c.w, c.h);
        std::vector<UCHAR> page(static_cast<size_t>(c.w) * (c.h + 1), 9);  // a spare row after
        const unsigned long long per_step = reads_per_step();
        const unsigned long long before = plat_test_tick_reads();
        Screen_Transitions(c.effect, page.data(), c.w);
        EXPECT_EQ(plat_test_tick_reads() - before, per_step * c.steps);
        EXPECT_EQ(std::count(page.begin(), page.end() - c.w, 0), c.w * c.h);
        EXPECT_EQ(std::count(page.end() - c.w, page.end(), 9), c.w);
    }
}

TEST_F(Transitions, DissolvePaintsThePixelsItsRandomNumbersName) {
    DD_Fill_Surface(lpddsprimary, 9);
    // The pixels hit: for each of 4 x W x H + 1 pixels, r1 then r2; column r2 % W, row r1 % H.
    plat_srand(1234);
    std::vector<bool> hit(640 * 480);
    for (long n = 0; n <= 4L * 640 * 480; ++n) {
        const int r1 = plat_rand();
        const int r2 = plat_rand();
        hit[(r1 % 480) * 640 + r2 % 640] = true;
    }
    plat_srand(1234);
    EXPECT_EQ(run(TRANSITION_DISSOLVE), 0);  // unpaced
    int pitch = 0;
    const UCHAR* p = DD_Lock_Surface(lpddsprimary, &pitch);
    long wrong = 0, kept = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool painted = p[y * pitch + x] == 0;
            wrong += painted != hit[y * 640 + x];
            kept += !painted;
        }
    DD_Unlock_Surface(lpddsprimary, nullptr);
    EXPECT_EQ(wrong, 0);
    // About one pixel in 55 is never hit.
    EXPECT_GT(kept, 640L * 480 / 70);
    EXPECT_LT(kept, 640L * 480 / 45);
}

TEST_F(Transitions, PaintingEffectsNeedALockedPage) {
    for (int effect : {TRANSITION_WIPE_SIDES, TRANSITION_WIPE_TOP_BOTTOM, TRANSITION_DISSOLVE, TRANSITION_WIPE_EDGES})
        Screen_Transitions(effect, nullptr, 640);  // a failed lock: nothing to paint, no crash
    EXPECT_EQ(unpainted(), 0);
}

// ---------------------------------------------------------------------------------------
// The game's screen fade: the effect on the front page, then both pages cleared and the
// palette put back.

TEST_F(Transitions, ScreenFadeoutClearsBothPagesAndPutsThePaletteBack) {
    for (int effect : {TRANSITION_FADE_BLACK, TRANSITION_DISSOLVE, TRANSITION_WIPE_EDGES}) {
        SCOPED_TRACE(effect);
        PALETTEENTRY before[256];
        Save_Palette(before);
        DD_Fill_Surface(lpddsprimary, 9);
        DD_Fill_Surface(lpddsback, 8);
        zorblets::screen_fadeout(effect);
        EXPECT_EQ(primary_buffer, nullptr);  // unlocked again
        EXPECT_EQ(unpainted(), 0);
        int pitch = 0;
        const UCHAR* back = DD_Lock_Surface(lpddsback, &pitch);
        long back_unpainted = 0;
        for (int y = 0; y < 480; ++y) back_unpainted += 640 - std::count(back + y * pitch, back + y * pitch + 640, 0);
        DD_Unlock_Surface(lpddsback, nullptr);
        EXPECT_EQ(back_unpainted, 0);
        EXPECT_EQ(std::memcmp(before, palette, sizeof before), 0);
        expect_display_shows_palette();
    }
}

}  // namespace
