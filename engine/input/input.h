// The input engine: keyboard, mouse and joystick, read as immediate state snapshots.
#pragma once

#include "engine/platform/platform.h"

// DirectInput key codes: the PC keyboard's set-1 scan codes (extended keys at 0x80 + code).
constexpr int DIK_ESCAPE = 0x01;
constexpr int DIK_1 = 0x02;
constexpr int DIK_2 = 0x03;
constexpr int DIK_3 = 0x04;
constexpr int DIK_P = 0x19;
constexpr int DIK_C = 0x2E;
constexpr int DIK_Z = 0x2C;
constexpr int DIK_X = 0x2D;
constexpr int DIK_K = 0x25;
constexpr int DIK_M = 0x32;
constexpr int DIK_SPACE = 0x39;

struct DIMOUSESTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    UCHAR rgbButtons[4];
};
static_assert(sizeof(DIMOUSESTATE) == 16);

struct DIJOYSTATE {
    LONG lX, lY, lZ;
    LONG lRx, lRy, lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    UCHAR rgbButtons[32];
};
static_assert(sizeof(DIJOYSTATE) == 80);

extern UCHAR keyboard_state[256];
extern DIMOUSESTATE mouse_state;
extern DIJOYSTATE joy_state;
extern int joystick_found;
extern char joyname[80];

int DInput_Init();
void DInput_Shutdown();
int DI_Init_Keyboard();
int DI_Init_Mouse();
int DI_Init_Joystick(int min_x, int max_x, int min_y, int max_y);
int DI_Read_Keyboard();
int DI_Read_Mouse();
int DI_Read_Joystick();
void DI_Release_Keyboard();
void DI_Release_Mouse();
void DI_Release_Joystick();
