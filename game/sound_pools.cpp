// The game's sounds: pools of copies for the sounds that overlap themselves, single sounds.
#include "game/game.h"

namespace zorblets {

int cBaseFireSound::master_sound = 0, cBaseFireSound::count = -1, cBaseFireSound::current_sound = 0;
int cSpiderStartSound::master_sound = 0, cSpiderStartSound::count = -1, cSpiderStartSound::current_sound = 0;
int cSpiderLaunchSound::master_sound = 0, cSpiderLaunchSound::count = -1, cSpiderLaunchSound::current_sound = 0;
int cSpiderFireSound::master_sound = 0, cSpiderFireSound::count = -1, cSpiderFireSound::current_sound = 0;
int cSpiderHitSound::master_sound = 0, cSpiderHitSound::count = -1, cSpiderHitSound::current_sound = 0;

void cSound::init_pan() {}
void cBaseFireSound::loadSound() {}
int cBaseFireSound::next_free_sound(int) { return 0; }
void cSpiderStartSound::loadSound() {}
int cSpiderStartSound::next_free_sound(int) { return 0; }
void cSpiderLaunchSound::loadSound() {}
int cSpiderLaunchSound::next_free_sound(int) { return 0; }
void cSpiderFireSound::loadSound() {}
int cSpiderFireSound::next_free_sound(int) { return 0; }
void cSpiderHitSound::loadSound() {}
int cSpiderHitSound::next_free_sound(int) { return 0; }
void cBaseHitSound::loadSound() {}
void cBaseHitSound::playSound() {}
void cExtraLife::loadSound() {}
void cExtraLife::playSound() {}

}  // namespace zorblets
