// Test support: lets tests, tools and benchmarks drive the platform layer without devices
// and without waiting for real time. Its own library (zorblets_testing), which the game's
// executable does not link.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/audio.h"
#include "engine/platform/demo.h"
#include "engine/platform/input.h"
#include "engine/platform/platform.h"

// Headless: the backend's dummy display and sound (SDL's dummy drivers), no real sound device. Call before the
// first platform call.
void plat_test_headless();

// A virtual millisecond clock: each read of the tick count returns the current value and
// then advances it by step_per_read, so busy-waits on the clock end after a bounded number
// of reads instead of real time. plat_sleep advances it by the time asked.
void plat_test_use_virtual_clock(DWORD start_ticks, DWORD step_per_read = 1);
void plat_test_use_real_clock();
DWORD plat_test_peek_ticks();               // the virtual time, without advancing it
unsigned long long plat_test_tick_reads();  // how many times the tick count was read

// A blocking screen's keyboard polls paced as on the real clock, live or in a replay at
// normal speed, but on a virtual clock of microseconds (from 0 each time it is turned on)
// that only their sleeps move on; the tick clock stays as it was. Off: unpaced on a virtual
// tick clock, as the timed replays have them.
void plat_test_pace_polls(bool on);
std::uint64_t plat_test_poll_clock_us();  // the virtual poll clock's time

// Virtual calendar seconds, read by the title screen's countdown: standing still, or moving
// on by a second every reads_per_second readings (so a waiting screen's polls pass time).
void plat_test_set_calendar_seconds(long seconds, unsigned long reads_per_second = 0);
void plat_test_use_real_calendar();

// The front page as last shown on the screen, as 8-bit indexes (640 x 480 in the game).
const UCHAR* plat_test_shown_page();

// The window as the player would size it: out of full screen, to width x height. False when
// there is no window or the size did not take.
bool plat_test_window_resize(int width, int height);
// What the window shows, one 0xRRGGBB a pixel, row by row; empty without a window.
std::vector<std::uint32_t> plat_test_window_pixels(int* width, int* height);
// The window system's events as SDL reports them, each heard at once by the event pump: a
// key pressed (named as SDL names it, "-", "F12"; with Alt held or not) and the keyboard
// focus gained or lost.
void plat_test_window_key(const char* sdl_key_name, bool alt = false);
// A key pressed and let go again before the pump hears either.
void plat_test_window_key_tap(const char* sdl_key_name);
void plat_test_window_focus(bool gained);

// The next plat_sound_create gives a device without an audio device, rendering only through
// plat_audio_mix, at this rate; even headless or with --nosound. 0 goes back to the backend's.
void plat_test_sound_offline(int rate);
// Makes the chosen calls (PlatSoundCall bits) refuse until cleared, so the engine's failure
// paths can be reached.
void plat_test_sound_refuse(unsigned calls);
// Off: the mixer's output is the plain sum of the voices (no headroom), so tests of a voice's
// arithmetic read whole numbers. On by default, as the game plays.
void plat_test_sound_headroom(bool on);
// Off: the mixer interpolates every voice as it plays, the reference for its renderings.
void plat_test_sound_rendering(bool on);

// ---------------------------------------------------------------------------------------
// Injected input. While on, every device read takes the state set here instead of asking
// the devices: keys by DIK_ code, mouse motion (added up until the next read of the mouse) and
// buttons, and at most one joystick, present or absent, whose axes are given in the device's
// range (PLAT_JOY_AXIS_MIN .. PLAT_JOY_AXIS_MAX) and scaled like a real joystick's. Its
// attaching and detaching reach the core at once, as a backend's word that pads changed.

void plat_test_use_injected_input();  // on, with no key, button, motion or joystick
void plat_test_use_real_input();
bool plat_test_input_is_injected();

void plat_test_key(int dik, bool down);
void plat_test_release_keys();
// A key held at its place (USB usage id) with what the layout prints on it (a letter in lower
// case, BACKEND_NO_LABEL for none), as a backend reports it.
void plat_test_key_labelled(int usb, int label, bool down);
void plat_test_mouse_move(LONG dx, LONG dy, LONG wheel = 0);
void plat_test_mouse_button(int button, bool down);                         // 0 primary, 1 secondary, 2 middle, 3
void plat_test_joystick_attach(const char* name, bool controller = false);  // centred, no button held
void plat_test_joystick_detach();
void plat_test_joystick_axis(int axis, LONG value);  // 0..7: X, Y, Z, Rx, Ry, Rz, sliders
void plat_test_joystick_button(int button, bool down);
void plat_test_joystick_pov(int pov, DWORD hundredths_of_degrees);

// Raw device states, as every read takes them from the devices or the injection before the device
// scales its joystick axes: the keyboard's 256 bytes by DIK_ code, the mouse's DIMOUSESTATE
// since its previous read, the joystick's DIJOYSTATE in the device's range. A recorder taps
// each raw state read; a replay injects it back (injection on) and gets the same snapshots.
using PlatInputTap = void (*)(PlatInputDevice device, const void* raw_state);
void plat_test_set_input_tap(PlatInputTap tap);  // null: no tap
void plat_test_inject_raw(PlatInputDevice device, const void* raw_state);

// The SDL backend's own: SDL's virtual joysticks, to drive the real device path without hardware. Returns an
// id for the calls below, or -1. A controller gets SDL's standard game-controller mapping. Its
// plugging in and pulling out are heard by the event pump at once, and its state is the
// device's at once.
int plat_test_sdl_joystick_attach(const char* name, int axes, int buttons, int hats, bool controller);
void plat_test_sdl_joystick_axis(int id, int axis, int value);
void plat_test_sdl_joystick_button(int id, int button, bool down);
void plat_test_sdl_joystick_hat(int id, int hat, int sdl_hat_bits);  // up 1, right 2, down 4, left 8
void plat_test_sdl_joystick_detach(int id);

// The DIK_ code of a physical key, named as SDL names it ("Escape", "Keypad 7", "Up") or by
// its SDL scancode (the key's USB usage id); 0 when it has none.
int plat_test_dik_for_key_name(const char* sdl_scancode_name);
int plat_test_dik_for_scancode(int sdl_scancode);
// The scancode SDL gives the key it names so; 0 when it names none.
int plat_test_sdl_scancode(const char* sdl_scancode_name);
// The DIK_ code the keyboard's read gives a key whose scancode the layout prints as the keycode.
int plat_test_dik_for_key(int sdl_scancode, int sdl_keycode);
