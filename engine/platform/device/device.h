// The device stand-ins' seams: the test support swaps the input source and the sound device
// and watches reads and presented pages through these, and the shell's pump tells the input
// of the keyboard focus and of the pads. The game never calls them.
#pragma once

#include <bitset>
#include <vector>

#include "engine/platform/backend/backend.h"

// The window gained (true) or lost the keyboard focus.
void plat_input_focus(bool focused);
// A joystick or game controller was plugged in or pulled out: the pad is chosen again.
void plat_pads_changed();
// Keys that went down since the last pump: each shows held in the next keyboard read, once,
// even when it was let go before that read.
void plat_input_keys_pressed(const std::bitset<256>& keys);

// While the options screen is open the game reads no key and no controller button; the ones
// held as it closes are kept from the game until they are let go.
void plat_input_options_open(bool open);

// The game's key code (DIK_) of a key the backend reports: by what the layout prints on it
// when the backend can tell, for letters and the punctuation the key table names; the digit
// row, the keypad and every other key by its place; 0 when it has none.
int plat_dik_for_key(int usb, int label);
// The game's codes of the keys that went down among these, repeats left out.
std::bitset<256> plat_keys_went_down(const std::vector<BackendKey>& keys);

// Input: null goes back to the backend's own source.
void plat_set_input_source(const PlatInputSource* source);
const PlatInputSource* plat_input_source();
// Sees every raw device state read, before the device scales its joystick axes.
using PlatRawReadObserver = void (*)(PlatInputDevice device, const void* raw_state);
void plat_set_raw_read_observer(PlatRawReadObserver observer);

// The palette's 256 colours as the screen's pixels, in the layout it declares.
void plat_screen_colours(const PALETTEENTRY* palette, const BackendScreen& screen, std::uint32_t* colours);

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
// Off: voices are interpolated as they play instead of from their renderings at the device
// rate (the reference the renderings must match).
void plat_sound_set_rendering(bool on);
