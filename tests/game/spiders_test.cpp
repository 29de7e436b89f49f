// The spiders: release at the top, descent on the web and launch, flight with its bounces,
// firing, ramming and the last dying frame; the routines in frame order and whole frames.
#include <cstdlib>
#include <vector>

#include "support/game_fixture.h"

namespace zorblets {
namespace {

// The colour the game draws a web in.
constexpr int WEB = 180;

// The next n numbers of the generator after plat_srand(seed); the generator is seeded again, so
// the routine under test draws the same numbers.
std::vector<int> draws(unsigned seed, int n) {
    plat_srand(seed);
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(plat_rand());
    plat_srand(seed);
    return v;
}

// The actors with the records that loading gives them (plain coloured frames instead of
// pictures), a backdrop of colour 5, and a game in progress at wave 5.
class Spiders : public PlainActorsTest {
protected:
    Spiders() : PlainActorsTest(Scope::whole_frames) {}
};

// --- Release ---------------------------------------------------------------------------

TEST_F(Spiders, ReleasesIntoTheLowestFreeSlotsWithTheirDrawsInOrder) {
    // Every free slot's chance comes up at this wave: the releases follow the draws alone.
    wave = 1500;
    // A draw modulo 3000 must be below twice the wave number; at wave 1500 that limit is 3000, so
    // every draw passes. With 20 allowed, the two spiders left in this_wave are the only limit.
    cSpider::allowed_onscreen = 20;
    cSpider::this_wave = 2;
    place(spider[1], cSpider::SPIDER_FLYING, 300, 300);
    const std::vector<int> r = draws(7, 30);
    create_new_spider();

    // Slot 0: chance, x, web; slot 1 is busy; slot 2: chance, x, web; then one chance for
    // each of the 17 free slots left.
    EXPECT_EQ(spider[0].the_BOB.state, DESCENDING);
    // The start column runs from 33 to 606, as the remainder is 0 to 573.
    EXPECT_EQ(spider[0].getX(), 33 + r[1] % 574);
    EXPECT_EQ(spider[0].getY(), 1);
    // Web lengths run from 20 to 319.
    EXPECT_EQ(spider[0].max_web_length, r[2] % 300 + 20);
    EXPECT_EQ(spider[2].the_BOB.state, DESCENDING);
    // r[3] was this slot's chance, so its column comes from r[4]. The busy slot 1 took no draw at
    // all.
    EXPECT_EQ(spider[2].getX(), 33 + r[4] % 574);
    EXPECT_EQ(spider[2].max_web_length, r[5] % 300 + 20);
    for (int i = 3; i < NUM_SPIDERS; ++i) EXPECT_TRUE(spider[i].isInactive()) << i;
    EXPECT_EQ(cSpider::this_wave, 0);
    // Slots 0 and 2 used three draws each and slots 3 to 19 one each, 23 in all, so the next
    // number is r[23]. Had the loop ended at the last release, it would be r[6].
    EXPECT_EQ(plat_rand(), r[6 + 17]) << "one draw for every free slot, even with none left to release";
    EXPECT_EQ(cSpider::currently_alive, 1) << "counted before releasing";
}

TEST_F(Spiders, AReleasedSpiderHangsAtTheTopOnItsWebSequence) {
    wave = 1500;
    cSpider::this_wave = 1;
    // A leftover frame, to show that a release starts the sequence from its beginning.
    spider[0].the_BOB.curr_frame = 6;
    const int start_copy = cSpiderStartSound::current_sound;
    create_new_spider();
    const BOB_TYP& b = spider[0].the_BOB;
    EXPECT_EQ(b.curr_animation, 0);
    EXPECT_EQ(b.curr_frame, 1) << "advanced once, at the speed the record had";
    EXPECT_EQ(b.y, 1);
    EXPECT_EQ(b.anim_count_max, 5);
    EXPECT_GE(b.x, 33);
    EXPECT_LE(b.x, 606);
    EXPECT_GE(spider[0].max_web_length, 20);
    EXPECT_LE(spider[0].max_web_length, 319);
    // One step forward means that exactly one start sound was taken from the pool; the remainder
    // covers the wrap to member 0.
    EXPECT_EQ(cSpiderStartSound::current_sound, (start_copy + 1) % NUM_SPIDER_START_SOUNDS);
}

TEST_F(Spiders, ReleasesAreSilentInADemo) {
    demo = DEMO_ON;
    wave = 1500;
    cSpider::this_wave = 3;
    cSpider::allowed_onscreen = 20;
    const int start_copy = cSpiderStartSound::current_sound;
    create_new_spider();
    EXPECT_EQ(active_spiders(), 3);
    // An unmoved index shows that the pool was not even asked for a copy.
    EXPECT_EQ(cSpiderStartSound::current_sound, start_copy);
}

TEST_F(Spiders, NoReleaseWhileMoreThanTheAllowedNumberAreActive) {
    wave = 1500;
    cSpider::allowed_onscreen = 2;
    cSpider::this_wave = 10;
    // Descending, flying and dying spiders all count.
    place(spider[4], cSpider::SPIDER_DESCENDING, 100, 50);
    place(spider[5], cSpider::SPIDER_FLYING, 200, 50);
    place(spider[6], cSpider::SPIDER_DYING, 300, 50);
    // Since nothing may be drawn, the first number of the seed must still be waiting after the
    // call.
    const std::vector<int> r = draws(11, 1);
    create_new_spider();
    EXPECT_EQ(cSpider::currently_alive, 3);
    EXPECT_EQ(active_spiders(), 3);
    EXPECT_EQ(plat_rand(), r[0]) << "nothing drawn, not even the end-of-wave test ran";
    EXPECT_EQ(cSpider::this_wave, 10);
}

TEST_F(Spiders, WithExactlyTheAllowedNumberActiveOneFrameMayReleaseSeveral) {
    wave = 1500;
    cSpider::allowed_onscreen = 2;
    cSpider::this_wave = 10;
    place(spider[4], cSpider::SPIDER_DESCENDING, 100, 50);
    place(spider[5], cSpider::SPIDER_FLYING, 200, 50);
    create_new_spider();
    // Two active is not more than two allowed, so the call goes ahead, and the limit is not tested
    // again between slots: all ten left in the wave come out at once.
    EXPECT_EQ(active_spiders(), 2 + 10) << "the count is not updated while releasing";
    EXPECT_EQ(cSpider::this_wave, 0);
    create_new_spider();
    // The next call counts again and finds all twelve, which now holds back further releases.
    EXPECT_EQ(cSpider::currently_alive, 12);
}

TEST_F(Spiders, NoReleaseWhileTheWaveHasNoneLeft) {
    wave = 1500;
    cSpider::this_wave = 0;
    place(spider[0], cSpider::SPIDER_FLYING, 200, 50);
    for (int frame = 0; frame < 50; ++frame) create_new_spider();
    EXPECT_EQ(active_spiders(), 1);
}

TEST_F(Spiders, TheChanceOfARelease) {
    // Slot 0's first draw decides: a release when it is below twice the wave number.
    struct Row {
        int wave;
        int draw;
        bool released;
    };
    // The rows sit on both sides of the limit: at wave 5 it is 10, so a draw of 9 releases and 10
    // does not; at wave 23 it is 46.
    const Row rows[] = {{1, 0, true},   {1, 1, true},   {1, 2, false},   {5, 9, true},
                        {5, 10, false}, {23, 45, true}, {23, 46, false}, {23, 2999, false}};
    for (const Row& row : rows) {
        // Slot 0 must be free again, as a busy slot takes no draw and the chosen number would go
        // to another one.
        for (auto& s : spider) s.reset();
        wave = row.wave;
        cSpider::this_wave = 1;
        cSpider::allowed_onscreen = 20;
        // Looks for a seed whose first draw, taken modulo 3000, is the row's number.
        plat_srand(seed_where(3000, [&](int v) { return v == row.draw; }));
        create_new_spider();
        // Just slot 0 is checked: the later slots make draws of their own and may release the
        // spider when slot 0 does not.
        EXPECT_EQ(spider[0].isDescending() != 0, row.released) << "wave " << row.wave << ", draw " << row.draw;
    }
}

// --- Descent and web -------------------------------------------------------------------

TEST_F(Spiders, TheWebGrowsFromTheTopAndTheSpiderLetsGoAtItsEnd) {
    cSpider& s = spider[3];
    place(s, cSpider::SPIDER_DESCENDING, 100, 1);
    s.max_web_length = 7;
    cSpider::descend_speed = 3;
    // The web reaches down to the spider's row before this frame's descent.
    struct Row {
        int web_bottom, y_after, state_after;
    };
    // From row 1 at speed 3: the web is drawn to 1 and the spider goes to 4, then to 4 and on to
    // 7. In the third call it has reached its web length of 7, so it lets go and stays on that
    // row.
    const Row rows[] = {{1, 4, DESCENDING}, {4, 7, DESCENDING}, {7, 7, FLYING}};
    for (const Row& row : rows) {
        // Cleared each time, so that the pixels checked belong to this call's web and not to an
        // earlier, shorter one.
        DD_Fill_Surface(lpddsback, 0);
        check_descending_spiders_and_draw_webs();
        // The web hangs one pixel wide at the spider's x plus 15; the columns on both sides must
        // stay empty.
        for (int y = 0; y <= row.web_bottom; ++y) ASSERT_EQ(back_pixel(115, y), WEB) << "row " << y;
        EXPECT_EQ(back_pixel(115, row.web_bottom + 1), 0);
        EXPECT_EQ(back_pixel(114, 0), 0);
        EXPECT_EQ(back_pixel(116, 0), 0);
        EXPECT_EQ(s.getY(), row.y_after);
        EXPECT_EQ(s.the_BOB.state, row.state_after);
    }
    DD_Fill_Surface(lpddsback, 0);
    check_descending_spiders_and_draw_webs();
    EXPECT_EQ(back_pixel(115, 0), 0) << "a flying spider has no web";
}

TEST_F(Spiders, LettingGoDrawsTheIntervalsAndTheVelocityInOrder) {
    cSpider::max_speed = 4;
    cSpider::max_time_before_move = 300;
    cSpider::max_time_before_fire = 200;
    // Draws: interval, hover test, then vertical before horizontal, then the firing interval.
    int hovered = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        cSpider& s = spider[0];
        // The spider already stands at its web's end, so one call lets it go. The old velocity of
        // 9 lies outside the drawn range of -4 to 4 and would show if it were kept.
        place(s, cSpider::SPIDER_DESCENDING, 200, 30, 9, 9);
        s.max_web_length = 30;
        const std::vector<int> r = draws(seed, 5);
        const int launch_copy = cSpiderLaunchSound::current_sound;
        check_descending_spiders_and_draw_webs();
        ASSERT_TRUE(s.isFlying());
        EXPECT_EQ(s.the_BOB.curr_animation, 1);
        EXPECT_EQ(s.the_BOB.anim_count_max, 2);
        EXPECT_EQ(s.time_before_change_dir, r[0] % 300 + 1);
        // Remainders 3 and 4 make it hover, two cases in five. Hovering draws no velocity, so the
        // firing interval then comes from the third draw instead of the fifth.
        if (r[1] % 5 > 2) {
            ++hovered;
            EXPECT_EQ(s.getXV(), 0) << "hovers";
            EXPECT_EQ(s.getYV(), 0);
            EXPECT_EQ(s.time_before_firing, r[2] % 200 + 1);
        } else {
            // A top speed of 4 gives 2 * 4 + 1 = 9 values, from -4 to 4 with 0 among them.
            EXPECT_EQ(s.getYV(), r[2] % 9 - 4);
            EXPECT_EQ(s.getXV(), r[3] % 9 - 4);
            EXPECT_EQ(s.time_before_firing, r[4] % 200 + 1);
        }
        EXPECT_EQ(cSpiderLaunchSound::current_sound, (launch_copy + 1) % NUM_SPIDER_LAUNCH_SOUNDS);
    }
    // Both branches must have occurred among the twelve seeds, otherwise half of the checks above
    // would not have run.
    EXPECT_GT(hovered, 0);
    EXPECT_LT(hovered, 12);
}

TEST_F(Spiders, WithNoDescentSpeedASpiderHangsOnItsTwoPixelWebForever) {
    // Wave 1 sets a descent speed of zero, so the spider never gets from row 1 to its web length
    // of 20. As firing belongs to flight, it never shoots either.
    cSpider::setWaveVariables(1);
    place(spider[0], cSpider::SPIDER_DESCENDING, 300, 1);
    spider[0].max_web_length = 20;
    for (int frame = 0; frame < 1000; ++frame) {
        DD_Fill_Surface(lpddsback, 0);
        check_descending_spiders_and_draw_webs();
        move_draw_check_spiders();
    }
    EXPECT_TRUE(spider[0].isDescending());
    EXPECT_EQ(spider[0].getY(), 1);
    EXPECT_EQ(back_pixel(315, 0), WEB);
    for (auto& f : spider_fire) EXPECT_TRUE(f.isDead());
}

// --- Flight ----------------------------------------------------------------------------

TEST_F(Spiders, AFlyingSpiderBouncesOffTheEdgesOfItsFlightArea) {
    struct Row {
        int x, y, xv, yv;
        int x_after, y_after, xv_after, yv_after;
    };
    // The area is x 0 to 607 and y 0 to 410, both ends included. A step beyond an edge is cut back
    // to it and that axis's speed reversed: 605 + 4 = 609 becomes 607 with -4. Landing exactly on
    // the edge is no bounce, and each axis is handled on its own.
    const Row rows[] = {
        {300, 200, 5, -3, 305, 197, 5, -3},  // inside: straight on
        {605, 200, 4, 0, 607, 200, -4, 0},   // right edge
        {606, 200, 1, 0, 607, 200, 1, 0},    // reaching 607 is still inside
        {2, 200, -4, 0, 0, 200, 4, 0},       // left edge
        {0, 200, 0, 0, 0, 200, 0, 0},        // hovering at the edge
        {300, 408, 0, 5, 300, 410, 0, -5},   // bottom of the area
        {300, 3, 0, -5, 300, 0, 0, 5},       // top
        {604, 2, 8, -8, 607, 0, -8, 8},      // a corner
        {1, 409, -8, 8, 0, 410, 8, -8},      // the other corner
    };
    for (const Row& row : rows) {
        cSpider& s = flyer(0, row.x, row.y, row.xv, row.yv);
        s.checkChangeDir();
        EXPECT_EQ(s.getX(), row.x_after) << row.x << "," << row.y;
        EXPECT_EQ(s.getY(), row.y_after) << row.x << "," << row.y;
        EXPECT_EQ(s.getXV(), row.xv_after) << row.x << "," << row.y;
        EXPECT_EQ(s.getYV(), row.yv_after) << row.x << "," << row.y;
        // The count is the same in every row: a bounce does not start a new interval.
        EXPECT_EQ(s.time_before_change_dir, 999);
    }
}

TEST_F(Spiders, ASpiderKeepsToItsFlightAreaWhateverItsSpeed) {
    cSpider::setWaveVariables(23);
    plat_srand(5);
    for (int i = 0; i < 8; ++i) {
        cSpider& s = flyer(i, 40 + 70 * i, 200);
        // With one frame left, each spider draws a velocity at its first step instead of hovering
        // where it was placed.
        s.time_before_change_dir = 1;
    }
    for (int frame = 0; frame < 3000; ++frame) {
        for (int i = 0; i < 8; ++i) {
            spider[i].checkChangeDir();
            // Checked after every single step, since a spider outside for one frame could be back
            // by the end.
            ASSERT_GE(spider[i].getX(), 0);
            ASSERT_LE(spider[i].getX(), 607);
            ASSERT_GE(spider[i].getY(), 0);
            ASSERT_LE(spider[i].getY(), 410);
        }
    }
}

TEST_F(Spiders, WhenTheIntervalRunsOutTheNewVelocityMovesTheSpiderAtOnce) {
    cSpider::max_speed = 3;
    cSpider::max_time_before_move = 50;
    int hovered = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // The old velocity of 7 is outside the range for top speed 3, so a step made with it
        // before the new draw would show in the position.
        cSpider& s = flyer(2, 300, 200, 7, 7);
        s.time_before_change_dir = 1;
        const std::vector<int> r = draws(seed, 4);
        s.checkChangeDir();
        const bool hover = r[1] % 5 > 2;
        hovered += hover;
        // Seven values, -3 to 3, vertical drawn first. A hovering spider leaves r[2] and r[3]
        // undrawn.
        const int yv = hover ? 0 : r[2] % 7 - 3;
        const int xv = hover ? 0 : r[3] % 7 - 3;
        EXPECT_EQ(s.time_before_change_dir, r[0] % 50 + 1);
        EXPECT_EQ(s.getXV(), xv);
        EXPECT_EQ(s.getYV(), yv);
        EXPECT_EQ(s.getX(), 300 + xv);
        EXPECT_EQ(s.getY(), 200 + yv);
    }
    EXPECT_GT(hovered, 0);
    EXPECT_LT(hovered, 20);
}

