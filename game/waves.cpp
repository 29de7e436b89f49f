// Waves, lives and difficulty.
#include <algorithm>
#include <cstdio>

#include "engine/platform/services.h"
#include "game/game.h"

namespace zorblets {

namespace {

constexpr unsigned WAVE_BONUS = 500;
// Frames in which the wave must stand over, with no shot in flight, before it ends.
constexpr int WAVE_END_FRAMES = 3;

}  // namespace

void new_wave() {
    wave += 1;
    DD_Fill_Surface(lpddsprimary, 1);
    std::snprintf(buffer, sizeof buffer, demo == DEMO_ON ? "DEMO Wave #%d" : "Wave #%d", wave);
    print_centre(buffer, 200, 210);
    player_lives_disp = player_lives;
    print_status_line('P');
    plat_sleep(600);
    reset_all_objects();
    end_of_wave_nigh = 0;
    cSpider::setWaveVariables(wave);
    cSpiderFire::setWaveVariables(wave);
    for (auto& s : spider_start_sound) s.init_pan();
    for (auto& s : spider_launch_sound) s.init_pan();
    for (auto& s : spider_fire_sound) s.init_pan();
    for (auto& s : spider_hit_sound) s.init_pan();
    screen_fadeout(0);
    cSpider::currently_alive = 0;
    game_status = in_progress;
}

// w is the wave number (the global of that name is not read here).
void cSpider::setWaveVariables(const int w) {
    allowed_onscreen = w;
    descend_speed = std::min((w + 1) / 3, 3);
    this_wave = 8 * w;
    max_speed = std::min(w / 2, 8);
    max_time_before_move = std::max(400 - 16 * w, 40);
    max_time_before_fire = std::max(400 - 32 * w, 40);
}

void cSpiderFire::setWaveVariables(const int w) { additional_spider_fire_vertical_velocity = w / 4; }

void check_wave_end() {
    // A frame that has already left play ends no wave: otherwise the frame that follows a
    // last life lost at a wave's end would pay the bonus a second time, and SPACE ending a
    // demo in its last frames would start a game instead of the title screen.
    if (game_status != in_progress) return;
    if (cSpider::this_wave != 0) return;
    if (cSpider::currently_alive != 0) return;
    // From here on the wave is over: no new volleys, and a dying base is not revived.
    if (end_of_wave_nigh == 0) end_of_wave_nigh = 1;
    if (cSpiderFire::spider_fire_currently_alive != 0 || cBaseFire::base_fire_currently_alive != 0) return;
    end_of_wave_nigh += 1;
    if (end_of_wave_nigh <= WAVE_END_FRAMES) return;
    // The wave ends once the base's death animation is over.
    if (base_ship.isDying()) return;
    screen_fadeout(0);
    if (demo == DEMO_ON) {
        // A demo plays one wave, with no bonus.
        demo = DEMO_OFF;
        init_game();
        game_status = start_title;
        return;
    }
    score += WAVE_BONUS;
    score_at_last_end_wave = score;
    // With no life left the next frame ends the game, bonus and Continue score standing.
    if (player_lives != 0) game_status = start_new_wave;
}

}  // namespace zorblets
