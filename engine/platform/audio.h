// The platform's sound device: our own mixer on the backend's audio, in place of the sound service
// the engine was written against. A device owns voices ("sound buffers"): each holds 8-bit
// unsigned mono samples and plays them with its own position, looping flag, volume, pan and
// frequency. Duplicates share one copy of the samples. The mixer renders stereo 16-bit
// frames at the device rate (44100 or 48000), pulled by the audio device's thread or,
// without an audio device, on demand through plat_audio_mix.
#pragma once

#include <cstdint>

#include "engine/platform/platform.h"
#include "engine/platform/sound_types.h"

// Every call below answers true where the original service answered a zero result.

// The one sound device. Null when sound is off (--nosound, headless) or no device opens.
LPDIRECTSOUND plat_sound_create();
bool plat_sound_set_cooperative(LPDIRECTSOUND ds, HWND window, DWORD level);
// Closes the device; voices still attached to it are released with it.
void plat_sound_release(LPDIRECTSOUND ds);
int plat_sound_rate(LPDIRECTSOUND ds);  // output frames per second

// A stopped voice of desc->dwBufferBytes silent samples. Only 8-bit mono PCM is played.
bool plat_sound_buffer_create(LPDIRECTSOUND ds, const DSBUFFERDESC* desc, LPDIRECTSOUNDBUFFER* out);
// A new stopped voice over the same samples, with the source's volume, pan and frequency.
bool plat_sound_buffer_duplicate(LPDIRECTSOUND ds, LPDIRECTSOUNDBUFFER source, LPDIRECTSOUNDBUFFER* out);
void plat_sound_buffer_release(LPDIRECTSOUNDBUFFER buffer);

// Write access to the samples: the span [offset, offset + bytes) as two regions, the second
// one the part that wraps round to the start (empty when nothing wraps).
bool plat_sound_buffer_lock(LPDIRECTSOUNDBUFFER buffer, DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1,
                            void** ptr2, DWORD* bytes2, DWORD flags);
bool plat_sound_buffer_unlock(LPDIRECTSOUNDBUFFER buffer, void* ptr1, DWORD bytes1, void* ptr2, DWORD bytes2);

bool plat_sound_buffer_play(LPDIRECTSOUNDBUFFER buffer, DWORD reserved, DWORD priority, DWORD flags);
bool plat_sound_buffer_stop(LPDIRECTSOUNDBUFFER buffer);
bool plat_sound_buffer_set_position(LPDIRECTSOUNDBUFFER buffer, DWORD position);  // in bytes
bool plat_sound_buffer_get_position(LPDIRECTSOUNDBUFFER buffer, DWORD* play, DWORD* write);
bool plat_sound_buffer_get_status(LPDIRECTSOUNDBUFFER buffer, DWORD* status);
bool plat_sound_buffer_get_caps(LPDIRECTSOUNDBUFFER buffer, DWORD* flags, DWORD* bytes);

bool plat_sound_buffer_set_volume(LPDIRECTSOUNDBUFFER buffer, LONG volume);
bool plat_sound_buffer_get_volume(LPDIRECTSOUNDBUFFER buffer, LONG* volume);
bool plat_sound_buffer_set_pan(LPDIRECTSOUNDBUFFER buffer, LONG pan);
bool plat_sound_buffer_get_pan(LPDIRECTSOUNDBUFFER buffer, LONG* pan);
bool plat_sound_buffer_set_frequency(LPDIRECTSOUNDBUFFER buffer, DWORD frequency);
bool plat_sound_buffer_get_frequency(LPDIRECTSOUNDBUFFER buffer, DWORD* frequency);

// Renders the next frames of the device's output (interleaved left, right) into out and
// advances every playing voice by as much. The audio device's pulls run the same mixer; call
// this directly only on a device without an audio device behind it (tests, benchmarks, tools).
void plat_audio_mix(int16_t* out, int frames);

// ---------------------------------------------------------------------------------------
// The player's master volume over everything the device plays, 0 to 100 percent (a square
// law), and mute. It applies at once and to every device opened later.
constexpr int PLAT_VOLUME_DEFAULT = 100;
constexpr int PLAT_VOLUME_STEP = 10;
void plat_volume_set(int percent, bool muted);
int plat_volume_percent();
bool plat_volume_muted();

// ---------------------------------------------------------------------------------------
// The calls the test support can make refuse (test_support.h), so the engine's failure
// paths can be reached.
enum PlatSoundCall : unsigned {
    PLAT_SOUND_CREATE = 1u << 0,
    PLAT_SOUND_DUPLICATE = 1u << 1,
    PLAT_SOUND_LOCK = 1u << 2,
    PLAT_SOUND_UNLOCK = 1u << 3,
    PLAT_SOUND_PLAY = 1u << 4,
    PLAT_SOUND_SET_POSITION = 1u << 5,
};