TEST_F(Spiders, WithNoFlightSpeedFlyingSpidersHover) {
    cSpider::setWaveVariables(1);
    cSpider& s = flyer(0, 100, 100);
    // Makes the first step draw a velocity. At top speed zero the range has one value, so each
    // draw gives 0 whether it hovers or not.
    s.time_before_change_dir = 1;
    for (int frame = 0; frame < 2000; ++frame) s.checkChangeDir();
    EXPECT_EQ(s.getX(), 100);
    EXPECT_EQ(s.getY(), 100);
}

// --- Firing ----------------------------------------------------------------------------

TEST_F(Spiders, FireNowCountsDownToZero) {
    spider[0].time_before_firing = 3;
    EXPECT_FALSE(spider[0].fireNow());
    EXPECT_FALSE(spider[0].fireNow());
    EXPECT_TRUE(spider[0].fireNow());
    // fireNow leaves the count at zero; the caller has to set the next interval, as the firing
    // tests below check.
    EXPECT_EQ(spider[0].time_before_firing, 0);
}

TEST_F(Spiders, ASpiderFiresIntoTheFirstFreeSlotFromWhereItsFlightTookIt) {
    // Neither the extra speed nor the sum may be 1, the value a sprite call returns: a
    // miscompiled launch once added that return value instead of the extra speed.
    cSpiderFire::additional_spider_fire_vertical_velocity = 6;
    cSpider::max_time_before_fire = 90;
    // Occupies the first slot, so the shot must go to slot 1.
    place(spider_fire[0], 1, 10, 10);
    cSpider& s = flyer(4, 200, 100, 7, -2);
    s.time_before_firing = 1;
    const std::vector<int> r = draws(3, 1);
    const int fire_copy = cSpiderFireSound::current_sound;
    move_draw_check_spiders();
    const cSpiderFire& f = spider_fire[1];
    EXPECT_EQ(f.the_BOB.state, 1);
    // The flight step comes first, 200 + 7 = 207 and 100 - 2 = 98; the shot then starts 8 to the
    // right and 16 below that point.
    EXPECT_EQ(f.getX(), 207 + 8);
    EXPECT_EQ(f.getY(), 98 + 16);
    // Half of 7 in whole numbers.
    EXPECT_EQ(f.getXV(), 3);
    EXPECT_EQ(f.getYV(), -2 + 6) << "the spider's own downward speed plus the extra";
    EXPECT_EQ(f.getOwner(), 4);
    // The first draw after the seed, so launching the shot takes none itself.
    EXPECT_EQ(s.time_before_firing, r[0] % 90 + 1);
    EXPECT_EQ(cSpiderFireSound::current_sound, (fire_copy + 1) % NUM_SPIDER_FIRE_SOUNDS);
    EXPECT_TRUE(spider_fire[2].isDead());
}

