// Sprite collision: boxes of about three quarters of the sprites' size, anchored top-left.
#include <climits>

#include "engine/sprites/sprites.h"
#include "support/headless.h"

namespace {

// The expected hits fit a reach of size / 2 - size / 8 in whole numbers, measured from a centre at
// corner plus reach. A size of 32 gives 12, so two such sprites touch below 24 apart; 8 gives 3,
// and two of them touch below 6. A size of 1 gives 0 and can never hit.
TEST(Collision, BoxesCollideOnlyWhenTheyOverlap) {
    struct Case {
        const char* name;
        int x1, y1, w1, h1, x2, y2, w2, h2;
        int hit;
    };
    // For a 32-wide ship and an 8-wide shot the reaches add to 15. A shot at 123 has its centre at
    // 126, 14 from the ship's 112, and hits; at 124 the distance is 15 and it misses. The cases at
    // the ends of int need differences wider than int, since a wrapped result could look like a
    // near miss.
    const Case cases[] = {
        {"32 x 32, 23 apart across", 100, 100, 32, 32, 123, 100, 32, 32, 1},
        {"32 x 32, 24 apart across", 100, 100, 32, 32, 124, 100, 32, 32, 0},
        {"32 x 32, 23 apart on the left", 100, 100, 32, 32, 77, 100, 32, 32, 1},
        {"32 x 32, 24 apart on the left", 100, 100, 32, 32, 76, 100, 32, 32, 0},
        {"32 x 32, 23 apart down", 100, 100, 32, 32, 100, 123, 32, 32, 1},
        {"32 x 32, 24 apart down", 100, 100, 32, 32, 100, 124, 32, 32, 0},
        {"32 x 32, 23 apart on both axes", 100, 100, 32, 32, 123, 123, 32, 32, 1},
        {"32 x 32, near on one axis only", 100, 100, 32, 32, 100, 200, 32, 32, 0},
        {"the same place", 100, 100, 32, 32, 100, 100, 32, 32, 1},
        {"16 x 16, 11 apart", 0, 0, 16, 16, 11, 0, 16, 16, 1},
        {"16 x 16, 12 apart", 0, 0, 16, 16, 12, 0, 16, 16, 0},
        {"8 x 8, 5 apart", 0, 0, 8, 8, 0, 5, 8, 8, 1},
        {"8 x 8, 6 apart", 0, 0, 8, 8, 0, 6, 8, 8, 0},
        {"4 x 4, 3 apart", 0, 0, 4, 4, 3, 0, 4, 4, 1},
        {"4 x 4, 4 apart", 0, 0, 4, 4, 4, 0, 4, 4, 0},
        {"1 x 1 never collides, even in the same place", 5, 5, 1, 1, 5, 5, 1, 1, 0},
        // The boxes run from the top-left corners: a shot over the ship's last eight columns
        // misses, while one that pokes out on its left still hits.
        {"ship and a shot over its right side, 23 in", 100, 100, 32, 32, 123, 100, 8, 16, 1},
        {"ship and a shot over its last columns, 24 in", 100, 100, 32, 32, 124, 100, 8, 16, 0},
        {"ship and a shot 5 out on its left", 100, 100, 32, 32, 95, 100, 8, 16, 1},
        {"ship and a shot 6 out on its left", 100, 100, 32, 32, 94, 100, 8, 16, 0},
        {"ship and a shot 23 down", 100, 100, 32, 32, 100, 123, 8, 16, 1},
        {"ship and a shot 24 down", 100, 100, 32, 32, 100, 124, 8, 16, 0},
        {"far apart at the ends of int", INT_MIN, 0, 32, 32, INT_MAX - 40, 0, 32, 32, 0},
        {"together at the end of int", INT_MAX - 40, 0, 32, 32, INT_MAX - 40, 0, 32, 32, 1},
        {"far apart down the ends of int", 0, INT_MIN, 32, 32, 0, INT_MAX - 40, 32, 32, 0},
        {"a negative width never collides", 100, 100, -32, 32, 100, 100, 32, 32, 0},
        {"negative sizes on both never collide", 100, 100, -32, -32, 100, 100, -32, -32, 0},
        {"a zero height never collides", 100, 100, 32, 0, 100, 100, 32, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Collision_Test(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.hit);
        // The sprites are swapped to show that the answer does not depend on which one comes
        // first.
        EXPECT_EQ(Collision_Test(c.x2, c.y2, c.w2, c.h2, c.x1, c.y1, c.w1, c.h1), c.hit) << "either order";
    }
}

// The records have no frames, so no display is needed: only position and size enter the test.
TEST(Collision, RecordsAreTestedByTheirPositionAndSize) {
    BOB a{}, b{};
    a.width = a.height = b.width = b.height = 32;
    Set_Pos_BOB(&a, 100, 100);
    Set_Pos_BOB(&b, 123, 100);
    EXPECT_EQ(Collision_BOBS(&a, &b), 1);
    Set_Pos_BOB(&b, 124, 100);
    EXPECT_EQ(Collision_BOBS(&a, &b), 0);
    // Neither state nor visibility matters to the test.
    b.x = 110;
    b.state = 0;
    EXPECT_EQ(Collision_BOBS(&a, &b), 1);
    // A null record gives 0, the same answer as no collision, so a caller cannot tell the two
    // apart.
    EXPECT_EQ(Collision_BOBS(&a, nullptr), 0);
    EXPECT_EQ(Collision_BOBS(nullptr, &b), 0);
}

}  // namespace
