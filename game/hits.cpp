// Shots against spiders, spider shots against the cannon and base shots, and the points.
#include <cstdlib>

#include "game/game.h"

namespace zorblets {

namespace {

constexpr int POINTS_DESCENDING_SPIDER = 50;
constexpr int POINTS_FLYING_SPIDER = 200;
constexpr int SPIDER_DYING_FRAMES = 2;

void start_dying(cSpider& s) {
    s.setDying();
    Set_Animation_BOB(s.get_pBOB(), SPIDER_DYING_FRAMES);
    Set_Anim_Speed_BOB(s.get_pBOB(), 2);
    play_spider_hit_sound();
}

}  // namespace

void check_for_spider_hit() {
    for (int i = 0; i < NUM_SPIDERS; ++i) {
        cSpider& s = spider[i];
        // Tested once: every further shot overlapping a spider hit in this pass ends too.
        if (!s.isDescending() && !s.isFlying()) continue;
        for (cBaseFire& shot : base_fire) {
            if (shot.isAlive() && Collision_BOBS(s.get_pBOB(), shot.get_pBOB())) {
                score += s.isFlying() ? POINTS_FLYING_SPIDER : POINTS_DESCENDING_SPIDER;
                start_dying(s);
                shot.setDead();
            }
        }
        for (cSpiderFire& shot : spider_fire) {
            if (shot.isAlive() && Collision_BOBS(s.get_pBOB(), shot.get_pBOB()) && i != shot.getOwner()) {
                start_dying(s);
                shot.setDead();
            }
        }
    }
}

void draw_spider_fire_and_check_ship_hit() {
    cSpiderFire::spider_fire_currently_alive = 0;
    for (cSpiderFire& shot : spider_fire) {
        if (!shot.isAlive()) continue;
        ++cSpiderFire::spider_fire_currently_alive;
        if (base_ship.isAlive() && Collision_BOBS(base_ship.get_pBOB(), shot.get_pBOB())) {
            shot.setDead();
            ship_hit();
        }
        for (cBaseFire& base_shot : base_fire) {
            if (base_shot.isAlive() && Collision_BOBS(shot.get_pBOB(), base_shot.get_pBOB())) {
                shot.setDead();
                base_shot.setDead();
            }
        }
        // A shot that has just ended still moves, and is drawn once more if on the screen.
        shot.move_draw();
    }
}

void cSpiderFire::move_draw() {
    // Gravity once per cycle of the four frames.
    if (the_BOB.curr_frame == 0) the_BOB.yv += 1;
    Move_BOB(&the_BOB);
    if (the_BOB.x < 0 || the_BOB.x > 623 - std::abs(the_BOB.xv) || the_BOB.y > 471 - the_BOB.yv) {
        setDead();
        return;
    }
    Animate_BOB(&the_BOB);
    Draw_BOB(&the_BOB, lpddsback);
}

void play_spider_hit_sound() {
    if (demo == DEMO_OFF) Play_Sound(cSpiderHitSound::next_free_sound(NUM_SPIDER_HIT_SOUNDS), 0, 0, 0, 0);
}

}  // namespace zorblets
