// The input engine: keyboard, mouse and joystick, read as immediate state snapshots. The key
// codes (DIK_) and the snapshot records come with the platform's input devices.
#pragma once

#include "engine/platform/input_types.h"

// Snapshots, overwritten in place by each read.
extern UCHAR keyboard_state[256];  // by DIK_ code; bit 7 set while the key is held
// Whether the keyboard snapshot holds the key down.
inline bool DI_Key_Held(int dik) { return dik >= 0 && dik < 256 && (keyboard_state[dik] & 0x80) != 0; }
extern DIMOUSESTATE mouse_state;
extern DIJOYSTATE joy_state;
// What a recorded game keeps of each read.
constexpr DemoSnapshotSizes DI_SNAPSHOT_SIZES = {sizeof keyboard_state, sizeof mouse_state, sizeof joy_state};

// Devices. The handles are null until their init and again after their release.
extern LPDIRECTINPUT lpdi;
extern LPDIRECTINPUTDEVICE lpdikey;
extern LPDIRECTINPUTDEVICE lpdimouse;
extern LPDIRECTINPUTDEVICE lpdijoy;    // only while the joystick is being set up
extern LPDIRECTINPUTDEVICE2 lpdijoy2;  // the joystick from then on
extern int joystick_found;             // 1 while the joystick is set up and acquired
extern GUID joystickGUID;
extern char joyname[80];  // the joystick's product name, at most 79 characters

int DInput_Init();
void DInput_Shutdown();
int DI_Init_Keyboard();
int DI_Init_Mouse();
int DI_Init_Joystick(int min_x, int max_x, int min_y, int max_y);
int DI_Enum_Joysticks(LPCDIDEVICEINSTANCEA lpddi, void* guid_ptr);
int DI_Read_Keyboard();
int DI_Read_Mouse();
int DI_Read_Joystick();
void DI_Release_Keyboard();
void DI_Release_Mouse();
void DI_Release_Joystick();
