// Placeholder until the input devices are built: no device, every read empty.
#include <cstring>

#include "engine/input/input.h"

UCHAR keyboard_state[256];
DIMOUSESTATE mouse_state;
DIJOYSTATE joy_state;
int joystick_found = 0;
char joyname[80];

int DInput_Init() { return 0; }
void DInput_Shutdown() {}
int DI_Init_Keyboard() { return 0; }
int DI_Init_Mouse() { return 0; }
int DI_Init_Joystick(int, int, int, int) { return 0; }
int DI_Read_Keyboard() {
    plat_pump_events();
    std::memset(keyboard_state, 0, sizeof keyboard_state);
    return 0;
}
int DI_Read_Mouse() {
    std::memset(&mouse_state, 0, sizeof mouse_state);
    return 0;
}
int DI_Read_Joystick() { return 0; }
void DI_Release_Keyboard() {}
void DI_Release_Mouse() {}
void DI_Release_Joystick() {}
