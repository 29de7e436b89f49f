// The platform's input devices, in place of the input service the engine was written
// against: one input object, and devices for the system keyboard, the system mouse and the
// first attached joystick or game controller. A device is created, given a cooperative level
// and a data format, acquired, and then read as an immediate snapshot of its present state.
// Every read of a device takes its raw state from the input source: the backend's devices,
// or under test the injected input (test_support.h).
#pragma once

#include <cstddef>

#include "engine/platform/input_types.h"
#include "engine/platform/platform.h"

// The input object; null when the platform cannot give one.
LPDIRECTINPUT plat_input_create(HINSTANCE instance);
void plat_input_release(LPDIRECTINPUT di);

// Calls back once per attached device of the type, in the platform's order, until the
// callback returns DIENUM_STOP. Only joysticks (DIDEVTYPE_JOYSTICK) are enumerated.
bool plat_input_enum_devices(LPDIRECTINPUT di, DWORD dev_type, LPDIENUMDEVICESCALLBACKA callback, void* context,
                             DWORD flags);

// A device for GUID_SysKeyboard, GUID_SysMouse or an enumerated joystick's instance GUID;
// null for an unknown GUID (the all-zero one among them) or a joystick no longer attached.
LPDIRECTINPUTDEVICE plat_input_create_device(LPDIRECTINPUT di, const GUID& guid);
// The device's polling interface: another reference to the same device, released apart.
LPDIRECTINPUTDEVICE2 plat_input_device_query_device2(LPDIRECTINPUTDEVICE device);
void plat_input_device_release(LPDIRECTINPUTDEVICE device);

// Set-up, each refused once the device is acquired. The window may be null: the platform's
// one window is meant.
bool plat_input_device_set_cooperative(LPDIRECTINPUTDEVICE device, HWND window, DWORD flags);
bool plat_input_device_set_data_format(LPDIRECTINPUTDEVICE device, const DIDATAFORMAT* format);
// Scales an absolute axis of a joystick linearly into lMin..lMax.
bool plat_input_device_set_range(LPDIRECTINPUTDEVICE device, const DIPROPRANGE* range);

// Acquire needs the data format set. While the mouse is acquired and the game is being played
// (plat_set_mouse_wanted) the game has the mouse: relative motion, so motion is not stopped by
// the screen's edges.
bool plat_input_device_acquire(LPDIRECTINPUTDEVICE device);
void plat_input_device_unacquire(LPDIRECTINPUTDEVICE device);

// The platform's own pad: the first game controller attached, whenever it was plugged in,
// apart from the joystick device the game opened (which stays on the joystick it found).
// Chosen again when pads are plugged in or pulled out; pulled out while a game is being
// played, it pauses the game as a focus lost does. Its buttons press the game's keys (the
// bindings), and its legend shows while it is attached.
bool plat_controller_attached();
// The buttons held now on the pad, a bit each (plat_pad_bit); 0 without a pad.
unsigned plat_pad_buttons();

// Whether the game has the mouse now (see plat_set_mouse_wanted in services.h).
bool plat_mouse_grabbed();

// Fresh joystick data; refused when not acquired or the joystick is gone.
bool plat_input_device_poll(LPDIRECTINPUTDEVICE2 device);
// Copies the present state (size must be the data format's) into state; refused, leaving
// state untouched, when the device is not acquired or its data cannot be had.
bool plat_input_device_get_state(LPDIRECTINPUTDEVICE device, DWORD size, void* state);
