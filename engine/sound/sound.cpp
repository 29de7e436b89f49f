// Placeholder until the sound engine is built: no device, no sounds.
#include "engine/sound/sound.h"

int DSound_Init() { return 0; }
int DSound_Shutdown() { return 1; }
int Delete_All_Sounds() { return 1; }
int Stop_All_Sounds() { return 1; }
int Load_VOC(const char*) { return -1; }
int Replicate_Sound(int) { return -1; }
int Play_Sound(int, int, int, int, int) { return 0; }
int Set_Sound_Pan(int, int) { return 0; }
