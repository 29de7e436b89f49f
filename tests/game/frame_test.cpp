// One pass of the game: the frame's pacing and flip, the pause, the start of a game and
// the reset of the actors.
#include <cstdlib>
#include <cstring>
#include <set>

#include "support/game_fixture.h"

namespace zorblets {
namespace {

// Runs the game one pass at a time and checks the clock, the globals and single pixels afterwards.
// The backdrop is colour 5 with a 9 in its top left corner, and tests fill the surfaces with other
// colours first, so the colour found there tells whether a frame was drawn and flipped. Pacing is
// measured from start_clock_count, the frame's start, to the test clock's present reading. The
// later tests call init_game and reset_all_objects directly, after setting the globals to values a
// fresh start would not have.
class GameFrame : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A backdrop of colour 5 with a marker, standing in for the picture.
        ASSERT_NO_FATAL_FAILURE(make_plain_backdrop());
        backdrop.buffer[0] = 9;
        init_game();
        // Must follow init_game, which leaves the status at start_new_wave.
        game_status = in_progress;
        cSpider::this_wave = 1000;  // a wave that does not end under the test
    }
    void TearDown() override {
        Destroy_Bitmap(&backdrop);
        GameTest::TearDown();
    }
    // The pixel is copied out before the unlock, since the pointer is good only while the surface
    // is locked. Rows are primary_lpitch bytes apart, which need not be 640.
    static UCHAR front_pixel(int x, int y) {
        UCHAR* p = DD_Lock_Primary_Surface();
        const UCHAR v = p[y * primary_lpitch + x];
        DD_Unlock_Primary_Surface();
        return v;
    }
};

TEST_F(GameFrame, EachFrameShowsTheBackdropAndLastsTwentyMilliseconds) {
    for (int frame = 0; frame < 200; ++frame) {
        // Wiped before each pass, so the 9 and the 5 found below can only have come from this
        // frame's flip.
        DD_Fill_Surface(lpddsprimary, 0);
        EXPECT_EQ(Game_Main(nullptr), 0);
        const DWORD frame_start = start_clock_count;
        const DWORD now = plat_test_peek_ticks();
        ASSERT_GE(static_cast<DWORD>(now - frame_start), 20u) << "frame " << frame;
        ASSERT_LE(static_cast<DWORD>(now - frame_start), 23u) << "the wait spins no longer than needed";
        ASSERT_EQ(front_pixel(0, 0), 9) << "the frame was flipped to the screen";
        ASSERT_EQ(front_pixel(639, 479), 5);
    }
}

TEST_F(GameFrame, FramesKeepTheirPaceAcrossTheClockWrap) {
    // Starts 0x100 = 256 ticks before the 32-bit clock wraps. At 20 or more a frame the wrap falls
    // by about the thirteenth frame, well inside the thirty.
    plat_test_use_virtual_clock(0xFFFFFF00u, 1);
    DWORD previous_start = 0;
    for (int frame = 0; frame < 30; ++frame) {
        Game_Main(nullptr);
        if (frame > 0) {
            // Unsigned subtraction gives the right distance across the wrap: from 0xFFFFFFF8 to
            // 0x0000000C is 20.
            ASSERT_GE(static_cast<DWORD>(start_clock_count - previous_start), 20u);
            ASSERT_LE(static_cast<DWORD>(start_clock_count - previous_start), 30u);
        }
        previous_start = start_clock_count;
    }
}

TEST_F(GameFrame, APausedFrameNeitherDrawsNorFlipsButStillWaits) {
    Game_Main(nullptr);
    // Two different colours tell the faults apart: a flip would change the 3 on the front page,
    // and drawing the backdrop would put a 9 over the 4 on the back one.
    DD_Fill_Surface(lpddsprimary, 3);
    DD_Fill_Surface(lpddsback, 4);
    pause = PAUSE_ON;
    Game_Main(nullptr);
    EXPECT_GE(static_cast<DWORD>(plat_test_peek_ticks() - start_clock_count), 20u);
    EXPECT_EQ(front_pixel(0, 0), 3);
    UCHAR* b = DD_Lock_Back_Surface();
    EXPECT_EQ(b[0], 4) << "the backdrop was not drawn";
    DD_Unlock_Back_Surface();
}

