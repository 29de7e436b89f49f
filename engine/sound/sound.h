// The sound engine: the table of sounds, their playback, and the sound-file loaders.
#pragma once

#include "engine/platform/platform.h"

constexpr int MAX_SOUNDS = 64;

int DSound_Init();
int DSound_Shutdown();
int Delete_All_Sounds();
int Stop_All_Sounds();
int Load_VOC(const char* filename);
int Replicate_Sound(int source_id);
int Play_Sound(int id, int flags, int volume, int rate, int pan);
int Set_Sound_Pan(int id, int pan);
