// A cut-down spider shot, for the test of the compiler fault described in shot_launch.cpp.
#pragma once

namespace shot_launch {

struct Body {
    int state, x, y, xv, yv;
    int pad[200];
    int owner;
};

// Out of line, in the test's own file, as the engine's sprite calls are to the game.
int set_pos(Body* b, int x, int y);
int set_vel(Body* b, int xv, int yv);

struct Shot {
    Body body;
    static int extra_down;
};

struct Flyer {
    Body body;
    int countdown;
};

constexpr int SHOTS = 10;
constexpr int FLYERS = 20;
extern Shot shots[SHOTS];
extern Flyer flyers[FLYERS];

void launch_from(const Flyer& f, int owner);
void move_flyers();

}  // namespace shot_launch
