// The sound device's types: the device and voice handles, the wave format and buffer
// description, and the flags and ranges of the calls.
#pragma once

#include "engine/platform/types.h"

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
