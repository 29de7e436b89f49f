// The spiders: release at the top, descent on the web, flight, firing.

#include "engine/platform/services.h"
#include "game/game.h"

namespace zorblets {

namespace {

// The flight area: the spider's frame stays on the screen above the ship's strip.
constexpr int FLIGHT_MAX_X = 607;
constexpr int FLIGHT_MAX_Y = 410;
constexpr int SPIDER_DESCENDING_WEB = 0;
constexpr int SPIDER_FLYING_FRAMES = 1;
constexpr int LAST_DYING_FRAME = 13;

void release_spider(cSpider& s) {
    if (demo == DEMO_OFF) Play_Sound(cSpiderStartSound::next_free_sound(NUM_SPIDER_START_SOUNDS), 0, 0, 0, 0);
    cSpider::this_wave -= 1;
    s.setDescending();
    // The first advance runs at the speed the record had; the web's own speed follows.
    Set_Animation_BOB(s.get_pBOB(), SPIDER_DESCENDING_WEB);
    Animate_BOB(s.get_pBOB());
    Set_Anim_Speed_BOB(s.get_pBOB(), 5);
    const int x = 33 + plat_rand() % 574;
    Set_Pos_BOB(s.get_pBOB(), x, 1);
    s.max_web_length = plat_rand() % 300 + 20;
}

void launch_spider(cSpider& s) {
    s.setFlying();
    Set_Animation_BOB(s.get_pBOB(), SPIDER_FLYING_FRAMES);
    Set_Anim_Speed_BOB(s.get_pBOB(), 2);
    s.setTimeBeforeChangeDir();
    s.setTimeBeforeFiring();
    if (demo == DEMO_OFF) Play_Sound(cSpiderLaunchSound::next_free_sound(NUM_SPIDER_LAUNCH_SOUNDS), 0, 0, 0, 0);
}

void fire_from(const cSpider& s, int owner) {
    for (cSpiderFire& f : spider_fire) {
        if (f.isDead()) {
            f.startFire(s.getX(), s.getY(), s.getXV(), s.getYV(), owner);
            return;
        }
    }
}

}  // namespace

void create_new_spider() {
    cSpider::currently_alive = 0;
    for (const cSpider& s : spider)
        if (s.isActive()) ++cSpider::currently_alive;
    if (cSpider::currently_alive > cSpider::allowed_onscreen) return;

    check_wave_end();

    // A number is drawn for every free slot, whether or not any spider is left to release.
    for (cSpider& s : spider)
        if (s.isInactive() && plat_rand() % 3000 < 2 * wave && cSpider::this_wave > 0) release_spider(s);
}

void check_descending_spiders_and_draw_webs() {
    DD_Lock_Back_Surface();
    for (cSpider& s : spider) {
        if (!s.isDescending()) continue;
        VLine(0, s.getY(), s.getX() + WEB_COLUMN, WEB_COLOUR, back_buffer, back_lpitch);
        if (!s.isWebFinished())
            s.growWeb();
        else
            launch_spider(s);
    }
    DD_Unlock_Back_Surface();
}

void move_draw_check_spiders() {
    for (int i = 0; i < NUM_SPIDERS; ++i) {
        cSpider& s = spider[i];
        if (s.isFlying()) {
            if (base_ship.isAlive() && Collision_BOBS(base_ship.get_pBOB(), s.get_pBOB())) {
                s.setInactive();
                play_spider_hit_sound();
                ship_hit();
            }
            // A spider that has just rammed the ship still takes this frame's flight step
            // and may still fire.
            s.checkChangeDir();
            if (s.fireNow()) {
                fire_from(s, i);
                s.setTimeBeforeFiring();
            }
        }
        s.draw();
    }
}

void cSpider::setTimeBeforeChangeDir() {
    time_before_change_dir = plat_rand() % max_time_before_move + 1;
    if (plat_rand() % 5 > 2) {
        Set_Vel_BOB(&the_BOB, 0, 0);
        return;
    }
    const int yv = plat_rand() % (2 * max_speed + 1) - max_speed;
    const int xv = plat_rand() % (2 * max_speed + 1) - max_speed;
    Set_Vel_BOB(&the_BOB, xv, yv);
}

// One axis of the flight step: move, and at an edge of the flight area stop there and turn.
static void move_and_bounce(int& position, int& velocity, int max) {
    position += velocity;
    if (position < 0) {
        position = 0;
        velocity = -velocity;
    }
    if (position > max) {
        position = max;
        velocity = -velocity;
    }
}

// Returns 1 when a new velocity was drawn in this step.
int cSpider::checkChangeDir() {
    int changed = 0;
    if (--time_before_change_dir == 0) {
        setTimeBeforeChangeDir();
        changed = 1;
    }
    move_and_bounce(the_BOB.x, the_BOB.xv, FLIGHT_MAX_X);
    move_and_bounce(the_BOB.y, the_BOB.yv, FLIGHT_MAX_Y);
    return changed;
}

void cSpider::setTimeBeforeFiring() { time_before_firing = plat_rand() % max_time_before_fire + 1; }

int cSpider::fireNow() { return --time_before_firing == 0; }

void cSpider::draw() {
    if (!isActive()) return;
    Animate_BOB(&the_BOB);
    Draw_BOB(&the_BOB, lpddsback);
    // The last dying frame has been shown once: the slot is free from the next frame on.
    if (isDying() && the_BOB.curr_frame == LAST_DYING_FRAME) setInactive();
}

void cSpiderFire::startFire(const int x, const int y, const int xv, const int yv, const int owner) {
    the_BOB.state = 1;
    // Centred under the spider, top edge at its middle; spider shots never rise.
    Set_Pos_BOB(&the_BOB, x + 8, y + 16);
    int down = yv + additional_spider_fire_vertical_velocity;
    if (down < 0) down = additional_spider_fire_vertical_velocity;
    Set_Vel_BOB(&the_BOB, xv / 2, down);
    spider_fire_owner = owner;
    if (demo == DEMO_OFF) Play_Sound(cSpiderFireSound::next_free_sound(NUM_SPIDER_FIRE_SOUNDS), 0, 0, 0, 0);
}

}  // namespace zorblets
