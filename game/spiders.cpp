// The spiders: release at the top, descent on the web, flight, firing.
#include "game/game.h"

namespace zorblets {

void create_new_spider() {}
void check_descending_spiders_and_draw_webs() {}
void move_draw_check_spiders() {}
void cSpider::setTimeBeforeChangeDir() {}
int cSpider::checkChangeDir() { return 0; }
void cSpider::setTimeBeforeFiring() {}
int cSpider::fireNow() { return 0; }
void cSpider::draw() {}
void cSpiderFire::startFire(const int, const int, const int, const int, const int) {}

}  // namespace zorblets
