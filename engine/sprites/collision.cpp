// Sprite collision: a box test on boxes about three quarters of the sprites' size, anchored
// at their top-left corners.
#include "engine/sprites/sprites.h"

namespace {

// Whether two spans, each a start and a half-length, overlap about their centres. Wide, so
// that no sum or difference of int coordinates overflows.
inline bool near_on_axis(long long at1, long long half1, long long at2, long long half2) {
    const long long apart = (at2 + half2) - (at1 + half1), reach = half1 + half2;
    return apart < reach && -apart < reach;
}

inline long long half_box(int size) { return (size >> 1) - (size >> 3); }

}  // namespace

int Collision_Test(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) {
    // Most pairs the game tests are apart across: the second axis is rarely needed.
    return near_on_axis(x1, half_box(w1), x2, half_box(w2)) && near_on_axis(y1, half_box(h1), y2, half_box(h2)) ? 1 : 0;
}

int Collision_BOBS(BOB_PTR bob1, BOB_PTR bob2) {
    if (!bob1 || !bob2) return 0;
    return Collision_Test(bob1->x, bob1->y, bob1->width, bob1->height, bob2->x, bob2->y, bob2->width, bob2->height);
}
