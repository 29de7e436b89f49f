// The base cannon: steering and firing by the player or the demo pilot, its firing cycle,
// its death and its drawing.
#include "game/game.h"

namespace zorblets {

void check_user_input() {
    if (!check_state_keys()) return;
}

void cBase::move(int) {}
int cBase::animate_and_check_second_fire() { return 0; }
void cBase::draw() {}
void animate_base_ship() {}
void check_ship_hit_and_process_dying() {}
void ship_hit() {}

}  // namespace zorblets
