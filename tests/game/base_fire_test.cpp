// The player's shots: the flight under gravity, the end of a flight, and a falling shot
// landing on the cannon.
#include <algorithm>

#include "support/game_fixture.h"

namespace zorblets {
namespace {

// A game in progress in a wave that neither releases spiders nor ends, with injected input
// and a silent sound table that records what plays.
class BaseFireFlight : public LoadedShipTest {
protected:
    // One frame's passes up to the base fire, in the frame's order, without input.
    static void base_passes() {
        animate_base_ship();
        check_ship_hit_and_process_dying();
        draw_base_fires_and_check_if_hit_ship();
    }
    static bool sounding(int id) { return (Status_Sound(id) & DSBSTATUS_PLAYING) != 0; }
};

// yv used in each frame of a flight, counted from the launch frame.
int flight_yv(int frame) {
    struct Span {
        int last_frame, yv;
    };
    constexpr Span spans[] = {{6, 15},  {14, 12}, {22, 9},  {30, 6},  {38, 3},   {46, 1},    {54, 0},   {55, -1},
                              {63, -2}, {71, -3}, {79, -5}, {87, -8}, {95, -11}, {103, -14}, {111, -17}};
    for (const Span& s : spans)
        if (frame <= s.last_frame) return s.yv;
    return 0;
}

TEST_F(BaseFireFlight, AShotFromTheLowestPointRisesHangsAtSeventyTwoAndFallsOut) {
    // Fire once from (320, 429), then run away to the left so that the shot falls clear.
    plat_test_key(DIK_SPACE, true);
    frame();
    plat_test_key(DIK_SPACE, false);
    plat_test_key(DIK_Z, true);
    cBaseFire& shot = base_fire[0];
    int y = 425 - 15;
    ASSERT_EQ(shot.getY(), y);
    int highest = y, hang_start = -1, hang_end = -1, switches = 0, sequence = 0;
    for (int f = 1; f <= 106; ++f) {
        frame();
        const int yv = flight_yv(f);
        y -= yv;
        ASSERT_EQ(shot.getYV(), yv) << "frame " << f;
        ASSERT_EQ(shot.getY(), y) << "frame " << f;
        ASSERT_EQ(shot.getX(), 319) << "frame " << f;
        // The rising pictures run 1..7, 0; the falling ones from 9 in the frame after yv
        // reached -1.
        const int picture = f < 56 ? (f + 1) % 8 : 8 + (f - 55) % 8;
        ASSERT_EQ(shot.the_BOB.curr_frame, picture) << "frame " << f;
        if (shot.the_BOB.curr_animation != sequence) ++switches;
        sequence = shot.the_BOB.curr_animation;
        if (y < highest) highest = y;
        if (y == 72 && hang_start < 0) hang_start = f;
        if (y == 72) hang_end = f;
        ASSERT_EQ(shot.isAlive(), f < 106) << "frame " << f;
    }
    EXPECT_EQ(highest, 72);
    EXPECT_EQ(hang_start, 46);
    EXPECT_EQ(hang_end, 54);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(shot.getY(), 468) << "the last move: the shot was below 448 before it";
    EXPECT_TRUE(base_ship.isAlive());
}

TEST_F(BaseFireFlight, AShotFromTheHighestPointHangsAtThree) {
    base_ship.setDead();  // nothing to land on
    base_fire[0].start_new_base_fire(100, 356, 0);
    int highest = 1000;
    for (int f = 0; f < 60; ++f) {
        base_passes();
        highest = std::min(highest, base_fire[0].getY());
    }
    EXPECT_EQ(highest, 3);
}

TEST_F(BaseFireFlight, ALeaningShotDriftsTwoPixelsEveryFrame) {
    base_ship.setDead();
    base_fire[0].start_new_base_fire(100, 400, 2);
    base_fire[1].start_new_base_fire(500, 400, -2);
    for (int f = 1; f <= 80; ++f) {
        base_passes();
        ASSERT_EQ(base_fire[0].getX(), 100 + 2 * f);
        ASSERT_EQ(base_fire[1].getX(), 500 - 2 * f);
    }
}

TEST_F(BaseFireFlight, TheFallingShotDestroysTheShipStillUnderIt) {
    plat_test_key(DIK_SPACE, true);
    frame();
    plat_test_key(DIK_SPACE, false);
    Stop_All_Sounds();
    for (int f = 1; f < 105; ++f) {
        frame();
        ASSERT_TRUE(base_ship.isAlive()) << "frame " << f << ": a rising or distant shot does no harm";
    }
    Play_Sound(fire_sound, 0, 0, 0, 0);
    frame();  // 105: the left shot (y 434) lands; the right one, 26 pixels over, misses
    EXPECT_FALSE(base_fire[0].isAlive());
    EXPECT_EQ(base_fire[0].getY(), 434 + 17) << "moved once more after landing";
    EXPECT_TRUE(base_fire[1].isAlive());
    EXPECT_EQ(cBaseFire::base_fire_currently_alive, 2) << "the landed shot was counted";
    EXPECT_TRUE(base_ship.isDying());
    EXPECT_EQ(player_lives, 2);
    EXPECT_FALSE(sounding(fire_sound)) << "every sound stops";
}

TEST_F(BaseFireFlight, InADemoTheFallingShotEndsAndTheShipIsUnharmed) {
    demo = DEMO_ON;
    base_ship.setX(200);
    base_fire[0].start_new_base_fire(204, 429, 0);
    base_fire[0].the_BOB.yv = -3;
    Play_Sound(fire_sound, 0, 0, 0, 0);
    base_passes();
    EXPECT_FALSE(base_fire[0].isAlive());
    EXPECT_TRUE(base_ship.isAlive());
    EXPECT_EQ(player_lives, 3);
    EXPECT_TRUE(sounding(fire_sound)) << "nothing is stopped";
}

TEST_F(BaseFireFlight, OnlyAFallingShotOverlappingALiveShipHitsIt) {
    struct Case {
        int ship_state;
        int dx, dy;  // shot position relative to the ship
        int yv;
        bool hit;
    };
    // The boxes are cut to about three quarters: the ship's to 24 x 24, the shot's to 6 x 12.
    const Case cases[] = {
        {1, 4, 0, 15, false},   {1, 4, 0, 1, false},  {1, 4, 0, 0, false},   {1, 4, 0, -1, true},
        {1, 4, 0, -9, true},    {2, 4, 0, -2, false}, {0, 4, 0, -2, false},  {1, 4, -11, -2, true},
        {1, 4, -12, -2, false}, {1, 4, 23, -2, true}, {1, 4, 24, -2, false}, {1, 23, 0, -2, true},
        {1, 24, 0, -2, false},  {1, -5, 0, -2, true}, {1, -6, 0, -2, false},
    };
    for (const Case& c : cases) {
        reset_all_objects();
        player_lives = 3;
        base_ship.setX(200);
        base_ship.setY(400);
        base_ship.the_BOB.state = c.ship_state;
        base_fire[0].start_new_base_fire(200 + c.dx, 400 + c.dy, 0);
        base_fire[0].the_BOB.yv = c.yv;
        draw_base_fires_and_check_if_hit_ship();
        const bool hit = !base_fire[0].isAlive();
        EXPECT_EQ(hit, c.hit) << "state " << c.ship_state << " at " << c.dx << "," << c.dy << " yv " << c.yv;
        EXPECT_EQ(player_lives, c.hit ? 2 : 3);
    }
}

TEST_F(BaseFireFlight, AShotLeavingTheSidesEndsInItsFirstFrameAfterBeingDrawnOnce) {
    // Ship at the left limit moving left: the left shot starts at x 2 and moves to 0.
    base_ship.setX(3);
    plat_test_key(DIK_Z, true);
    plat_test_key(DIK_SPACE, true);
    frame();
    EXPECT_FALSE(base_fire[0].isAlive());
    EXPECT_EQ(base_fire[0].getX(), 0);
    // The flipped frame shows it above the ship.
    bool drawn = false;
    const UCHAR* front = DD_Lock_Primary_Surface();
    for (int y = 425; y < 429; ++y)
        for (int x = 2; x < 10; ++x) drawn |= front[y * primary_lpitch + x] != 5;
    DD_Unlock_Primary_Surface();
    EXPECT_TRUE(drawn);

    // Ship at the right limit moving right: the right shot starts at x 630 and moves to 632.
    reset_all_objects();
    base_ship.setX(605);
    plat_test_key(DIK_Z, false);
    plat_test_key(DIK_X, true);
    frame();
    plat_test_key(DIK_SPACE, false);
    EXPECT_TRUE(base_fire[0].isAlive());
    frame();
    frame();
    EXPECT_FALSE(base_fire[1].isAlive());
    EXPECT_EQ(base_fire[1].getX(), 632);
}

TEST_F(BaseFireFlight, TheEdgesOfThePlayArea) {
    struct Case {
        int x, y, xv, yv;
        bool alive;  // after one pass
    };
    const Case cases[] = {
        {4, 300, -2, 0, true},    {3, 300, -2, 0, false},    {628, 300, 2, 0, true},
        {629, 300, 2, 0, false},  {300, 448, 0, -2, true},   {300, 449, 0, -2, false},
        {300, 448, 0, -30, true}, {300, 449, 0, -30, false}, {300, -200, 0, 5, true},
    };
    base_ship.setDead();
    for (const Case& c : cases) {
        base_fire[0].start_new_base_fire(c.x, c.y, c.xv);
        base_fire[0].the_BOB.yv = c.yv;
        draw_base_fires_and_check_if_hit_ship();
        EXPECT_EQ(base_fire[0].isAlive(), c.alive) << c.x << "," << c.y << " moving " << c.xv << "," << c.yv;
    }
}

TEST_F(BaseFireFlight, FallingSpeedKeepsGrowing) {
    base_ship.setDead();
    base_fire[0].start_new_base_fire(300, -100000, 0);
    base_fire[0].the_BOB.yv = -1;
    for (int f = 0; f < 8 * 20 + 1; ++f) base_passes();
    EXPECT_EQ(base_fire[0].getYV(), -2 - 1 - 2 - 3 * 18);
}

}  // namespace
}  // namespace zorblets