TEST_F(Spiders, AShotTakesHalfTheSpidersSpeedAcrossAndNeverRises) {
    struct Row {
        int xv, yv, extra;
        int shot_xv, shot_yv;
    };
    // Halving cuts toward zero: -5 gives -2 and -1 gives 0. Downward speed is the spider's plus
    // the extra; if that sum is negative, the extra alone is used. So -4 with 2 gives 2, not 0,
    // while -2 with 2 gives exactly 0 and stays.
    const Row rows[] = {
        {5, 3, 0, 2, 3}, {-5, -3, 0, -2, 0}, {-3, -1, 2, -1, 1}, {3, -4, 2, 1, 2},
        {0, 0, 5, 0, 5}, {-1, 0, 0, 0, 0},   {8, 8, 5, 4, 13},   {7, -2, 2, 3, 0},
    };
    for (const Row& row : rows) {
        cSpiderFire::additional_spider_fire_vertical_velocity = row.extra;
        spider_fire[0].startFire(300, 200, row.xv, row.yv, 6);
        EXPECT_EQ(spider_fire[0].getXV(), row.shot_xv) << row.xv << "," << row.yv << "," << row.extra;
        EXPECT_EQ(spider_fire[0].getYV(), row.shot_yv) << row.xv << "," << row.yv << "," << row.extra;
        EXPECT_EQ(spider_fire[0].getX(), 308);
        EXPECT_EQ(spider_fire[0].getY(), 216);
    }
}

