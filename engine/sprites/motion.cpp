// Sprite motion: position, velocity, one step of movement with wrap-around or bounce at the
// clip rectangle, and visibility.
#include "engine/sprites/sprites.h"

int Set_Pos_BOB(BOB_PTR bob, int x, int y) {
    if (!bob) return 0;
    bob->x = x;
    bob->y = y;
    return 1;
}

int Set_Vel_BOB(BOB_PTR bob, int xv, int yv) {
    if (!bob) return 0;
    bob->xv = xv;
    bob->yv = yv;
    return 1;
}

int Move_BOB(BOB_PTR bob) {
    if (!bob) return 0;
    bob->x += bob->xv;
    bob->y += bob->yv;
    if (bob->attr & BOB_ATTR_WRAPAROUND) {
        // Past the far edge it comes in just outside the near one, and the other way round.
        if (bob->x > max_clip_x) {
            bob->x = min_clip_x - bob->width;
        } else if (bob->x < min_clip_x - bob->width) {
            bob->x = max_clip_x;
        }
        if (bob->y > max_clip_y) {
            bob->y = min_clip_y - bob->height;
        } else if (bob->y < min_clip_y - bob->height) {
            bob->y = max_clip_y;
        }
    } else if (bob->attr & BOB_ATTR_BOUNCE) {
        // Only the velocity turns; the position is not pulled back inside.
        if (bob->x > max_clip_x - bob->width || bob->x < min_clip_x) bob->xv = -bob->xv;
        if (bob->y > max_clip_y - bob->height || bob->y < min_clip_y) bob->yv = -bob->yv;
    }
    return 1;
}

int Hide_BOB(BOB_PTR bob) {
    if (!bob) return 0;
    bob->attr &= ~BOB_ATTR_VISIBLE;
    return 1;
}

int Show_BOB(BOB_PTR bob) {
    if (!bob) return 0;
    bob->attr |= BOB_ATTR_VISIBLE;
    return 1;
}

// A placeholder: sprites do not scroll.
int Scroll_BOB() { return 1; }
