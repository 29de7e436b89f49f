// Shots against spiders, spider shots against the cannon and base shots, and the points.
#include "game/game.h"

namespace zorblets {

void check_for_spider_hit() {}
void draw_spider_fire_and_check_ship_hit() {}
void cSpiderFire::move_draw() {}
void play_spider_hit_sound() {}

}  // namespace zorblets
