// The shape of code gcc 12.2 gets wrong at -O2 and -O3 unless its peephole2 pass is off (the
// build turns it off): after the inlined start of a shot, the downward speed came out as the
// flyer's speed plus set_pos's return value, left in a register, instead of plus extra_down.
// It must stay in a file of its own so that the calls stay real calls.
#include "compiler/shot_launch.h"

namespace shot_launch {

int Shot::extra_down = 0;
Shot shots[SHOTS];
Flyer flyers[FLYERS];

namespace {

void start(Shot& s, int x, int y, int xv, int yv, int owner) {
    s.body.state = 1;
    set_pos(&s.body, x + 8, y + 16);
    int down = yv + Shot::extra_down;
    if (down < 0) down = Shot::extra_down;
    set_vel(&s.body, xv / 2, down);
    s.body.owner = owner;
}

}  // namespace

void launch_from(const Flyer& f, int owner) {
    for (Shot& s : shots) {
        if (s.body.state == 0) {
            start(s, f.body.x, f.body.y, f.body.xv, f.body.yv, owner);
            return;
        }
    }
}

void move_flyers() {
    for (int i = 0; i < FLYERS; ++i) {
        Flyer& f = flyers[i];
        if (f.body.state != 2) continue;
        f.body.x += f.body.xv;
        f.body.y += f.body.yv;
        if (--f.countdown == 0) {
            launch_from(f, i);
            f.countdown = 5;
        }
    }
}

}  // namespace shot_launch
