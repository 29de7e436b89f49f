// The game's sounds: pools of copies for the sounds that overlap themselves, single sounds.

#include "engine/platform/random.h"
#include "game/game.h"

namespace zorblets {

int cBaseFireSound::master_sound = 0, cBaseFireSound::count = -1, cBaseFireSound::current_sound = 0;
int cSpiderStartSound::master_sound = 0, cSpiderStartSound::count = -1, cSpiderStartSound::current_sound = 0;
int cSpiderLaunchSound::master_sound = 0, cSpiderLaunchSound::count = -1, cSpiderLaunchSound::current_sound = 0;
int cSpiderFireSound::master_sound = 0, cSpiderFireSound::count = -1, cSpiderFireSound::current_sound = 0;
int cSpiderHitSound::master_sound = 0, cSpiderHitSound::count = -1, cSpiderHitSound::current_sound = 0;

namespace {

// The first member of a pool to load reads the file into the master; every member then
// plays its own copy, which shares the master's samples.
template <class Pool>
void load_member(Pool& member, const char* file) {
    ++Pool::count;
    if (Pool::count == 0) Pool::master_sound = Load_VOC(data_file(file));
    member.sound = Replicate_Sound(Pool::master_sound);
}

// The index moves before the play, so a pool's first play is member 1. The pool's size is
// fixed by its array, whatever the callers pass.
template <class Pool, int N>
int next_member(Pool (&pool)[N]) {
    Pool::current_sound = Pool::current_sound < N - 1 ? Pool::current_sound + 1 : 0;
    return pool[Pool::current_sound].getSoundId();
}

}  // namespace

// One of the 201 pans -1000, -990, ..., +1000.
void cSound::init_pan() { Set_Sound_Pan(sound, (plat_rand() % 201) * 10 - 1000); }

void cBaseFireSound::loadSound() { load_member(*this, "base_fire.voc"); }
int cBaseFireSound::next_free_sound(int) { return next_member(base_fire_sound); }

void cSpiderStartSound::loadSound() { load_member(*this, "spider_start.voc"); }
int cSpiderStartSound::next_free_sound(int) { return next_member(spider_start_sound); }

void cSpiderLaunchSound::loadSound() { load_member(*this, "spider_launch.voc"); }
int cSpiderLaunchSound::next_free_sound(int) { return next_member(spider_launch_sound); }

void cSpiderFireSound::loadSound() { load_member(*this, "spider_fire.voc"); }
int cSpiderFireSound::next_free_sound(int) { return next_member(spider_fire_sound); }

void cSpiderHitSound::loadSound() { load_member(*this, "spider_hit.voc"); }
int cSpiderHitSound::next_free_sound(int) { return next_member(spider_hit_sound); }

void cBaseHitSound::loadSound() { sound = Load_VOC(data_file("base_hit.voc")); }
void cBaseHitSound::playSound() { Play_Sound(sound, 0, 0, 0, 0); }

void cExtraLife::loadSound() { sound = Load_VOC(data_file("extra_life.voc")); }
void cExtraLife::playSound() { Play_Sound(sound, 0, 0, 0, 0); }

}  // namespace zorblets