TEST_F(Spiders, WithEverySlotBusyASpiderFiresNothingAndWaitsAgain) {
    for (int i = 0; i < NUM_SPIDER_FIRE; ++i) {
        // Each shot gets its own column and an owner other than the firing spider, so a slot that
        // was overwritten would show in either value.
        place(spider_fire[i], 1, 20 * i, 10, 0, 0);
        spider_fire[i].spider_fire_owner = 7;
    }
    cSpider::max_time_before_fire = 60;
    cSpider& s = flyer(0, 200, 100);
    s.time_before_firing = 1;
    const std::vector<int> r = draws(9, 1);
    const int fire_copy = cSpiderFireSound::current_sound;
    move_draw_check_spiders();
    for (int i = 0; i < NUM_SPIDER_FIRE; ++i) {
        EXPECT_EQ(spider_fire[i].getX(), 20 * i) << "no slot taken over";
        EXPECT_EQ(spider_fire[i].getOwner(), 7);
    }
    // The interval is drawn again even without a shot, so the spider waits a full turn and does
    // not try in every frame.
    EXPECT_EQ(s.time_before_firing, r[0] % 60 + 1);
    EXPECT_EQ(cSpiderFireSound::current_sound, fire_copy) << "no shot, no sound";
}

TEST_F(Spiders, SpidersFireSilentlyInADemo) {
    demo = DEMO_ON;
    cSpider& s = flyer(0, 200, 100);
    s.time_before_firing = 1;
    const int fire_copy = cSpiderFireSound::current_sound;
    move_draw_check_spiders();
    EXPECT_EQ(spider_fire[0].the_BOB.state, 1);
    EXPECT_EQ(cSpiderFireSound::current_sound, fire_copy);
}

