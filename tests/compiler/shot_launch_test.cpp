// The build must not let the compiler miscompile the launch of a shot (see shot_launch.cpp).
// The extra speed is 7, never 1: the faulty code adds set_pos's return value, 1.
#include "compiler/shot_launch.h"

#include <gtest/gtest.h>

namespace shot_launch {

int set_pos(Body* b, int x, int y) {
    b->x = x;
    b->y = y;
    return 1;
}

int set_vel(Body* b, int xv, int yv) {
    b->xv = xv;
    b->yv = yv;
    return 1;
}

namespace {

void clear() {
    for (Shot& s : shots) s = Shot{};
    for (Flyer& f : flyers) f = Flyer{};
}

TEST(CompilerFault, ShotFallsAtTheFlyersSpeedPlusTheExtra) {
    clear();
    Shot::extra_down = 7;
    flyers[3].body = Body{.state = 2, .x = 100, .y = 50, .xv = -6, .yv = 3};
    flyers[3].countdown = 1;

    move_flyers();  // gcc -O3 inlines the launch here, -O2 does not

    const Body& shot = shots[0].body;
    EXPECT_EQ(shot.state, 1);
    EXPECT_EQ(shot.x, 94 + 8);
    EXPECT_EQ(shot.y, 53 + 16);
    EXPECT_EQ(shot.xv, -3);
    EXPECT_EQ(shot.yv, 3 + 7) << "the downward speed must add the extra speed, not a call's return value";
    EXPECT_EQ(shot.owner, 3);
    EXPECT_EQ(flyers[3].countdown, 5);
}

TEST(CompilerFault, ShotLaunchedDirectly) {
    clear();
    Shot::extra_down = 7;
    const Flyer f{Body{.state = 2, .x = 200, .y = 90, .xv = 4, .yv = -2}, 9};
    shots[0].body.state = 1;  // taken: the next free one is used

    launch_from(f, 11);

    const Body& shot = shots[1].body;
    EXPECT_EQ(shot.yv, -2 + 7);
    EXPECT_EQ(shot.xv, 2);
    EXPECT_EQ(shot.owner, 11);
}

TEST(CompilerFault, AnUpwardSumFallsBackToTheExtra) {
    clear();
    Shot::extra_down = 7;
    const Flyer f{Body{.state = 2, .x = 10, .y = 20, .xv = 0, .yv = -12}, 9};

    launch_from(f, 4);

    EXPECT_EQ(shots[0].body.yv, 7);
}

}  // namespace
}  // namespace shot_launch
