// Waves, lives and difficulty.
#include "game/game.h"

namespace zorblets {

void new_wave() { game_status = in_progress; }
void check_wave_end() {}
void cSpider::setWaveVariables(const int) {}
void cSpiderFire::setWaveVariables(const int) {}

}  // namespace zorblets
