// Sprite collision: a box test on boxes about three quarters of the sprites' size, anchored
// at their top-left corners.
#include "engine/sprites/sprites.h"

int Collision_Test(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) {
    // Wide enough that no sum or difference of int coordinates overflows.
    const long long hw1 = (w1 >> 1) - (w1 >> 3), hh1 = (h1 >> 1) - (h1 >> 3);
    const long long hw2 = (w2 >> 1) - (w2 >> 3), hh2 = (h2 >> 1) - (h2 >> 3);
    const long long cx1 = x1 + hw1, cy1 = y1 + hh1;
    const long long cx2 = x2 + hw2, cy2 = y2 + hh2;
    const long long dx = cx2 > cx1 ? cx2 - cx1 : cx1 - cx2;
    const long long dy = cy2 > cy1 ? cy2 - cy1 : cy1 - cy2;
    return (dx < hw1 + hw2 && dy < hh1 + hh2) ? 1 : 0;
}

int Collision_BOBS(BOB_PTR bob1, BOB_PTR bob2) {
    if (!bob1 || !bob2) return 0;
    return Collision_Test(bob1->x, bob1->y, bob1->width, bob1->height, bob2->x, bob2->y, bob2->width, bob2->height);
}