TEST_F(Spiders, DescendingAndDyingSpidersNeitherMoveNorFire) {
    place(spider[0], cSpider::SPIDER_DESCENDING, 100, 50, 3, 3);
    // With one frame left both spiders would fire in this call if their counts ran, and a speed of
    // 3 would show any movement.
    spider[0].time_before_firing = 1;
    place(spider[1], cSpider::SPIDER_DYING, 200, 50, 3, 3);
    Set_Animation_BOB(spider[1].get_pBOB(), 2);
    spider[1].time_before_firing = 1;
    move_draw_check_spiders();
    EXPECT_EQ(spider[0].getX(), 100);
    EXPECT_EQ(spider[1].getX(), 200);
    for (auto& f : spider_fire) EXPECT_TRUE(f.isDead());
}

// --- Ramming ---------------------------------------------------------------------------

TEST_F(Spiders, AFlyingSpiderThatRamsTheShipVanishesAndTheShipIsHit) {
    place(base_ship, 1, 320, 400);
    cSpider& s = flyer(0, 330, 390, 2, 0);
    const int hit_copy = cSpiderHitSound::current_sound;
    move_draw_check_spiders();
    EXPECT_TRUE(s.isInactive()) << "at once, with no dying sequence";
    // Ramming earns no points.
    EXPECT_EQ(score, 0u);
    EXPECT_EQ(cSpiderHitSound::current_sound, (hit_copy + 1) % NUM_SPIDER_HIT_SOUNDS);
    EXPECT_EQ(base_ship.the_BOB.state, 2) << "dying";
    EXPECT_EQ(player_lives, 2);
    EXPECT_EQ(back_pixel(340, 400), 0) << "the rammed spider is not drawn";
    // 330 + 2: the collision frees the slot, but the rest of this frame's work for the spider goes
    // on.
    EXPECT_EQ(s.getX(), 332) << "its flight step still runs";
}

