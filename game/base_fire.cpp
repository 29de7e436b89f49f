// The player's shots: their flight under gravity and a falling shot landing on the cannon.
#include "game/game.h"

namespace zorblets {

void cBaseFire::start_new_base_fire(const int, const int, const int) {}
void cBaseFire::move_draw() {}
void draw_base_fires_and_check_if_hit_ship() {}

}  // namespace zorblets
