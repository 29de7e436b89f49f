// The sound engine: the table of sounds, their playback, and the sound-file loaders.
#pragma once

#include <string>

#include "engine/platform/sound_types.h"

constexpr int MAX_SOUNDS = 64;

// Slot states.
constexpr int SOUND_SLOT_EMPTY = 0;   // may be handed out by a loader or Replicate_Sound
constexpr int SOUND_SLOT_IN_USE = 1;  // taken, with or without a buffer

// Every buffer is 8-bit mono PCM at this rate, whatever the file says.
constexpr int SOUND_BUFFER_RATE = 11025;

// One slot of the sound table; a sound id is the slot's index.
struct pcm_sound_typ {
    LPDIRECTSOUNDBUFFER dsbuffer;  // null when the slot holds no buffer
    int state;                     // SOUND_SLOT_EMPTY or SOUND_SLOT_IN_USE
    int rate;                      // the file's sample rate, recorded only
    int size;                      // the length the loader recorded, recorded only
    int id;                        // the slot's own index
};

extern LPDIRECTSOUND lpds;
extern pcm_sound_typ sound_fx[MAX_SOUNDS];
// Scratch records that each loader fills just before it creates a buffer.
extern DSBUFFERDESC dsbd;
extern WAVEFORMATEX pcmwf;

// Table and playback. Ids outside 0..63 (such as -1 from a failed load) do nothing.
int DSound_Init();
int DSound_Shutdown();
int Replicate_Sound(int source_id);
int Play_Sound(int id, int flags, int volume, int rate, int pan);  // volume, rate, pan ignored
int Set_Sound_Volume(int id, int vol);                             // 0..100, -30 x (100 - vol) hundredths of a dB
int Set_Sound_Freq(int id, int freq);
int Set_Sound_Pan(int id, int pan);  // -10000 (left only) .. 10000 (right only)
int Stop_Sound(int id);
int Delete_Sound(int id);
int Stop_All_Sounds();
int Delete_All_Sounds();
int Status_Sound(int id);  // DSBSTATUS_* bits, or -1 for a slot without a buffer

// Loaders: the new sound id, or -1.
int Load_VOC(const char* filename);
int Load_WAV(const char* filename, int control_flags);  // control_flags: DSBCAPS_CTRL* bits
// Whether filename is a Creative Voice File whose first block Load_VOC would load and the
// mixer can play: 8-bit unpacked samples, enough of them, a rate it plays. Needs no sound
// device. False with the reason in why.
bool Check_VOC(const char* filename, std::string* why);
