// The SDL backend's input: the keys held, the mouse in relative mode, and joysticks and game
// controllers, read as raw device states for the platform core.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "engine/platform/backend/backend.h"
#include "engine/platform/backend/sdl/sdl_input.h"

namespace {

constexpr Uint32 JOYSTICK_SUBSYSTEMS = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
constexpr LONG WHEEL_NOTCH = 120;

// Instance GUIDs of enumerated joysticks: a tag in the last bytes, SDL's instance id first.
constexpr UCHAR SDL_JOYSTICK_TAG[8] = {'S', 'D', 'L', 'J', 'O', 'Y', 0, 1};

// The game controller's axes in the order of the joystick record's.
constexpr SDL_GameControllerAxis controller_axes[] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,  SDL_CONTROLLER_AXIS_TRIGGERLEFT,
    SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

struct SdlJoystick {
    SDL_Joystick* joystick = nullptr;  // a real joystick, or the controller's
    SDL_GameController* controller = nullptr;
};

// The wheel, added up from SDL's events while the mouse is grabbed.
LONG wheel_motion = 0;

int SDLCALL watch_wheel(void*, SDL_Event* event) {
    if (event->type == SDL_MOUSEWHEEL) {
        const LONG notches = event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event->wheel.y : event->wheel.y;
        wheel_motion += notches * WHEEL_NOTCH;
    }
    return 1;
}

void stop_joysticks() { SDL_QuitSubSystem(JOYSTICK_SUBSYSTEMS); }

void enumerate_joysticks(bool (*each)(const PlatJoystickInfo& info, void* context), void* context) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        PlatJoystickInfo info{};
        info.instance = GUID{static_cast<DWORD>(SDL_JoystickGetDeviceInstanceID(i)), 0, 0, {}};
        std::memcpy(info.instance.Data4, SDL_JOYSTICK_TAG, sizeof info.instance.Data4);
        const SDL_JoystickGUID product = SDL_JoystickGetDeviceGUID(i);
        static_assert(sizeof product.data == sizeof(GUID));
        std::memcpy(&info.product, product.data, sizeof info.product);
        info.name = SDL_IsGameController(i) ? SDL_GameControllerNameForIndex(i) : SDL_JoystickNameForIndex(i);
        if (!each(info, context)) break;
    }
}

void* open_joystick(const GUID& guid) {
    if (std::memcmp(guid.Data4, SDL_JOYSTICK_TAG, sizeof guid.Data4) != 0) return nullptr;
    if (!sdl_joysticks_start()) return nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (static_cast<DWORD>(SDL_JoystickGetDeviceInstanceID(i)) != guid.Data1) continue;
        auto* stick = new (std::nothrow) SdlJoystick;
        if (!stick) break;
        // A game controller has a known layout: its left stick is surely X and Y.
        if (SDL_IsGameController(i)) stick->controller = SDL_GameControllerOpen(i);
        stick->joystick = stick->controller ? SDL_GameControllerGetJoystick(stick->controller) : SDL_JoystickOpen(i);
        if (stick->joystick) return stick;  // keeps the reference taken above
        delete stick;
        break;
    }
    stop_joysticks();
    return nullptr;
}

void close_joystick(void* handle) {
    auto* stick = static_cast<SdlJoystick*>(handle);
    if (!stick) return;
    if (stick->controller) {
        SDL_GameControllerClose(stick->controller);
    } else {
        SDL_JoystickClose(stick->joystick);
    }
    stop_joysticks();
    delete stick;
}

bool joystick_attached(void* handle) {
    const auto* stick = static_cast<const SdlJoystick*>(handle);
    return stick && stick->joystick && SDL_JoystickGetAttached(stick->joystick);
}

void update_joysticks() { SDL_JoystickUpdate(); }

bool joystick_is_controller(void* handle) {
    const auto* stick = static_cast<const SdlJoystick*>(handle);
    return stick && stick->controller;
}

// The keys held, by place, each with what the layout prints on it.
int read_keyboard(BackendKey* held, int max) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    int n = 0;
    for (int scancode = 0; state && scancode < count && n < max; ++scancode)
        if (state[scancode])
            held[n++] = {scancode, SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode)), false, 0};
    return n;
}

void read_mouse(DIMOUSESTATE* mouse) {
    int dx = 0, dy = 0;
    const Uint32 held = SDL_GetRelativeMouseState(&dx, &dy);
    *mouse = {dx, dy, wheel_motion, {}};
    wheel_motion = 0;
    constexpr int buttons[4] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
    for (int i = 0; i < 4; ++i)
        if (held & SDL_BUTTON(buttons[i])) mouse->rgbButtons[i] = 0x80;
}

void read_joystick(void* handle, DIJOYSTATE* state) {
    DIJOYSTATE& joy = *state;
    plat_joy_centre(joy);
    const auto* stick = static_cast<const SdlJoystick*>(handle);
    if (!stick) return;
    if (SDL_GameController* pad = stick->controller) {
        for (int i = 0; i < static_cast<int>(std::size(controller_axes)); ++i)
            *plat_joy_axis(joy, i) = SDL_GameControllerGetAxis(pad, controller_axes[i]);
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
            if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b))) joy.rgbButtons[b] = 0x80;
        const int hat = (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) ? SDL_HAT_UP : 0) |
                        (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? SDL_HAT_RIGHT : 0) |
                        (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? SDL_HAT_DOWN : 0) |
                        (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? SDL_HAT_LEFT : 0);
        joy.rgdwPOV[0] = PLAT_HAT_POV[hat];
        return;
    }
    SDL_Joystick* j = stick->joystick;
    const int axes = std::min(SDL_JoystickNumAxes(j), PLAT_JOY_AXES);
    for (int i = 0; i < axes; ++i) *plat_joy_axis(joy, i) = SDL_JoystickGetAxis(j, i);
    const int buttons = std::min(SDL_JoystickNumButtons(j), 32);
    for (int b = 0; b < buttons; ++b)
        if (SDL_JoystickGetButton(j, b)) joy.rgbButtons[b] = 0x80;
    const int hats = std::min(SDL_JoystickNumHats(j), 4);
    for (int h = 0; h < hats; ++h) joy.rgdwPOV[h] = PLAT_HAT_POV[SDL_JoystickGetHat(j, h) & 15];
}

void forget_motion() {
    SDL_GetRelativeMouseState(nullptr, nullptr);
    wheel_motion = 0;
}

constexpr PlatInputSource sdl_source = {
    sdl_joysticks_start, stop_joysticks, enumerate_joysticks, open_joystick, close_joystick, joystick_attached,
    update_joysticks,    read_keyboard,  read_mouse,          read_joystick, forget_motion,  joystick_is_controller,
};

}  // namespace

bool sdl_joysticks_start() {
    // Background access: the joystick keeps reporting while the window lacks the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_InitSubSystem(JOYSTICK_SUBSYSTEMS) == 0;
}

const PlatInputSource* backend_input_source() { return &sdl_source; }

void backend_mouse_grab(bool on) {
    // The game has the mouse: motion goes on past the screen's edges, the wheel counts.
    if (on) {
        SDL_SetRelativeMouseMode(SDL_TRUE);
        SDL_AddEventWatch(watch_wheel, nullptr);
        forget_motion();
    } else {
        SDL_DelEventWatch(watch_wheel, nullptr);
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);  // the desktop's pointer again
    }
}
