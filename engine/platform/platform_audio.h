// The platform's sound device: our own mixer on SDL2 audio, in place of the sound service
// the engine was written against. A device owns voices ("sound buffers"): each holds 8-bit
// unsigned mono samples and plays them with its own position, looping flag, volume, pan and
// frequency. Duplicates share one copy of the samples. The mixer renders stereo 16-bit
// frames at the device rate (44100 or 48000), from SDL's audio thread or, without an SDL
// device, on demand through plat_audio_mix.
#pragma once

#include <cstdint>

#include "engine/platform/platform.h"

struct DSDevice;
struct DSBuffer;
using LPDIRECTSOUND = DSDevice*;
using LPDIRECTSOUNDBUFFER = DSBuffer*;

// The published wave-format record (18 bytes in a file; the struct itself is padded).
struct tWAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
using WAVEFORMATEX = tWAVEFORMATEX;
using LPWAVEFORMATEX = WAVEFORMATEX*;
constexpr WORD WAVE_FORMAT_PCM = 1;

// The buffer description handed to plat_sound_buffer_create.
struct _DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
};
using DSBUFFERDESC = _DSBUFFERDESC;
using LPDSBUFFERDESC = DSBUFFERDESC*;

// Cooperative levels run from DSSCL_NORMAL (1, a device shared with other programs) to 4.
constexpr DWORD DSSCL_NORMAL = 1;

// Buffer capability bits: a property can only be changed when its control bit was asked for.
constexpr DWORD DSBCAPS_STATIC = 0x02;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x08;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;

constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;
constexpr DWORD DSBPLAY_LOOPING = 1;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 1;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 2;

constexpr DWORD DSBSTATUS_PLAYING = 1;
constexpr DWORD DSBSTATUS_BUFFERLOST = 2;
constexpr DWORD DSBSTATUS_LOOPING = 4;

// Volume and pan in hundredths of a decibel; a negative pan attenuates the right channel,
// a positive one the left. Frequency in samples per second; 0 restores the format's rate.
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 100000;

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
// advances every playing voice by as much. SDL's audio thread calls the same mixer; call
// this directly only on a device without SDL behind it (tests, benchmarks, tools).
void plat_audio_mix(int16_t* out, int frames);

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
