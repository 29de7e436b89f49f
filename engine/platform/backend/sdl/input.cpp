// The SDL backend's input: the keyboard by physical key, the mouse in relative mode, and
// joysticks and game controllers, read as raw device states for the platform core.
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

// SDL scancodes (the USB usage of the physical key) and the set-1 codes of the same keys.
struct KeyCode {
    SDL_Scancode scancode;
    UCHAR dik;
};
constexpr KeyCode key_codes[] = {
    {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
    {SDL_SCANCODE_1, DIK_1},
    {SDL_SCANCODE_2, DIK_2},
    {SDL_SCANCODE_3, DIK_3},
    {SDL_SCANCODE_4, DIK_4},
    {SDL_SCANCODE_5, DIK_5},
    {SDL_SCANCODE_6, DIK_6},
    {SDL_SCANCODE_7, DIK_7},
    {SDL_SCANCODE_8, DIK_8},
    {SDL_SCANCODE_9, DIK_9},
    {SDL_SCANCODE_0, DIK_0},
    {SDL_SCANCODE_MINUS, DIK_MINUS},
    {SDL_SCANCODE_EQUALS, DIK_EQUALS},
    {SDL_SCANCODE_BACKSPACE, DIK_BACK},
    {SDL_SCANCODE_TAB, DIK_TAB},
    {SDL_SCANCODE_Q, DIK_Q},
    {SDL_SCANCODE_W, DIK_W},
    {SDL_SCANCODE_E, DIK_E},
    {SDL_SCANCODE_R, DIK_R},
    {SDL_SCANCODE_T, DIK_T},
    {SDL_SCANCODE_Y, DIK_Y},
    {SDL_SCANCODE_U, DIK_U},
    {SDL_SCANCODE_I, DIK_I},
    {SDL_SCANCODE_O, DIK_O},
    {SDL_SCANCODE_P, DIK_P},
    {SDL_SCANCODE_LEFTBRACKET, DIK_LBRACKET},
    {SDL_SCANCODE_RIGHTBRACKET, DIK_RBRACKET},
    {SDL_SCANCODE_RETURN, DIK_RETURN},
    {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {SDL_SCANCODE_A, DIK_A},
    {SDL_SCANCODE_S, DIK_S},
    {SDL_SCANCODE_D, DIK_D},
    {SDL_SCANCODE_F, DIK_F},
    {SDL_SCANCODE_G, DIK_G},
    {SDL_SCANCODE_H, DIK_H},
    {SDL_SCANCODE_J, DIK_J},
    {SDL_SCANCODE_K, DIK_K},
    {SDL_SCANCODE_L, DIK_L},
    {SDL_SCANCODE_SEMICOLON, DIK_SEMICOLON},
    {SDL_SCANCODE_APOSTROPHE, DIK_APOSTROPHE},
    {SDL_SCANCODE_GRAVE, DIK_GRAVE},
    {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, DIK_BACKSLASH},
    {SDL_SCANCODE_NONUSHASH, DIK_BACKSLASH},  // the ISO key beside Return sends the same code
    {SDL_SCANCODE_Z, DIK_Z},
    {SDL_SCANCODE_X, DIK_X},
    {SDL_SCANCODE_C, DIK_C},
    {SDL_SCANCODE_V, DIK_V},
    {SDL_SCANCODE_B, DIK_B},
    {SDL_SCANCODE_N, DIK_N},
    {SDL_SCANCODE_M, DIK_M},
    {SDL_SCANCODE_COMMA, DIK_COMMA},
    {SDL_SCANCODE_PERIOD, DIK_PERIOD},
    {SDL_SCANCODE_SLASH, DIK_SLASH},
    {SDL_SCANCODE_RSHIFT, DIK_RSHIFT},
    {SDL_SCANCODE_KP_MULTIPLY, DIK_MULTIPLY},
    {SDL_SCANCODE_LALT, DIK_LMENU},
    {SDL_SCANCODE_SPACE, DIK_SPACE},
    {SDL_SCANCODE_CAPSLOCK, DIK_CAPITAL},
    {SDL_SCANCODE_F1, DIK_F1},
    {SDL_SCANCODE_F2, DIK_F2},
    {SDL_SCANCODE_F3, DIK_F3},
    {SDL_SCANCODE_F4, DIK_F4},
    {SDL_SCANCODE_F5, DIK_F5},
    {SDL_SCANCODE_F6, DIK_F6},
    {SDL_SCANCODE_F7, DIK_F7},
    {SDL_SCANCODE_F8, DIK_F8},
    {SDL_SCANCODE_F9, DIK_F9},
    {SDL_SCANCODE_F10, DIK_F10},
    {SDL_SCANCODE_NUMLOCKCLEAR, DIK_NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, DIK_SCROLL},
    {SDL_SCANCODE_KP_7, DIK_NUMPAD7},
    {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
    {SDL_SCANCODE_KP_9, DIK_NUMPAD9},
    {SDL_SCANCODE_KP_MINUS, DIK_SUBTRACT},
    {SDL_SCANCODE_KP_4, DIK_NUMPAD4},
    {SDL_SCANCODE_KP_5, DIK_NUMPAD5},
    {SDL_SCANCODE_KP_6, DIK_NUMPAD6},
    {SDL_SCANCODE_KP_PLUS, DIK_ADD},
    {SDL_SCANCODE_KP_1, DIK_NUMPAD1},
    {SDL_SCANCODE_KP_2, DIK_NUMPAD2},
    {SDL_SCANCODE_KP_3, DIK_NUMPAD3},
    {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
    {SDL_SCANCODE_KP_PERIOD, DIK_DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, DIK_OEM_102},
    {SDL_SCANCODE_F11, DIK_F11},
    {SDL_SCANCODE_F12, DIK_F12},
    {SDL_SCANCODE_F13, DIK_F13},
    {SDL_SCANCODE_F14, DIK_F14},
    {SDL_SCANCODE_F15, DIK_F15},
    {SDL_SCANCODE_INTERNATIONAL2, DIK_KANA},
    {SDL_SCANCODE_INTERNATIONAL1, DIK_ABNT_C1},
    {SDL_SCANCODE_INTERNATIONAL4, DIK_CONVERT},
    {SDL_SCANCODE_INTERNATIONAL5, DIK_NOCONVERT},
    {SDL_SCANCODE_INTERNATIONAL3, DIK_YEN},
    {SDL_SCANCODE_KP_EQUALS, DIK_NUMPADEQUALS},
    {SDL_SCANCODE_AUDIOPREV, DIK_PREVTRACK},
    {SDL_SCANCODE_AUDIONEXT, DIK_NEXTTRACK},
    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
    {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {SDL_SCANCODE_MUTE, DIK_MUTE},
    {SDL_SCANCODE_AUDIOMUTE, DIK_MUTE},
    {SDL_SCANCODE_CALCULATOR, DIK_CALCULATOR},
    {SDL_SCANCODE_AUDIOPLAY, DIK_PLAYPAUSE},
    {SDL_SCANCODE_AUDIOSTOP, DIK_MEDIASTOP},
    {SDL_SCANCODE_VOLUMEDOWN, DIK_VOLUMEDOWN},
    {SDL_SCANCODE_VOLUMEUP, DIK_VOLUMEUP},
    {SDL_SCANCODE_AC_HOME, DIK_WEBHOME},
    {SDL_SCANCODE_KP_COMMA, DIK_NUMPADCOMMA},
    {SDL_SCANCODE_KP_DIVIDE, DIK_DIVIDE},
    {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
    {SDL_SCANCODE_RALT, DIK_RMENU},
    {SDL_SCANCODE_PAUSE, DIK_PAUSE},
    {SDL_SCANCODE_HOME, DIK_HOME},
    {SDL_SCANCODE_UP, DIK_UP},
    {SDL_SCANCODE_PAGEUP, DIK_PRIOR},
    {SDL_SCANCODE_LEFT, DIK_LEFT},
    {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_END, DIK_END},
    {SDL_SCANCODE_DOWN, DIK_DOWN},
    {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
    {SDL_SCANCODE_INSERT, DIK_INSERT},
    {SDL_SCANCODE_DELETE, DIK_DELETE},
    {SDL_SCANCODE_LGUI, DIK_LWIN},
    {SDL_SCANCODE_RGUI, DIK_RWIN},
    {SDL_SCANCODE_APPLICATION, DIK_APPS},
    {SDL_SCANCODE_POWER, DIK_POWER},
    {SDL_SCANCODE_SLEEP, DIK_SLEEP},
    {SDL_SCANCODE_AC_SEARCH, DIK_WEBSEARCH},
    {SDL_SCANCODE_AC_BOOKMARKS, DIK_WEBFAVORITES},
    {SDL_SCANCODE_AC_REFRESH, DIK_WEBREFRESH},
    {SDL_SCANCODE_AC_STOP, DIK_WEBSTOP},
    {SDL_SCANCODE_AC_FORWARD, DIK_WEBFORWARD},
    {SDL_SCANCODE_AC_BACK, DIK_WEBBACK},
    {SDL_SCANCODE_COMPUTER, DIK_MYCOMPUTER},
    {SDL_SCANCODE_MAIL, DIK_MAIL},
    {SDL_SCANCODE_MEDIASELECT, DIK_MEDIASELECT},
};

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

void read_keyboard(UCHAR* keys) {
    int count = 0;
    const Uint8* held = SDL_GetKeyboardState(&count);
    std::memset(keys, 0, 256);
    for (const KeyCode& k : key_codes)
        if (k.scancode < count && held[k.scancode]) keys[k.dik] = 0x80;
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
    update_joysticks,    read_keyboard,  read_mouse,          read_joystick, forget_motion,
};

}  // namespace

bool sdl_joysticks_start() {
    // Background access: the joystick keeps reporting while the window lacks the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_InitSubSystem(JOYSTICK_SUBSYSTEMS) == 0;
}

int sdl_dik_for_scancode(int scancode) {
    for (const KeyCode& k : key_codes)
        if (k.scancode == scancode) return k.dik;
    return 0;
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
