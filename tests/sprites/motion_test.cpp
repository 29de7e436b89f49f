// Sprite motion: position and velocity, wrap-around and bounce at the clip rectangle,
// visibility. Plain records built here; no display is needed.
#include <vector>

#include "engine/sprites/sprites.h"
#include "support/headless.h"

namespace {

// Builds a record without frames or sequences, so nothing has to be destroyed after a test. The
// attribute passed in decides which edge rule Move_BOB applies.
BOB moving(int attr, int x, int y, int xv, int yv, int width, int height) {
    BOB bob{};
    bob.attr = attr;
    bob.x = x;
    bob.y = y;
    bob.xv = xv;
    bob.yv = yv;
    bob.width = width;
    bob.height = height;
    return bob;
}

// The new position is worked out first and then compared. Nothing here sets the clip rectangle;
// the numbers expect 0 to 639 across and 0 to 479 down. 636 + 4 = 640 is past 639 and becomes -16,
// minus the width, while 635 + 4 = 639 stays. On the left the sprite must be wholly gone: -17 is
// below -16 and becomes 639, but -16 stays.
TEST(Motion, WrapAroundBringsTheSpriteInFromTheOtherEdge) {
    struct Case {
        const char* name;
        int x, y, xv, yv, width, height;
        int to_x, to_y;
    };
    const Case cases[] = {
        {"past the right edge lies just outside the left", 636, 100, 4, 0, 16, 16, -16, 100},
        {"onto the right edge stays", 635, 100, 4, 0, 16, 16, 639, 100},
        {"wholly beyond the left edge comes in on the right", -16, 100, -1, 0, 16, 16, 639, 100},
        {"just touching the left edge stays", -15, 100, -1, 0, 16, 16, -16, 100},
        {"past the bottom lies just above the top", 100, 470, 0, 10, 16, 16, 100, -16},
        {"wholly above the top comes in at the bottom", 100, -30, 0, -3, 16, 32, 100, 479},
        {"both axes at once", 639, 479, 1, 1, 32, 8, -32, -8},
        {"inside, just moves", 300, 200, -5, 7, 16, 16, 295, 207},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BOB bob = moving(BOB_ATTR_WRAPAROUND, c.x, c.y, c.xv, c.yv, c.width, c.height);
        EXPECT_EQ(Move_BOB(&bob), 1);
        EXPECT_EQ(bob.x, c.to_x);
        EXPECT_EQ(bob.y, c.to_y);
        // Wrapping changes the position only, so the sprite keeps travelling the same way.
        EXPECT_EQ(bob.xv, c.xv);
        EXPECT_EQ(bob.yv, c.yv);
    }
}

// Positions and velocities after each of several moves.
TEST(Motion, BounceTurnsTheVelocityAndLeavesThePosition) {
    // What the record must hold after one move; the velocity is the one left for the next move.
    struct Step {
        int x, xv, y, yv;
    };
    struct Case {
        const char* name;
        int attr, x, y, xv, yv, width, height;
        std::vector<Step> steps;
    };
    const int BOUNCE = BOB_ATTR_BOUNCE;
    // The right limit is 639 less the width, 607 for 32. 603 + 4 = 607 does not turn, and the next
    // move to 611 does. The position is not pulled back, so a sprite far outside turns on every
    // move: 704 with -4, then 700, still past 607, with 4 again. Down, the limit is 479 - 16 =
    // 463, so 465 turns.
    const Case cases[] = {
        {"off the right edge and back", BOUNCE, 605, 100, 4, 0, 32, 32, {{609, -4, 100, 0}, {605, -4, 100, 0}}},
        {"on the right limit, no turn", BOUNCE, 603, 100, 4, 0, 32, 32, {{607, 4, 100, 0}, {611, -4, 100, 0}}},
        {"far outside, never back", BOUNCE, 700, 100, 4, 0, 32, 32, {{704, -4, 100, 0}, {700, 4, 100, 0}}},
        {"far outside, still not back", BOUNCE, 700, 100, -4, 0, 32, 32, {{696, 4, 100, 0}, {700, -4, 100, 0}}},
        {"off the left edge", BOUNCE, 2, 100, -3, 0, 16, 16, {{-1, 3, 100, 0}, {2, 3, 100, 0}}},
        {"off the top and the bottom", BOUNCE, 100, 1, 0, -2, 16, 16, {{100, 0, -1, 2}, {100, 0, 1, 2}}},
        {"bottom limit is the height above the last row", BOUNCE, 100, 460, 0, 5, 16, 16, {{100, 0, 465, -5}}},
        {"wrap-around wins over bounce", BOUNCE | BOB_ATTR_WRAPAROUND, 636, 100, 4, 0, 16, 16, {{-16, 4, 100, 0}}},
        {"neither: it just moves", 0, 700, -50, 4, -5, 16, 16, {{704, 4, -55, -5}, {708, 4, -60, -5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BOB bob = moving(c.attr, c.x, c.y, c.xv, c.yv, c.width, c.height);
        // The same record is moved through all steps, so each one starts from the position and
        // velocity the one before left.
        for (const Step& s : c.steps) {
            ASSERT_EQ(Move_BOB(&bob), 1);
            EXPECT_EQ(bob.x, s.x);
            EXPECT_EQ(bob.xv, s.xv);
            EXPECT_EQ(bob.y, s.y);
            EXPECT_EQ(bob.yv, s.yv);
        }
    }
}

TEST(Motion, SettersAndVisibility) {
    BOB bob{};
    // An unrelated attribute is set first, to show that showing and hiding change the visible bit
    // alone.
    bob.attr = BOB_ATTR_MULTI_ANIM;
    // Positions off the page are taken as given, with no clipping.
    EXPECT_EQ(Set_Pos_BOB(&bob, -7, 500), 1);
    EXPECT_EQ(bob.x, -7);
    EXPECT_EQ(bob.y, 500);
    EXPECT_EQ(Set_Vel_BOB(&bob, 3, -15), 1);
    EXPECT_EQ(bob.xv, 3);
    EXPECT_EQ(bob.yv, -15);
    EXPECT_EQ(Show_BOB(&bob), 1);
    EXPECT_EQ(bob.attr, BOB_ATTR_MULTI_ANIM | BOB_ATTR_VISIBLE);
    // Each call is made twice, because a version that flipped the bit would pass the first time
    // and fail the second.
    EXPECT_EQ(Show_BOB(&bob), 1);
    EXPECT_EQ(bob.attr, BOB_ATTR_MULTI_ANIM | BOB_ATTR_VISIBLE);
    EXPECT_EQ(Hide_BOB(&bob), 1);
    EXPECT_EQ(bob.attr, BOB_ATTR_MULTI_ANIM);
    EXPECT_EQ(Hide_BOB(&bob), 1);
    EXPECT_EQ(bob.attr, BOB_ATTR_MULTI_ANIM);
    EXPECT_EQ(Scroll_BOB(), 1);
}

// These functions give 1 when they have done their work, so 0 tells the caller that there was no
// record.
TEST(Motion, NullRecordsGiveZero) {
    EXPECT_EQ(Set_Pos_BOB(nullptr, 1, 1), 0);
    EXPECT_EQ(Set_Vel_BOB(nullptr, 1, 1), 0);
    EXPECT_EQ(Move_BOB(nullptr), 0);
    EXPECT_EQ(Hide_BOB(nullptr), 0);
    EXPECT_EQ(Show_BOB(nullptr), 0);
}

}  // namespace