TEST_F(Spiders, ARammingSpiderStillFiresIfItsTimeHasCome) {
    place(base_ship, 1, 320, 400);
    cSpider& s = flyer(0, 330, 390);
    s.time_before_firing = 1;
    move_draw_check_spiders();
    EXPECT_TRUE(s.isInactive());
    EXPECT_EQ(spider_fire[0].the_BOB.state, 1);
    EXPECT_EQ(spider_fire[0].getX(), 338);
    // The usual offsets of 8 and 16 from where it rammed the ship. Firing is still decided after
    // the collision, in the same call.
    EXPECT_EQ(spider_fire[0].getY(), 406);
}

TEST_F(Spiders, InADemoARammingSpiderVanishesSilentlyAndTheShipIsUnharmed) {
    demo = DEMO_ON;
    place(base_ship, 1, 320, 400);
    cSpider& s = flyer(0, 330, 390);
    const int hit_copy = cSpiderHitSound::current_sound;
    move_draw_check_spiders();
    EXPECT_TRUE(s.isInactive());
    EXPECT_EQ(base_ship.the_BOB.state, 1);
    EXPECT_EQ(player_lives, 3);
    EXPECT_EQ(cSpiderHitSound::current_sound, hit_copy);
}

TEST_F(Spiders, OnlyALiveShipCanBeRammed) {
    // 0 is a ship out of play and 2 a dying one; state 1 is the one that can be hit. The spider is
    // placed anew each time.
    for (int ship_state : {0, 2}) {
        place(base_ship, ship_state, 320, 400);
        cSpider& s = flyer(0, 330, 390);
        move_draw_check_spiders();
        EXPECT_TRUE(s.isFlying()) << "ship state " << ship_state;
        EXPECT_EQ(player_lives, 3);
    }
}

