// The actor classes: their class-wide members, loading and destruction.
#include "game/game.h"

namespace zorblets {

int cBaseFire::count = -1;
BOB_TYP cBaseFire::master_base_fire;
int cBaseFire::base_fire_currently_alive = 0;

int cSpider::count = -1;
BOB_TYP cSpider::master_spider;
int cSpider::max_time_before_move = 0;
int cSpider::max_time_before_fire = 0;
int cSpider::max_speed = 0;
int cSpider::descend_speed = 0;
int cSpider::allowed_onscreen = 0;
int cSpider::this_wave = 0;
int cSpider::currently_alive = 0;

int cSpiderFire::count = -1;
BOB_TYP cSpiderFire::master_spider_fire;
int cSpiderFire::additional_spider_fire_vertical_velocity = 0;
int cSpiderFire::spider_fire_currently_alive = 0;

void cBase::loadBOB() {}
void cBaseFire::loadBOB() {}
void cSpider::loadBOB() {}
void cSpiderFire::loadBOB() {}

cBaseFire::~cBaseFire() {
    if (--count == 0) Destroy_BOB2(&master_base_fire);
}
cSpider::~cSpider() {
    if (--count == 0) Destroy_BOB2(&master_spider);
}
cSpiderFire::~cSpiderFire() {
    if (--count == 0) Destroy_BOB2(&master_spider_fire);
}

}  // namespace zorblets
