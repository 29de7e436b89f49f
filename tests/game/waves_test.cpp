// Waves, lives and difficulty: the per-wave values, the start of a wave, the end of a wave
// after its last spider and its last shot, the end of the game in a wave that ends, and
// the Continue bookkeeping; the routines and whole frames of the game.
#include <cstdlib>

#include "support/game_fixture.h"

namespace zorblets {
namespace {

// The actors with the records that loading gives them (plain coloured frames instead of
// pictures), a backdrop of colour 5, injected input, and a game in progress at wave 5.
class Waves : public PlainActorsTest {
protected:
    Waves() : PlainActorsTest(Scope::whole_frames) {}

    static cSpiderFire& spider_shot(int i, int x, int y, int yv) {
        place(spider_fire[i], 1, x, y, 0, yv);
        spider_fire[i].spider_fire_owner = 0;
        return spider_fire[i];
    }
    // The first wave of a game (or demo), in play, with every spider released and gone.
    static void last_spider_gone(int first_wave = 1, int demo_flag = DEMO_OFF) {
        init_game();
        demo = demo_flag;
        wave = first_wave - 1;
        new_wave();
        cSpider::this_wave = 0;
    }
    // Frames of play until the state changes or the limit is reached; the number run.
    static int frames_until_state_changes(int limit) {
        int frames = 0;
        while (game_status == in_progress && frames < limit) {
            Game_Main(nullptr);
            ++frames;
        }
        return frames;
    }
};

// --- Per-wave values -------------------------------------------------------------------

TEST_F(Waves, EachWavesValuesFollowFromItsNumber) {
    struct Row {
        int wave, allowed, descend, spiders, max_speed, move_time, fire_time, extra_shot_speed;
    };
    // clang-format off
    const Row rows[] = {
        // w  allowed descend spiders speed move fire extra
        {1,   1,      0,      8,      0,    384, 368, 0},
        {2,   2,      1,      16,     1,    368, 336, 0},
        {3,   3,      1,      24,     1,    352, 304, 0},
        {7,   7,      2,      56,     3,    288, 176, 1},
        {8,   8,      3,      64,     4,    272, 144, 2},
        {12,  12,     3,      96,     6,    208, 40,  3},
        {16,  16,     3,      128,    8,    144, 40,  4},
        {23,  23,     3,      184,    8,    40,  40,  5},
    };
    // clang-format on
    for (const Row& row : rows) {
        cSpider::setWaveVariables(row.wave);
        cSpiderFire::setWaveVariables(row.wave);
        SCOPED_TRACE(row.wave);
        EXPECT_EQ(cSpider::allowed_onscreen, row.allowed);
        EXPECT_EQ(cSpider::descend_speed, row.descend);
        EXPECT_EQ(cSpider::this_wave, row.spiders);
        EXPECT_EQ(cSpider::max_speed, row.max_speed);
        EXPECT_EQ(cSpider::max_time_before_move, row.move_time);
        EXPECT_EQ(cSpider::max_time_before_fire, row.fire_time);
        EXPECT_EQ(cSpiderFire::additional_spider_fire_vertical_velocity, row.extra_shot_speed);
    }
}

TEST_F(Waves, AFreeSlotIsReleasedWhenItsDrawIsBelowTwiceTheWaveNumber) {
    for (const int w : {1, 2, 3, 7, 8, 12, 16, 23}) {
        for (const int draw : {0, 2 * w - 1, 2 * w, 2999}) {
            for (auto& s : spider) s.reset();
            wave = w;
            cSpider::setWaveVariables(w);
            plat_srand(seed_where(3000, [&](int v) { return v == draw; }));
            create_new_spider();
            EXPECT_EQ(spider[0].isDescending() != 0, draw < 2 * w) << "wave " << w << ", draw " << draw;
        }
    }
}

// --- Start of a wave -------------------------------------------------------------------

TEST_F(Waves, ANewWaveCountsUpAndSetsEverythingUp) {
    wave = 6;
    player_lives = 2;
    player_lives_disp = 5;
    end_of_wave_nigh = 7;
    cSpider::currently_alive = 4;
    game_status = start_new_wave;
    place(spider[3], FLYING, 100, 100);
    place(base_fire[1], 1, 100, 300);
    place(spider_fire[2], 1, 200, 300);
    base_ship.setDying();
    cSpiderFire::additional_spider_fire_vertical_velocity = 9;  // the last wave's, to be replaced
    const DWORD before = plat_test_peek_ticks();
    Game_Main(nullptr);
    EXPECT_EQ(wave, 7);
    EXPECT_EQ(cSpider::allowed_onscreen, 7);
    EXPECT_EQ(cSpider::this_wave, 56);
    EXPECT_EQ(cSpiderFire::additional_spider_fire_vertical_velocity, 7 / 4);
    EXPECT_EQ(player_lives, 2);
    EXPECT_EQ(player_lives_disp, 2);
    EXPECT_EQ(end_of_wave_nigh, 0);
    EXPECT_EQ(cSpider::currently_alive, 0);
    EXPECT_EQ(game_status, in_progress);
    EXPECT_TRUE(spider[3].isInactive());
    EXPECT_TRUE(base_fire[1].isDead());
    EXPECT_TRUE(spider_fire[2].isDead());
    EXPECT_EQ(base_ship.the_BOB.state, 1);
    EXPECT_GE(static_cast<DWORD>(plat_test_peek_ticks() - before), 600u) << "the banner stands for 600 ms";
    EXPECT_EQ(front_pixel(320, 205), 0) << "faded out and cleared";
}

// --- End of a wave ---------------------------------------------------------------------

TEST_F(Waves, AWaveEndsOnlyAfterItsShotsAreGoneAndThreeFramesLater) {
    // Spider shots are counted after the end-of-wave test of their frame, base shots before
    // it: the last spider shot holds the end one frame longer.
    enum Shot { none, base_shot, spider_shot_in_flight };
    struct Row {
        Shot shot;
        int frames_after_the_last_shot;
    };
    const Row rows[] = {{none, 3}, {base_shot, 3}, {spider_shot_in_flight, 4}};
    for (const Row& row : rows) {
        last_spider_gone();
        score = 1000;
        score_at_last_end_wave = 0;
        cBOB* shot = nullptr;
        if (row.shot == base_shot) {
            place(base_fire[5], 1, 50, 380, 0, -4);  // falling
            Set_Animation_BOB(base_fire[5].get_pBOB(), 1);
            shot = &base_fire[5];
        } else if (row.shot == spider_shot_in_flight) {
            shot = &spider_shot(3, 50, 380, 4);
            cSpiderFire::spider_fire_currently_alive = 1;  // as the last frame's pass counted it
        }
        int frame = 0, last_shot_gone = shot ? -1 : 0;
        while (game_status == in_progress && frame < 500) {
            Game_Main(nullptr);
            ++frame;
            if (last_shot_gone < 0 && shot->isDead()) last_shot_gone = frame;
            if (game_status == in_progress) {
                ASSERT_GE(end_of_wave_nigh, 1) << "no spider left: no new volleys from the first frame on";
                ASSERT_EQ(score, 1000u);
            }
            if (last_shot_gone < 0) {
                ASSERT_EQ(end_of_wave_nigh, 1) << "frame " << frame;
            }
        }
        SCOPED_TRACE(row.shot);
        ASSERT_GT(frame, 0);
        if (row.shot != none) {
            EXPECT_GT(last_shot_gone, 5) << "the shot was in flight for a while";
        }
        EXPECT_EQ(frame - last_shot_gone, row.frames_after_the_last_shot);
        EXPECT_EQ(game_status, start_new_wave);
        EXPECT_EQ(end_of_wave_nigh, 4);
        EXPECT_EQ(score, 1500u);
        EXPECT_EQ(score_at_last_end_wave, 1500u);
    }
}

TEST_F(Waves, NoEndWhileSpidersAreLeftToReleaseOrActive) {
    last_spider_gone();
    cSpider::this_wave = 1;
    cSpider::allowed_onscreen = 0;
    place(spider[0], DESCENDING, 100, 1);  // more than allowed: the end is not even tested
    for (int frame = 0; frame < 20; ++frame) Game_Main(nullptr);
    EXPECT_EQ(end_of_wave_nigh, 0);
    spider[0].setInactive();
    cSpider::allowed_onscreen = 1;
    wave = 0;  // no chance to release the last one
    for (int frame = 0; frame < 20; ++frame) Game_Main(nullptr);
    EXPECT_EQ(end_of_wave_nigh, 0);
    EXPECT_EQ(game_status, in_progress);
}

TEST_F(Waves, ADyingBaseHoldsTheEndOfTheWaveUntilItsDeathIsOver) {
    last_spider_gone();
    score = 0;
    ship_hit();
    ASSERT_EQ(player_lives, 2);
    int frame = 0;
    while (game_status == in_progress && frame < 200) {
        Game_Main(nullptr);
        ++frame;
        if (game_status == in_progress) {
            ASSERT_TRUE(base_ship.isDying()) << "frame " << frame;
        }
    }
    EXPECT_EQ(game_status, start_new_wave);
    EXPECT_EQ(base_ship.the_BOB.state, 0) << "the wave ended in the frame the death animation ended";
    EXPECT_GT(frame, 3);
    EXPECT_EQ(end_of_wave_nigh, frame + 1);
    EXPECT_EQ(score, 500u);
    Game_Main(nullptr);
    EXPECT_EQ(wave, 2);
    EXPECT_EQ(base_ship.the_BOB.state, 1) << "the next wave revives the base";
    EXPECT_EQ(player_lives, 2);
    EXPECT_EQ(player_lives_disp, 2);
}

TEST_F(Waves, TheLastLifeLostInAWaveThatThenEndsAndTheContinue) {
    last_spider_gone(3);
    score = 4000;
    score_at_last_end_wave = 2000;
    player_lives = 1;
    ship_hit();
    ASSERT_EQ(player_lives, 0);
    int frame = 0;
    while (base_ship.isDying() && frame < 200) {
        Game_Main(nullptr);
        ++frame;
    }
    // The wave has ended in the frame the base died: bonus and Continue score stand.
    EXPECT_EQ(game_status, in_progress);
    EXPECT_EQ(score, 4500u);
    EXPECT_EQ(score_at_last_end_wave, 4500u);
    Game_Main(nullptr);
    EXPECT_EQ(game_status, game_over);
    EXPECT_EQ(score, 4500u) << "the bonus is paid once";
    EXPECT_EQ(score_at_last_end_wave, 4500u);

    plat_test_key(DIK_C, true);
    Game_Main(nullptr);
    plat_test_release_keys();
    EXPECT_EQ(game_status, start_new_wave);
    Game_Main(nullptr);
    EXPECT_EQ(wave, 3) << "the game ended before the next wave was counted: the same wave again";
    EXPECT_EQ(score, 4500u) << "with its bonus";
    EXPECT_EQ(player_lives, 3);
    EXPECT_EQ(game_status, in_progress);
}

TEST_F(Waves, ADemoEndsAfterItsOneWaveWithNoBonus) {
    last_spider_gone(10, DEMO_ON);
    score = 3000;
    score_at_last_end_wave = 700;
    frames_until_state_changes(2000);
    EXPECT_EQ(game_status, start_title);
    EXPECT_EQ(demo, DEMO_OFF);
    EXPECT_EQ(score, 0u) << "a new game was prepared";
    EXPECT_EQ(wave, 0);
    EXPECT_EQ(score_at_last_end_wave, 700u);
}

TEST_F(Waves, SpaceEndingADemoInItsLastFramesGoesToTheTitleScreen) {
    last_spider_gone(10, DEMO_ON);
    end_of_wave_nigh = 3;  // one more frame and the demo's wave would end
    score_at_last_end_wave = 700;
    plat_test_key(DIK_SPACE, true);
    Game_Main(nullptr);
    plat_test_release_keys();
    EXPECT_EQ(game_status, start_title);
    EXPECT_EQ(score, 0u);
    EXPECT_EQ(score_at_last_end_wave, 700u);
}

// --- Continue bookkeeping --------------------------------------------------------------

TEST_F(Waves, TheContinueScoreIsTheScoreJustAfterTheLastWaveBonus) {
    last_spider_gone();
    score = 1234;
    score_at_last_end_wave = 0;
    frames_until_state_changes(100);
    EXPECT_EQ(score_at_last_end_wave, 1734u);
    Game_Main(nullptr);  // wave 2
    // Kills change the score, not the Continue score.
    place(spider[0], FLYING, 200, 100);
    place(base_fire[0], 1, 204, 104);
    check_for_spider_hit();
    EXPECT_EQ(score, 1934u);
    EXPECT_EQ(score_at_last_end_wave, 1734u);
}

TEST_F(Waves, AContinueBeforeAnyWaveWasCompletedRestoresTheEarlierGamesScore) {
    score_at_last_end_wave = 1500;  // left by an earlier game
    init_game();
    new_wave();
    score = 350;
    player_lives = 0;  // the last life is gone and the base is not dying
    Game_Main(nullptr);
    ASSERT_EQ(game_status, game_over);
    plat_test_key(DIK_C, true);
    Game_Main(nullptr);
    plat_test_release_keys();
    Game_Main(nullptr);
    EXPECT_EQ(wave, 1);
    EXPECT_EQ(score, 1500u);
}

// --- The first wave --------------------------------------------------------------------

TEST_F(Waves, InTheFirstWaveSpidersHangAtTheTopAndComeOnlyWhileAtMostOneIsActive) {
    plat_srand(3);
    init_game();
    new_wave();
    ASSERT_EQ(cSpider::this_wave, 8);
    for (int frame = 0; frame < 3000; ++frame) {
        const int before = active_spiders();
        Game_Main(nullptr);
        if (before > 1) {
            ASSERT_EQ(active_spiders(), before) << "frame " << frame;
        }
        for (auto& s : spider) {
            if (s.isActive()) {
                ASSERT_TRUE(s.isDescending());
                ASSERT_EQ(s.getY(), 1);
            }
        }
        ASSERT_EQ(cSpider::this_wave + active_spiders(), 8);
    }
    EXPECT_GE(active_spiders(), 2);
    for (auto& f : spider_fire) EXPECT_TRUE(f.isDead());
}

}  // namespace
}  // namespace zorblets