TEST_F(GameFrame, UnknownStatesDoNothing) {
    game_status = 17;
    const DWORD before = plat_test_peek_ticks();
    EXPECT_EQ(Game_Main(nullptr), 0);
    EXPECT_EQ(game_status, 17);
    // Less than a frame's 20 ticks have gone by, so the pass returned without the usual wait.
    EXPECT_LT(static_cast<DWORD>(plat_test_peek_ticks() - before), 20u);
}

TEST_F(GameFrame, InitGameStartsAFreshGameAndKeepsTheTitleScreensChoices) {
    wave = 7;
    player_lives = 1;
    score = 12345;
    pause = PAUSE_ON;
    pause_press = PAUSE_PRESSED_YES;
    demo = DEMO_ON;
    initial_wave_selected = 6;
    extra_life_val = 20000;
    next_extra_life_awarded = 40000;
    score_at_last_end_wave = 999;
    std::strcpy(starting_level_description, "pro");
    // Filled with a colour other than 0, so that the black pixel checked below proves init_game
    // cleared the screen.
    DD_Fill_Surface(lpddsprimary, 8);
    DD_Fill_Surface(lpddsback, 8);
    init_game();
    EXPECT_EQ(wave, 0);
    EXPECT_EQ(player_lives, 3);
    EXPECT_EQ(score, 0u);
    EXPECT_EQ(pause, PAUSE_OFF);
    EXPECT_EQ(pause_press, PAUSE_PRESSED_NO);
    EXPECT_EQ(demo, DEMO_OFF);
    EXPECT_EQ(game_status, start_new_wave);
    EXPECT_EQ(initial_wave_selected, 6);
    EXPECT_EQ(extra_life_val, 20000u);
    EXPECT_EQ(next_extra_life_awarded, 40000u);
    EXPECT_EQ(score_at_last_end_wave, 999u);
    EXPECT_STREQ(starting_level_description, "pro");
    EXPECT_EQ(front_pixel(320, 240), 0);
    EXPECT_EQ(base_ship.the_BOB.state, 1);
    EXPECT_EQ(base_ship.getX(), 320);
    EXPECT_EQ(base_ship.getY(), 429);
    EXPECT_EQ(base_ship.base_fire2, 99);
}

TEST_F(GameFrame, ResetPutsEveryActorBackAndNeverRepeatsTheEndOfWaveMessage) {
    for (auto& f : base_fire) f.the_BOB.state = 1;
    for (auto& s : spider) s.the_BOB.state = 3;
    for (auto& f : spider_fire) f.the_BOB.state = 1;
    base_ship.the_BOB.state = 2;
    base_ship.dead_cycle_count = 12;
    base_ship.base_firing = 4;
    base_ship.ship_fire_move = -2;
    spider[3].the_BOB.curr_frame = 5;
    spider[3].the_BOB.curr_animation = 2;
    reset_all_objects();
    for (auto& f : base_fire) EXPECT_EQ(f.the_BOB.state, 0);
    for (auto& s : spider) EXPECT_EQ(s.the_BOB.state, 0);
    for (auto& f : spider_fire) EXPECT_EQ(f.the_BOB.state, 0);
    EXPECT_EQ(spider[3].the_BOB.curr_frame, 0);
    EXPECT_EQ(spider[3].the_BOB.curr_animation, 0);
    EXPECT_EQ(base_ship.the_BOB.state, 1);
    EXPECT_EQ(base_ship.dead_cycle_count, 0);
    EXPECT_EQ(base_ship.base_firing, 0);
    EXPECT_EQ(base_ship.ship_fire_move, 0);

    std::set<int> seen;
    // The message left by the reset above counts as the previous one, so the first pass of the
    // loop is checked too.
    int previous = wave_end_message;
    for (int i = 0; i < 2000; ++i) {
        reset_all_objects();
        ASSERT_NE(wave_end_message, previous);
        ASSERT_GE(wave_end_message, 0);
        ASSERT_LE(wave_end_message, 9);
        seen.insert(wave_end_message);
        previous = wave_end_message;
    }
    // Messages run from 0 to 9, so ten distinct values mean that avoiding a repeat shuts none of
    // them out for good. With 2000 resets, missing one by chance is next to impossible if the draw
    // is roughly even.
    EXPECT_EQ(seen.size(), 10u);
}

TEST(GameStart, TheFirstResetOfTheRunDiffersFromMessageZero) {
    wave_end_message = 0;  // as at program start
    // A fixed seed makes the draw the same on every run.
    plat_srand(12345);
    reset_all_objects();
    EXPECT_NE(wave_end_message, 0);
}

}  // namespace
}  // namespace zorblets
