// The web backend's input: the keys held by place and the mouse from the page's events,
// and the first gamepad of the browser's gamepad API as the one joystick, a game controller
// when it has the standard layout.
#include <algorithm>
#include <cstring>

#include "engine/platform/backend/backend.h"
#include "engine/platform/backend/web/web_devices.h"

namespace {

// Marks the instance GUIDs this backend hands out.
constexpr UCHAR GAMEPAD_TAG[8] = {'W', 'E', 'B', 'P', 'A', 'D', 0, 1};
int gamepad_token = 0;  // an open gamepad's handle points here

bool start_gamepads() { return true; }
void stop_gamepads() {}

void enumerate_gamepads(bool (*each)(const PlatJoystickInfo& info, void* context), void* context) {
    char name[128];
    if (!web_gamepad_name(name, sizeof name)) return;
    PlatJoystickInfo info{};
    info.instance = GUID{1, 0, 0, {}};
    std::memcpy(info.instance.Data4, GAMEPAD_TAG, sizeof info.instance.Data4);
    info.name = name;
    each(info, context);
}

void* open_gamepad(const GUID& guid) {
    char name[128];
    if (std::memcmp(guid.Data4, GAMEPAD_TAG, sizeof guid.Data4) != 0 || guid.Data1 != 1) return nullptr;
    return web_gamepad_name(name, sizeof name) ? &gamepad_token : nullptr;
}

void close_gamepad(void*) {}

bool gamepad_attached(void* handle) {
    char name[128];
    return handle == &gamepad_token && web_gamepad_name(name, sizeof name);
}

void update_gamepads() {}

bool gamepad_is_controller(void* handle) { return handle == &gamepad_token && web_gamepad_standard() != 0; }

int read_keyboard(BackendKey* held, int max) {
    std::int32_t usages[64];
    const int n = web_read_keys(usages, std::min(max, 64));
    for (int i = 0; i < n; ++i) held[i] = {usages[i], BACKEND_NO_LABEL, false, 0};
    return n;
}

void read_mouse(DIMOUSESTATE* mouse) {
    std::int32_t m[4];
    web_read_mouse(m);
    *mouse = {m[0], m[1], m[2], {}};
    for (int i = 0; i < 3; ++i)
        if (m[3] & (1 << i)) mouse->rgbButtons[i] = 0x80;
}

void read_gamepad(void* handle, DIJOYSTATE* state) {
    plat_joy_centre(*state);
    if (handle != &gamepad_token) return;
    std::int32_t axes[6];
    std::int32_t hat = 0;
    if (!web_read_gamepad(axes, state->rgbButtons, &hat)) return;
    for (int i = 0; i < 6; ++i) *plat_joy_axis(*state, i) = axes[i];
    state->rgdwPOV[0] = PLAT_HAT_POV[hat & 15];
}

void forget_motion() {
    std::int32_t m[4];
    web_read_mouse(m);
}

constexpr PlatInputSource web_source = {
    start_gamepads,  stop_gamepads, enumerate_gamepads, open_gamepad, close_gamepad, gamepad_attached,
    update_gamepads, read_keyboard, read_mouse,         read_gamepad, forget_motion, gamepad_is_controller,
};

}  // namespace

const PlatInputSource* backend_input_source() { return &web_source; }

void backend_mouse_grab(bool on) {
    web_capture_mouse(on ? 1 : 0);
    if (on) forget_motion();
}