// --- Drawing ---------------------------------------------------------------------------

TEST_F(Spiders, ADyingSpiderShowsItsLastFrameOnceAndIsFreeTheFrameAfter) {
    cSpider& s = flyer(0, 100, 100);
    // A frame index left from flight. Starting the dying animation does not change it, so it is
    // shown until the first advance.
    s.the_BOB.curr_frame = 5;
    s.setDying();
    Set_Animation_BOB(s.get_pBOB(), 2);
    Set_Anim_Speed_BOB(s.get_pBOB(), 2);
    s.the_BOB.anim_counter = 0;
    // At speed 2 each dying frame shows for two frames, from the sequence's second entry.
    const int shown[] = {5, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13};
    for (int frame : shown) {
        ASSERT_TRUE(s.isDying());
        DD_Fill_Surface(lpddsback, 0);
        move_draw_check_spiders();
        // Each frame is filled with its own colour, SPIDER_COLOUR plus its index, so one pixel
        // tells which frame was drawn.
        EXPECT_EQ(back_pixel(110, 110), SPIDER_COLOUR + frame);
        EXPECT_EQ(s.getX(), 100) << "a dying spider does not move";
    }
    EXPECT_TRUE(s.isInactive());
    DD_Fill_Surface(lpddsback, 0);
    move_draw_check_spiders();
    EXPECT_EQ(back_pixel(110, 110), 0);
}

