// Shots, hits and points: shots against spiders with their scores, spider shots against the
// ship and base shots, the flight of spider shots, and every pair of actors.
#include <span>

#include "support/game_fixture.h"

namespace zorblets {
namespace {

// The actors with the records that loading gives them (plain coloured frames instead of
// pictures), and a game in progress at wave 5 with every actor free and the ship alive.
class Hits : public PlainActorsTest {
protected:
    Hits() : PlainActorsTest(Scope::actors_only) {}

    // A spider in the given state that neither changes direction nor fires for a long while.
    static cSpider& spider_at(int i, int state, int x, int y) {
        place(spider[i], state, x, y);
        spider[i].time_before_change_dir = 1000;
        spider[i].time_before_firing = 1000;
        return spider[i];
    }
    static cSpiderFire& spider_shot(int i, int owner, int x, int y, int xv = 0, int yv = 0) {
        place(spider_fire[i], 1, x, y, xv, yv);
        spider_fire[i].spider_fire_owner = owner;
        return spider_fire[i];
    }
    // The passes of a frame that concern spiders, in the frame's order.
    static void spider_passes() {
        check_for_spider_hit();
        move_draw_check_spiders();
        draw_spider_fire_and_check_ship_hit();
    }
    static int in_flight(std::span<cBaseFire> shots) {
        int n = 0;
        for (auto& f : shots) n += f.isAlive();
        return n;
    }
    static int in_flight(std::span<cSpiderFire> shots) {
        int n = 0;
        for (auto& f : shots) n += f.isAlive();
        return n;
    }
};

// --- Points ----------------------------------------------------------------------------

TEST_F(Hits, ShotsOnASpiderInOneFrameAllEndAndScoreAsTheSpiderStoodWhenHit) {
    struct Row {
        int state, shots;
        unsigned points;
    };
    // The first shot finds the spider flying or descending, every further one finds it dying.
    const Row rows[] = {{FLYING, 1, 200},    {FLYING, 2, 250},     {FLYING, 3, 300},
                        {DESCENDING, 1, 50}, {DESCENDING, 2, 100}, {DESCENDING, 3, 150}};
    for (const Row& row : rows) {
        for (auto& f : base_fire) f.reset();
        score = 1000;
        cSpider& s = spider_at(7, row.state, 200, 100);
        for (int i = 0; i < row.shots; ++i) place(base_fire[3 + 2 * i], 1, 204 + 4 * i, 104 + 2 * i);
        const int hit_copy = cSpiderHitSound::current_sound;
        check_for_spider_hit();
        EXPECT_EQ(score, 1000 + row.points) << row.state << " x" << row.shots;
        EXPECT_EQ(in_flight(base_fire), 0);
        EXPECT_EQ(s.the_BOB.state, DYING);
        EXPECT_EQ(s.the_BOB.curr_animation, 2);
        EXPECT_EQ(s.the_BOB.anim_count_max, 2);
        EXPECT_EQ(cSpiderHitSound::current_sound, (hit_copy + row.shots) % NUM_SPIDER_HIT_SOUNDS)
            << "one hit sound for every shot";
    }
}

TEST_F(Hits, ShotsThatMissScoreNothing) {
    spider_at(0, FLYING, 200, 100);
    // The box of a 32 x 32 spider is 24 x 24 from its top-left corner; a shot's is 6 x 12.
    place(base_fire[0], 1, 224, 100);
    place(base_fire[1], 1, 200, 124);
    place(base_fire[2], 1, 194, 100);
    place(base_fire[3], 1, 200, 88);
    check_for_spider_hit();
    EXPECT_EQ(score, 0u);
    EXPECT_EQ(in_flight(base_fire), 4);
    EXPECT_TRUE(spider[0].isFlying());
    place(base_fire[4], 1, 223, 123);
    check_for_spider_hit();
    EXPECT_EQ(score, 200u) << "one pixel of overlap is a hit";
}

TEST_F(Hits, ASpiderHitInOneFrameTakesNoHitsInTheNext) {
    cSpider& s = spider_at(0, FLYING, 200, 100);
    place(base_fire[0], 1, 204, 104);
    spider_passes();
    EXPECT_EQ(score, 200u);
    place(base_fire[1], 1, 204, 104);
    spider_shot(0, 5, 204, 104);
    check_for_spider_hit();
    EXPECT_EQ(score, 200u);
    EXPECT_TRUE(base_fire[1].isAlive()) << "shots fly through a dying spider";
    EXPECT_TRUE(spider_fire[0].isAlive());
    EXPECT_TRUE(s.isDying());
}

TEST_F(Hits, AFurtherShotOfAnotherSpiderIsConsumedTooWithoutPoints) {
    cSpider& s = spider_at(2, FLYING, 200, 100);
    place(base_fire[0], 1, 204, 104);
    spider_shot(4, 9, 206, 106);
    check_for_spider_hit();
    EXPECT_EQ(score, 200u);
    EXPECT_TRUE(base_fire[0].isDead());
    EXPECT_TRUE(spider_fire[4].isDead());
    EXPECT_TRUE(s.isDying());
}

TEST_F(Hits, AnotherSpidersShotKillsASpiderForNoPoints) {
    cSpider& s = spider_at(2, DESCENDING, 200, 100);
    spider_shot(0, 3, 204, 104);
    const int hit_copy = cSpiderHitSound::current_sound;
    check_for_spider_hit();
    EXPECT_EQ(score, 0u);
    EXPECT_TRUE(s.isDying());
    EXPECT_TRUE(spider_fire[0].isDead());
    EXPECT_EQ(cSpiderHitSound::current_sound, (hit_copy + 1) % NUM_SPIDER_HIT_SOUNDS);
}

TEST_F(Hits, ASpiderIsNeverHurtByItsOwnShots) {
    cSpider& s = spider_at(2, FLYING, 200, 100);
    spider_shot(0, 2, 204, 104);
    for (int frame = 0; frame < 3; ++frame) {
        check_for_spider_hit();
        EXPECT_TRUE(s.isFlying());
        EXPECT_TRUE(spider_fire[0].isAlive());
    }
}

TEST_F(Hits, NorByTheShotsOfAnEarlierSpiderInTheSameSlot) {
    // Spider 2 fires, then dies to a base shot; when it has gone, the slot is released again
    // and the new spider comes down over the old shot.
    cSpider& s = spider_at(2, FLYING, 200, 100);
    s.time_before_firing = 1;
    move_draw_check_spiders();
    ASSERT_EQ(spider_fire[0].getOwner(), 2);
    place(base_fire[0], 1, 204, 104);
    check_for_spider_hit();
    ASSERT_TRUE(s.isDying());
    for (int frame = 0; frame < 20 && s.isActive(); ++frame) move_draw_check_spiders();
    ASSERT_TRUE(s.isInactive());
    wave = 1500;  // every free slot's chance comes up
    cSpider::this_wave = 1;
    cSpider::allowed_onscreen = 20;
    spider[0].setFlying();
    spider[1].setFlying();
    create_new_spider();
    ASSERT_TRUE(s.isDescending());
    Set_Pos_BOB(s.get_pBOB(), spider_fire[0].getX() - 4, spider_fire[0].getY() - 4);
    check_for_spider_hit();
    EXPECT_TRUE(s.isDescending());
    EXPECT_TRUE(spider_fire[0].isAlive());
}

TEST_F(Hits, InADemoKillsStillScoreButMakeNoSound) {
    demo = DEMO_ON;
    spider_at(0, FLYING, 200, 100);
    place(base_fire[0], 1, 204, 104);
    const int hit_copy = cSpiderHitSound::current_sound;
    check_for_spider_hit();
    EXPECT_EQ(score, 200u);
    EXPECT_EQ(cSpiderHitSound::current_sound, hit_copy);
}

TEST_F(Hits, TheSpiderHitSoundPlaysTheNextCopyOutsideADemo) {
    const int copy = cSpiderHitSound::current_sound;
    play_spider_hit_sound();
    EXPECT_EQ(cSpiderHitSound::current_sound, (copy + 1) % NUM_SPIDER_HIT_SOUNDS);
    demo = DEMO_ON;
    play_spider_hit_sound();
    EXPECT_EQ(cSpiderHitSound::current_sound, (copy + 1) % NUM_SPIDER_HIT_SOUNDS);
}

// --- Spider shots against the ship and base shots --------------------------------------

TEST_F(Hits, ASpiderShotThatTouchesTheShipEndsAndHitsIt) {
    place(base_ship, 1, 300, 420);
    spider_shot(3, 0, 310, 410, 0, 2);
    draw_spider_fire_and_check_ship_hit();
    EXPECT_TRUE(spider_fire[3].isDead());
    EXPECT_EQ(base_ship.the_BOB.state, 2);
    EXPECT_EQ(player_lives, 2);
    EXPECT_EQ(back_pixel(315, 415), SPIDER_FIRE_COLOUR + 1) << "drawn once more, where it moved to";
}

TEST_F(Hits, InADemoASpiderShotThatTouchesTheShipEndsAndTheShipIsUnharmed) {
    demo = DEMO_ON;
    place(base_ship, 1, 300, 420);
    spider_shot(3, 0, 310, 410, 0, 2);
    draw_spider_fire_and_check_ship_hit();
    EXPECT_TRUE(spider_fire[3].isDead());
    EXPECT_EQ(base_ship.the_BOB.state, 1);
    EXPECT_EQ(player_lives, 3);
}

TEST_F(Hits, OnlyALiveShipIsHitBySpiderShots) {
    for (int ship_state : {0, 2}) {
        place(base_ship, ship_state, 300, 420);
        spider_shot(3, 0, 310, 410);
        draw_spider_fire_and_check_ship_hit();
        EXPECT_TRUE(spider_fire[3].isAlive()) << "ship state " << ship_state;
        EXPECT_EQ(player_lives, 3);
    }
}

TEST_F(Hits, OneSpiderShotEndsEveryBaseShotItMeetsEvenAfterHittingTheShip) {
    place(base_ship, 1, 300, 420);
    spider_shot(0, 0, 310, 410);
    place(base_fire[2], 1, 312, 412, 0, 3);
    place(base_fire[9], 1, 316, 414, 0, 3);
    place(base_fire[10], 1, 340, 412, 0, 3);  // out of reach
    draw_spider_fire_and_check_ship_hit();
    EXPECT_TRUE(spider_fire[0].isDead());
    EXPECT_TRUE(base_fire[2].isDead());
    EXPECT_TRUE(base_fire[9].isDead());
    EXPECT_TRUE(base_fire[10].isAlive());
    EXPECT_EQ(player_lives, 2);
    EXPECT_EQ(score, 0u) << "no points for shooting down a shot";
}

TEST_F(Hits, ShotsEndedDuringThePassStillCount) {
    spider_shot(0, 0, 100, 100);
    spider_shot(4, 0, 100, 470, 0, 5);  // leaves at the bottom in this pass
    place(base_fire[0], 1, 102, 102);   // ends the first
    draw_spider_fire_and_check_ship_hit();
    EXPECT_EQ(in_flight(spider_fire), 0);
    EXPECT_EQ(cSpiderFire::spider_fire_currently_alive, 2);
    draw_spider_fire_and_check_ship_hit();
    EXPECT_EQ(cSpiderFire::spider_fire_currently_alive, 0);
}

// --- Flight of spider shots -------------------------------------------------------------

TEST_F(Hits, ASpiderShotFallsFasterOncePerCycleOfItsFourFrames) {
    spider_shot(0, 0, 300, 100, 2, 0);
    struct Row {
        int x, y, yv, frame;
    };
    // Before each move: one more pixel a frame downward whenever frame 0 is on show.
    const Row rows[] = {{302, 101, 1, 1}, {304, 102, 1, 2}, {306, 103, 1, 3}, {308, 104, 1, 0}, {310, 106, 2, 1},
                        {312, 108, 2, 2}, {314, 110, 2, 3}, {316, 112, 2, 0}, {318, 115, 3, 1}};
    for (const Row& row : rows) {
        DD_Fill_Surface(lpddsback, 0);
        draw_spider_fire_and_check_ship_hit();
        const BOB_TYP& b = spider_fire[0].the_BOB;
        EXPECT_EQ(b.x, row.x);
        EXPECT_EQ(b.y, row.y);
        EXPECT_EQ(b.yv, row.yv);
        EXPECT_EQ(b.curr_frame, row.frame);
        EXPECT_EQ(back_pixel(row.x, row.y), SPIDER_FIRE_COLOUR + row.frame);
    }
}

TEST_F(Hits, ASpiderShotEndsAtTheSidesAndTheBottomWithoutBeingDrawn) {
    struct Row {
        int x, y, xv, yv, frame;
        bool in_flight;
    };
    // After the move: x < 0, x > 623 - |xv| or y > 471 - yv ends the flight.
    const Row rows[] = {
        {0, 100, -1, 0, 1, false},  {0, 100, 0, 0, 1, true},    {621, 100, 2, 0, 1, false}, {619, 100, 2, 0, 1, true},
        {623, 100, 0, 0, 1, true},  {624, 100, 0, 0, 1, false}, {619, 100, -2, 0, 1, true}, {300, 460, 0, 5, 1, true},
        {300, 462, 0, 5, 1, false}, {300, 455, 0, 7, 0, true},  {300, 456, 0, 7, 0, false}, {300, 471, 0, 0, 1, true},
    };
    for (const Row& row : rows) {
        DD_Fill_Surface(lpddsback, 0);
        spider_shot(0, 0, row.x, row.y, row.xv, row.yv);
        spider_fire[0].the_BOB.curr_frame = row.frame;
        draw_spider_fire_and_check_ship_hit();
        EXPECT_EQ(spider_fire[0].isAlive() != 0, row.in_flight) << row.x << "," << row.y;
        const int x = spider_fire[0].getX(), y = spider_fire[0].getY();
        if (x >= 0 && x < 640 && y < 480) {
            EXPECT_EQ(back_pixel(x, y) != 0, row.in_flight) << row.x << "," << row.y;
        }
    }
}

// --- Every pair of actors ---------------------------------------------------------------

TEST_F(Hits, EveryPairOfActorsMeetsAsTheTableSays) {
    // Spider shots are fired by spider 1; base and spider shots stand at the same place as
    // the spiders and the ship. One frame's spider passes run, in the frame's order.
    struct Row {
        const char* pair;
        int spiders[2];  // states of spiders 0 and 1
        int base_shots, spider_shots, ship;
        int spiders_after[2];
        int base_shots_after, spider_shots_after, ship_after;
        unsigned points;
    };
    const Row rows[] = {
        {"base shot x flying spider", {FLYING, 0}, 1, 0, 0, {DYING, 0}, 0, 0, 0, 200},
        {"base shot x descending spider", {DESCENDING, 0}, 1, 0, 0, {DYING, 0}, 0, 0, 0, 50},
        {"base shot x dying spider", {DYING, 0}, 1, 0, 0, {DYING, 0}, 1, 0, 0, 0},
        {"spider shot x another spider", {FLYING, 0}, 0, 1, 0, {DYING, 0}, 0, 0, 0, 0},
        {"spider shot x its own spider", {0, FLYING}, 0, 1, 0, {0, FLYING}, 0, 1, 0, 0},
        {"spider shot x ship", {0, 0}, 0, 1, 1, {0, 0}, 0, 0, 2, 0},
        {"spider shot x base shot", {0, 0}, 1, 1, 0, {0, 0}, 0, 0, 0, 0},
        {"flying spider x ship", {FLYING, 0}, 0, 0, 1, {INACTIVE, 0}, 0, 0, 2, 0},
        {"descending spider x ship", {DESCENDING, 0}, 0, 0, 1, {DESCENDING, 0}, 0, 0, 1, 0},
        {"dying spider x ship", {DYING, 0}, 0, 0, 1, {DYING, 0}, 0, 0, 1, 0},
        {"base shot x base shot", {0, 0}, 2, 0, 0, {0, 0}, 2, 0, 0, 0},
        {"spider shot x spider shot", {0, 0}, 0, 2, 0, {0, 0}, 0, 2, 0, 0},
        {"spider x spider", {FLYING, FLYING}, 0, 0, 0, {FLYING, FLYING}, 0, 0, 0, 0},
        {"descending x flying spider", {DESCENDING, FLYING}, 0, 0, 0, {DESCENDING, FLYING}, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        reset_all_objects();
        player_lives = 3;
        score = 0;
        place(base_ship, row.ship, 200, 300);
        for (int i = 0; i < 2; ++i) {
            spider_at(i, row.spiders[i], 200, 300);
            Set_Animation_BOB(spider[i].get_pBOB(), row.spiders[i] == DYING ? 2 : 1);
        }
        for (int i = 0; i < row.base_shots; ++i) place(base_fire[i], 1, 206 + i, 306);
        for (int i = 0; i < row.spider_shots; ++i) spider_shot(i, 1, 204 + i, 304);
        spider_passes();
        SCOPED_TRACE(row.pair);
        EXPECT_EQ(spider[0].the_BOB.state, row.spiders_after[0]);
        EXPECT_EQ(spider[1].the_BOB.state, row.spiders_after[1]);
        EXPECT_EQ(in_flight(base_fire), row.base_shots_after);
        EXPECT_EQ(in_flight(spider_fire), row.spider_shots_after);
        EXPECT_EQ(base_ship.the_BOB.state, row.ship_after);
        EXPECT_EQ(player_lives, row.ship_after == 2 ? 2 : 3);
        EXPECT_EQ(score, row.points);
    }
}

// --- Whole frames ----------------------------------------------------------------------

TEST_F(Hits, InPlayAVolleyShootsDownAHoveringSpider) {
    plat_test_use_injected_input();
    DInput_Init();
    DI_Init_Keyboard();
    DI_Init_Mouse();
    cBaseFire::master_base_fire.yv = 15;  // the launch speed, as loading leaves it
    cSpider::this_wave = 1000;            // the wave never ends...
    cSpider::allowed_onscreen = 0;        // ...and with one spider active releases none
    extra_life_val = next_extra_life_awarded = 10000;
    cSpider& s = spider_at(0, FLYING, 305, 200);
    // The left barrel's shot leaves from (319, 425) straight up, 15 pixels a frame at first.
    plat_test_key(DIK_SPACE, true);
    Game_Main(nullptr);
    plat_test_release_keys();
    int frame = 1;
    while (s.isFlying() && frame < 100) {
        Game_Main(nullptr);
        ++frame;
    }
    EXPECT_TRUE(s.isDying());
    EXPECT_EQ(frame, 16) << "rising 7 frames at 15, 8 at 12, then hitting at y 215";
    EXPECT_EQ(score, 200u);
    EXPECT_TRUE(base_fire[0].isDead()) << "the left shot was used up";
    EXPECT_TRUE(base_fire[1].isAlive()) << "the right shot passed beside the spider";
    release_input();
}

}  // namespace
}  // namespace zorblets
