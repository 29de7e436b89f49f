// Placeholder until the sprite engine is built: the operations the actors need to exist.
#include "engine/sprites/sprites.h"

int Set_Animation_BOB(BOB_PTR bob, int anim_index) {
    if (!bob) return 0;
    bob->curr_animation = anim_index;
    bob->anim_index = 0;
    return 1;
}
int Set_Pos_BOB(BOB_PTR bob, int x, int y) {
    if (!bob) return 0;
    bob->x = x;
    bob->y = y;
    return 1;
}
int Destroy_BOB2(BOB_PTR bob) { return bob ? 1 : 0; }