TEST_F(Spiders, ActiveSpidersAreAnimatedAndDrawnWhereTheyStand) {
    place(spider[0], cSpider::SPIDER_DESCENDING, 50, 60);
    Set_Anim_Speed_BOB(spider[0].get_pBOB(), 5);
    flyer(1, 300, 200, 4, 0);
    move_draw_check_spiders();
    EXPECT_EQ(back_pixel(50, 60), SPIDER_COLOUR + 0) << "speed 5: the frame holds";
    // Offset 30 in both directions is the last pixel that shows; offset 31 stays empty.
    EXPECT_EQ(back_pixel(80, 90), SPIDER_COLOUR + 0);
    EXPECT_EQ(back_pixel(81, 91), 0) << "the frame's last row and column do not show";
    EXPECT_EQ(back_pixel(304, 200), SPIDER_COLOUR + 0) << "drawn after its flight step";
    EXPECT_EQ(back_pixel(303, 200), 0);
}

// --- Whole frames ----------------------------------------------------------------------

TEST_F(Spiders, InPlayASpiderComesDownItsWebLetsGoAndFlies) {
    plat_srand(1234);
    wave = 2;
    new_wave();  // wave 3: one pixel a frame down the web
    ASSERT_EQ(game_status, in_progress);
    int frames = 0;
    // At wave 3 each free slot releases with 6 chances in 3000 per frame, so a spider is expected
    // long before the limit, which just keeps a failure from looping forever.
    while (active_spiders() == 0 && frames < 5000) {
        Game_Main(nullptr);
        ++frames;
    }
    ASSERT_LT(frames, 5000);
    int i = 0;
    while (!spider[i].isDescending()) ++i;
    cSpider& s = spider[i];
    // The release and the descent run in this order within one frame, so the row is already 1 + 1.
    EXPECT_EQ(s.getY(), 2) << "released at 1, and one pixel down in the same frame";
    const int x = s.getX();
    const int web_end = s.max_web_length;
    Game_Main(nullptr);
    // The web is drawn down to row 2 before the spider moves to row 3, so the two meet without a
    // gap.
    for (int y = 0; y <= 2; ++y) EXPECT_EQ(front_pixel(x + 15, y), WEB) << "row " << y;
    EXPECT_EQ(front_pixel(x + 15, 3), SPIDER_COLOUR + 1) << "the spider stands over its web";
    // The longest web is 319 pixels, and at one pixel a frame the descent ends well within 400
    // frames.
    int guard = 0;
    while (s.isDescending() && guard++ < 400) Game_Main(nullptr);
    ASSERT_TRUE(s.isFlying()) << "state " << s.the_BOB.state;
    // Landing and the first flight step fall in the same frame, so the row may already differ by
    // the vertical speed drawn.
    EXPECT_NEAR(s.getY(), web_end, 1) << "let go at the end of its web, then one flight step";
}

}  // namespace
}  // namespace zorblets
