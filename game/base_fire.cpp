// The player's shots: their flight under gravity and a falling shot landing on the cannon.
#include "game/game.h"

namespace zorblets {

namespace {

// A shot below this line before its move has left the play area.
constexpr int BASE_FIRE_BOTTOM = 448;
constexpr int BASE_FIRE_MIN_X = 2, BASE_FIRE_MAX_X = 630;

}  // namespace

void cBaseFire::start_new_base_fire(const int x, const int y, const int xv) {
    setAlive();
    Set_Pos_BOB(&the_BOB, x, y);
    Set_Vel_BOB(&the_BOB, xv, master_base_fire.yv);
    Set_Animation_BOB(&the_BOB, 0);
}

// yv counts upward: y falls by yv each frame.
void cBaseFire::move_draw() {
    BOB_TYP& b = the_BOB;
    if (b.yv == -1) Set_Animation_BOB(&b, 1);
    Animate_BOB(&b);
    Draw_BOB(&b, lpddsback);
    // Frames 0 and 9 come once per loop of either sequence: gravity acts every eight frames,
    // harder the faster the shot goes.
    if (b.curr_frame % 9 == 0) {
        if (b.yv > -3 && b.yv < 3)
            b.yv -= 1;
        else if (b.yv > -5 && b.yv < 5)
            b.yv -= 2;
        else
            b.yv -= 3;
    }
    b.x += b.xv;
    b.y -= b.yv;
    if (b.x < BASE_FIRE_MIN_X || b.x > BASE_FIRE_MAX_X || b.y > BASE_FIRE_BOTTOM - b.yv) setDead();
}

void draw_base_fires_and_check_if_hit_ship() {
    cBaseFire::base_fire_currently_alive = 0;
    for (auto& shot : base_fire) {
        if (!shot.isAlive()) continue;
        cBaseFire::base_fire_currently_alive += 1;
        // What goes up must come down: only a falling shot hurts, as every shot starts
        // inside the ship's frame.
        if (base_ship.isAlive() && shot.getYV() < 0 && Collision_BOBS(base_ship.get_pBOB(), shot.get_pBOB())) {
            shot.setDead();
            ship_hit();
        }
        // Drawn once more where it landed.
        shot.move_draw();
    }
}

}  // namespace zorblets
