// The sprite engine: the sprite record ("BOB"), its frames, drawing, cloning and
// destruction, its animation, motion and collision tests.
#pragma once

#include "engine/display/display.h"

constexpr int MAX_BOB_FRAMES = 64;
constexpr int MAX_BOB_ANIMATIONS = 16;

constexpr int BOB_STATE_DEAD = 0;
constexpr int BOB_STATE_ALIVE = 1;
constexpr int BOB_STATE_DYING = 2;
constexpr int BOB_STATE_ANIM_DONE = 1;

constexpr int BOB_ATTR_SINGLE_FRAME = 0x0001;
constexpr int BOB_ATTR_MULTI_FRAME = 0x0002;
constexpr int BOB_ATTR_MULTI_ANIM = 0x0004;
constexpr int BOB_ATTR_ANIM_ONE_SHOT = 0x0008;
constexpr int BOB_ATTR_VISIBLE = 0x0010;
constexpr int BOB_ATTR_BOUNCE = 0x0020;
constexpr int BOB_ATTR_WRAPAROUND = 0x0040;
constexpr int BOB_ATTR_LOADED = 0x0080;
constexpr int BOB_ATTR_CLONE = 0x0100;

typedef struct BOB_TYP {
    int state;
    int anim_state;
    int attr;
    int x, y;
    int xv, yv;
    int width, height;
    int width_fill;
    int counter_1, counter_2;
    int max_count_1, max_count_2;
    int varsI[16];
    float varsF[16];
    int curr_frame;
    int num_frames;
    int curr_animation;
    int anim_counter;
    int anim_index;
    int anim_count_max;
    int* animations[MAX_BOB_ANIMATIONS];
    LPDIRECTDRAWSURFACE images[MAX_BOB_FRAMES];
} BOB, *BOB_PTR;

// Results: 1 for success, 0 for a null record or a failure. An index outside the record's
// arrays (more than 64 frames, a frame outside 0..63, a sequence outside 0..15, a position
// past a sequence's end) or a cell reaching outside the bitmap gives 0 and changes nothing.
// A record owns its frame surfaces and sequences unless it is a clone; a destroyed record
// holds no handles afterwards.

int Create_BOB(BOB_PTR bob, int x, int y, int width, int height, int num_frames, int attr, int mem_flags);
int Load_Frame_BOB(BOB_PTR bob, BITMAP_FILE_PTR bitmap, int frame, int cx, int cy, int mode);
int Draw_BOB(BOB_PTR bob, LPDIRECTDRAWSURFACE dest);
int Draw_Scaled_BOB(BOB_PTR bob, int swidth, int sheight, LPDIRECTDRAWSURFACE dest);
int Clone_BOB(BOB_PTR source, BOB_PTR dest);
int Destroy_BOB(BOB_PTR bob);
// Releases nothing when any attribute is set: only unlinks the frames and sequences.
int Destroy_BOB2(BOB_PTR bob);

int Load_Animation_BOB(BOB_PTR bob, int anim_index, int num_frames, const int* sequence);
int Set_Animation_BOB(BOB_PTR bob, int anim_index);
int Set_Anim_Speed_BOB(BOB_PTR bob, int speed);
int Animate_BOB(BOB_PTR bob);
int Set_Pos_BOB(BOB_PTR bob, int x, int y);
int Set_Vel_BOB(BOB_PTR bob, int xv, int yv);
int Move_BOB(BOB_PTR bob);
int Hide_BOB(BOB_PTR bob);
int Show_BOB(BOB_PTR bob);
int Scroll_BOB();

// A hit when the boxes, reduced to about three quarters and anchored top-left, overlap.
// Inline: the game tests every spider against every shot each frame.
namespace bob_collision {

// Whether two spans, each a start and a half-length, overlap about their centres. Wide, so
// that no sum or difference of int coordinates overflows.
inline bool near_on_axis(long long at1, long long half1, long long at2, long long half2) {
    const long long apart = (at2 + half2) - (at1 + half1), reach = half1 + half2;
    return apart < reach && -apart < reach;
}

inline long long half_box(int size) { return (size >> 1) - (size >> 3); }

}  // namespace bob_collision

inline int Collision_Test(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) {
    using namespace bob_collision;
    // Most pairs the game tests are apart across: the second axis is rarely needed.
    return near_on_axis(x1, half_box(w1), x2, half_box(w2)) && near_on_axis(y1, half_box(h1), y2, half_box(h2)) ? 1 : 0;
}

inline int Collision_BOBS(BOB_PTR bob1, BOB_PTR bob2) {
    if (!bob1 || !bob2) return 0;
    return Collision_Test(bob1->x, bob1->y, bob1->width, bob1->height, bob2->x, bob2->y, bob2->width, bob2->height);
}
