// The platform core's seams for the test support library: it swaps the input source, the
// clock, the calendar, the sound device and watches reads and presented pages through these.
// The game never calls them; only the core and the test support include this header.
#pragma once

#include "engine/platform/backend/backend.h"

// Before the first platform call: run headless whatever the options say.
void plat_force_headless();

// What the window system said, acted on as the pump does (tests hand in their own).
void plat_handle_events(const BackendEvents& events);
// The window gained (true) or lost the keyboard focus.
void plat_input_focus(bool focused);

// Input: null goes back to the backend's own source.
void plat_set_input_source(const PlatInputSource* source);
const PlatInputSource* plat_input_source();
// Sees every raw device state read, before the device scales its joystick axes.
using PlatRawReadObserver = void (*)(PlatInputDevice device, const void* raw_state);
void plat_set_raw_read_observer(PlatRawReadObserver observer);

// The clock: a virtual one moves on by step at every reading, and by the time asked at every
// sleep. The count of readings goes on across both.
void plat_clock_set_virtual(DWORD start_ticks, DWORD step_per_read);
void plat_clock_set_real();
DWORD plat_clock_peek();
unsigned long long plat_clock_reads();
// The calendar read from this function instead of the backend's; null: the backend's.
void plat_set_calendar_source(long (*read)());

// Sees every page put on the screen, after it was shown.
using PlatPresentObserver = void (*)(const UCHAR* pixels, int width, int height, int pitch);
void plat_set_present_observer(PlatPresentObserver observer);

// Sound: a device rate above 0 makes the next plat_sound_create give a device without an
// audio device behind it (mixed only through plat_audio_mix); the predicate, when set, is
// asked before each refusable call (PlatSoundCall bits) and refuses it by answering true.
void plat_sound_set_offline_rate(int rate);
void plat_sound_set_refusal(bool (*refuse)(unsigned call));
// Off: the master stage passes the plain sum of the voices (limited only at full scale).
void plat_sound_set_headroom(bool on);
