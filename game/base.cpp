// The base cannon: steering and firing by the player or the demo pilot, its firing cycle,
// its death and its drawing.
#include <algorithm>
#include <climits>

#include "engine/platform/services.h"
#include "game/game.h"

namespace zorblets {

namespace {

// How far the joystick must be pushed to count as a direction.
constexpr int JOY_THRESHOLD = 230;

// The strip the ship may move in, inclusive.
constexpr int BASE_MIN_X = 3, BASE_MAX_X = 605;
constexpr int BASE_MIN_Y = 360, BASE_MAX_Y = 429;

// Sideways speed given to shots fired while the ship moves.
constexpr int FIRE_LEAN = 2;

// The dying sequence ends when its counter passes this, 29 frames after the hit.
constexpr int DEAD_CYCLE_FRAMES = 28;

constexpr int NO_SECOND_FIRE = 99;

bool fire_requested(int demo_flag) {
    if (demo_flag == DEMO_ON) return plat_rand() % 10 == 0;
    return DI_Key_Held(DIK_SPACE) || joy_state.rgbButtons[0] || mouse_state.rgbButtons[0];
}

// Left barrel now, right barrel two frames later from the second free slot found. With
// fewer free slots the volley has fewer shots; the cycle runs all the same.
void start_volley() {
    if (demo == DEMO_OFF) Play_Sound(cBaseFireSound::next_free_sound(NUM_BASE_FIRE_SOUNDS), 0, 0, 0, 0);
    base_ship.startFiring();
    int found = 0;
    for (int i = 0; i < NUM_BASE_FIRE && found < 2; ++i) {
        if (!base_fire[i].isDead()) continue;
        if (found++ == 0)
            base_fire[i].start_new_base_fire(base_ship.getX() + LEFT_SHOT_X, base_ship.getY() - 4,
                                             base_ship.ship_fire_move);
        else
            base_ship.setBaseFire2(i);
    }
}

}  // namespace

void check_user_input() {
    if (!check_state_keys()) return;
    base_ship.ship_fire_move = 0;
    if (!base_ship.isAlive()) return;
    base_ship.move(demo);
    if (fire_requested(demo) && !base_ship.isFiring() && end_of_wave_nigh == 0) start_volley();
}

void cBase::move(int demo_flag) {
    BOB_TYP& b = the_BOB;
    if (demo_flag == DEMO_OFF) {
        // A recorded mouse may move any 32-bit distance: the sums are taken wide and held far
        // outside the strip, so the steps below cannot overflow and the clamp at the end gives
        // what the exact sums would.
        b.x = static_cast<int>(
            std::clamp<long long>(static_cast<long long>(b.x) + mouse_state.lX, INT_MIN / 2, INT_MAX / 2));
        b.y = static_cast<int>(
            std::clamp<long long>(static_cast<long long>(b.y) + mouse_state.lY, INT_MIN / 2, INT_MAX / 2));
        if (mouse_state.lX < 0) ship_fire_move = -FIRE_LEAN;
        if (mouse_state.lX > 0) ship_fire_move = FIRE_LEAN;
        if (DI_Key_Held(DIK_Z) || joy_state.lX < -JOY_THRESHOLD) {
            b.x -= b.xv;
            ship_fire_move = -FIRE_LEAN;
        }
        if (DI_Key_Held(DIK_X) || joy_state.lX > JOY_THRESHOLD) {
            b.x += b.xv;
            ship_fire_move = FIRE_LEAN;
            // Only the Z key cancels the lean, not the joystick.
            if (DI_Key_Held(DIK_Z)) ship_fire_move = 0;
        }
        if (DI_Key_Held(DIK_K) || joy_state.lY < -JOY_THRESHOLD) b.y -= b.yv;
        if (DI_Key_Held(DIK_M) || joy_state.lY > JOY_THRESHOLD) b.y += b.yv;
    } else {
        // A random wander. It turns back at bounds of its own, just outside the strip, as they
        // stand before the clamp below.
        b.x += demo_vel_x;
        b.y += demo_vel_y;
        if (plat_rand() % 20 == 0) demo_vel_x = 6 - plat_rand() % 13;
        if (plat_rand() % 20 == 0) demo_vel_y = 3 - plat_rand() % 7;
        if (b.x <= 0) demo_vel_x = plat_rand() % 6 + 1;
        if (b.x >= 609) demo_vel_x = -(plat_rand() % 6 + 1);
        if (b.y <= BASE_MIN_Y) demo_vel_y = plat_rand() % 3 + 1;
        if (b.y >= BASE_MAX_Y) demo_vel_y = -(plat_rand() % 3 + 1);
    }
    b.x = std::clamp(b.x, BASE_MIN_X, BASE_MAX_X);
    b.y = std::clamp(b.y, BASE_MIN_Y, BASE_MAX_Y);
}

int cBase::animate_and_check_second_fire() {
    int second = 0;
    if (base_firing > 0) {
        // Sequence 0 at speed 1: frames 1 to 5 and back to 0 over six steps.
        if (base_firing < 7) Animate_BOB(&the_BOB);
        if (++base_firing == 10) base_firing = 0;
        if (base_firing == 4 && base_fire2 != NO_SECOND_FIRE) {
            second = base_fire2;
            base_fire2 = NO_SECOND_FIRE;
        }
    }
    return second;
}

void animate_base_ship() {
    // The second slot is never 0: the left shot took a lower one.
    const int slot = base_ship.animate_and_check_second_fire();
    if (slot)
        base_fire[slot].start_new_base_fire(base_ship.getX() + RIGHT_SHOT_X, base_ship.getY() - 4,
                                            base_ship.ship_fire_move);
}

void ship_hit() {
    // The demo pilot's ship is never harmed.
    if (demo != DEMO_OFF) return;
    Stop_All_Sounds();
    base_hit_sound.playSound();
    base_ship.setDying();
    player_lives -= 1;
    Set_Animation_BOB(base_ship.get_pBOB(), 1);
}

void check_ship_hit_and_process_dying() {
    if (player_lives == 0 && !base_ship.isDying()) game_status = game_over;
    if (!base_ship.isDying()) return;
    if (base_ship.dead_cycle_count > 0) Animate_BOB(base_ship.get_pBOB());
    if (++base_ship.dead_cycle_count <= DEAD_CYCLE_FRAMES) return;
    base_ship.setDead();
    // At a wave's end the next wave's reset revives the ship.
    if (end_of_wave_nigh == 0) reset_all_objects();
    // The spiders on the screen go back to the wave, to be released again.
    cSpider::this_wave += cSpider::currently_alive;
    if (end_of_wave_nigh == 0) screen_fadeout(4);
    player_lives_disp = player_lives;
}

void cBase::draw() {
    if (isDead()) return;
    Draw_BOB(&the_BOB, lpddsback);
    if (!isDying()) return;
    // Sparks in the 24 x 24 square inside the frame, ten more each frame.
    DD_Lock_Back_Surface();
    for (int i = 0; i < dead_cycle_count * 10; ++i) {
        const int colour = plat_rand() % 256;
        const int dy = plat_rand() % 24;
        const int dx = plat_rand() % 24;
        Draw_Pixel(the_BOB.x + 4 + dx, the_BOB.y + 4 + dy, colour, back_buffer, back_lpitch);
    }
    DD_Unlock_Back_Surface();
}

}  // namespace zorblets
