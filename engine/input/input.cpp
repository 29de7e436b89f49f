// The input devices: set-up, immediate state reads into the snapshots, and release.
#include "engine/input/input.h"

#include <cstddef>
#include <cstring>

#include "engine/platform/demo.h"
#include "engine/platform/input.h"

UCHAR keyboard_state[256];
DIMOUSESTATE mouse_state;
DIJOYSTATE joy_state;

LPDIRECTINPUT lpdi = nullptr;
LPDIRECTINPUTDEVICE lpdikey = nullptr;
LPDIRECTINPUTDEVICE lpdimouse = nullptr;
LPDIRECTINPUTDEVICE lpdijoy = nullptr;
LPDIRECTINPUTDEVICE2 lpdijoy2 = nullptr;
int joystick_found = 0;
GUID joystickGUID = {};
char joyname[80];

// Shared with other programs, and readable while the window is in the background.
constexpr DWORD COOPERATION = DISCL_BACKGROUND | DISCL_NONEXCLUSIVE;

static void release_device(LPDIRECTINPUTDEVICE& device) {
    if (!device) return;
    plat_input_device_unacquire(device);
    plat_input_device_release(device);
    // Cleared, so that a late read finds no device instead of a released one.
    device = nullptr;
}

int DInput_Init() {
    if (lpdi) return 1;
    lpdi = plat_input_create(main_instance);
    return lpdi ? 1 : 0;
}

void DInput_Shutdown() {
    if (lpdi) plat_input_release(lpdi);
    lpdi = nullptr;
}

// Create, cooperate, format, acquire: 0 at the first step that fails.
static int init_device(const GUID& guid, const DIDATAFORMAT* format, LPDIRECTINPUTDEVICE& device) {
    release_device(device);
    // Without the input object there is nothing to create the device from.
    if (!lpdi) return 0;
    device = plat_input_create_device(lpdi, guid);
    if (!device) return 0;
    if (!plat_input_device_set_cooperative(device, main_window_handle, COOPERATION)) return 0;
    if (!plat_input_device_set_data_format(device, format)) return 0;
    if (!plat_input_device_acquire(device)) return 0;
    return 1;
}

int DI_Init_Keyboard() { return init_device(GUID_SysKeyboard, &c_dfDIKeyboard, lpdikey); }

int DI_Init_Mouse() { return init_device(GUID_SysMouse, &c_dfDIMouse, lpdimouse); }

int DI_Enum_Joysticks(LPCDIDEVICEINSTANCEA lpddi, void* guid_ptr) {
    *static_cast<GUID*>(guid_ptr) = lpddi->guidInstance;
    // A long product name is cut to fit, never copied past joyname's end.
    const size_t length = strnlen(lpddi->tszProductName, sizeof joyname - 1);
    std::memcpy(joyname, lpddi->tszProductName, length);
    joyname[length] = '\0';
    return DIENUM_STOP;  // the first joystick reported is the one used
}

static void set_axis_range(size_t axis_offset, int min, int max) {
    DIPROPRANGE range{};
    range.diph.dwSize = sizeof(DIPROPRANGE);
    range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    range.diph.dwObj = static_cast<DWORD>(axis_offset);
    range.diph.dwHow = DIPH_BYOFFSET;
    range.lMin = min;
    range.lMax = max;
    plat_input_device_set_range(lpdijoy2, &range);
}

int DI_Init_Joystick(int min_x, int max_x, int min_y, int max_y) {
    DI_Release_Joystick();
    if (!lpdi) return 0;
    plat_input_enum_devices(lpdi, DIDEVTYPE_JOYSTICK, DI_Enum_Joysticks, &joystickGUID, DIEDFL_ATTACHEDONLY);
    // With no joystick attached the GUID is still all zero and no device is created.
    lpdijoy = plat_input_create_device(lpdi, joystickGUID);
    if (!lpdijoy) return 0;
    lpdijoy2 = plat_input_device_query_device2(lpdijoy);
    // Released on either path, so a failed query leaks nothing.
    release_device(lpdijoy);
    if (!lpdijoy2) return 0;
    if (!plat_input_device_set_cooperative(lpdijoy2, main_window_handle, COOPERATION)) return 0;
    if (!plat_input_device_set_data_format(lpdijoy2, &c_dfDIJoystick)) return 0;
    set_axis_range(offsetof(DIJOYSTATE, lX), min_x, max_x);
    set_axis_range(offsetof(DIJOYSTATE, lY), min_y, max_y);
    if (!plat_input_device_acquire(lpdijoy2)) return 0;
    joystick_found = 1;
    return 1;
}

// A recorded game keeps what each read gave the game, and a replay gives it back: the
// snapshot and the result, whatever devices the replaying machine has.
static int recorded(DemoStream stream, void* snapshot, std::size_t bytes, int result) {
    plat_demo_input(stream, snapshot, bytes, &result);
    return result;
}

static bool replaying() {
    const DemoMode mode = plat_demo_mode();
    return mode == DemoMode::play || mode == DemoMode::timedemo;
}

static int read_keyboard() {
    if (!lpdikey) {
        std::memset(keyboard_state, 0, sizeof keyboard_state);
        return 0;
    }
    return plat_input_device_get_state(lpdikey, sizeof keyboard_state, keyboard_state) ? 1 : 0;
}

static int read_mouse() {
    if (!lpdimouse) {
        std::memset(&mouse_state, 0, sizeof mouse_state);
        return 0;
    }
    return plat_input_device_get_state(lpdimouse, sizeof mouse_state, &mouse_state) ? 1 : 0;
}

static int read_joystick() {
    if (!joystick_found) return 0;
    if (!lpdijoy2) {
        std::memset(&joy_state, 0, sizeof joy_state);
        return 0;
    }
    if (!plat_input_device_poll(lpdijoy2)) return 0;
    return plat_input_device_get_state(lpdijoy2, sizeof joy_state, &joy_state) ? 1 : 0;
}

int DI_Read_Keyboard() {
    // The blocking screens poll the keyboard in a tight loop: this keeps the window alive,
    // spaces the polls out, and a close seen here still ends the program.
    plat_wait_point(PlatWait::poll);
    // A replay's snapshot replaces whatever the keyboard says, so the keyboard is not asked:
    // a replayed title screen polls it tens of thousands of times.
    return recorded(DEMO_KEYBOARD, keyboard_state, sizeof keyboard_state, replaying() ? 0 : read_keyboard());
}

int DI_Read_Mouse() { return recorded(DEMO_MOUSE, &mouse_state, sizeof mouse_state, read_mouse()); }

int DI_Read_Joystick() { return recorded(DEMO_JOYSTICK, &joy_state, sizeof joy_state, read_joystick()); }

void DI_Release_Keyboard() { release_device(lpdikey); }

void DI_Release_Mouse() { release_device(lpdimouse); }

void DI_Release_Joystick() {
    release_device(lpdijoy2);
    joystick_found = 0;
}
