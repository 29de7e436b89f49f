// The platform's input devices on SDL2: the keyboard by physical key, the mouse in relative
// mode, and the first joystick or game controller; or, under test, injected input.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/platform/sdl_internal.h"
#include "engine/platform/test_support.h"

// Presents SDL2's keyboard, mouse and joysticks through DirectInput-style objects, with a switch
// that puts injected states in SDL's place. The caller makes the input object, lists joysticks if
// it wants one, creates a device by GUID, gives it its data format, acquires it and then reads
// states; a joystick is polled before each read to be fresh. Both sources meet in read_raw(),
// where the tap sees the state before axes are scaled. Mouse mode, wheel motion and the injected
// state are shared by the whole file, not held per device.
const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Just a size each, but plat_input_device_set_data_format() compares their addresses, so a caller
// must pass these very objects and not copies.
const DIDATAFORMAT c_dfDIKeyboard = {256};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIMOUSESTATE)};
const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIJOYSTATE)};

// A false joysticks still makes a working input object: keyboard and mouse can be created, and the
// listing finds no real joystick.
struct DIObject {
    bool joysticks = false;  // holds a reference on SDL's joystick subsystem
};

namespace {

constexpr int AXES = 8;  // X, Y, Z, Rx, Ry, Rz and the two sliders
// The default is the device's own full range, with which scale_axis() returns every in-range value
// unchanged.
struct AxisRange {
    LONG min = PLAT_JOY_AXIS_MIN;
    LONG max = PLAT_JOY_AXIS_MAX;
};

}  // namespace

// Counted by refs and freed when the count reaches zero. An acquired device has a format, since
// acquiring demands one, and plat_input_device_get_state() relies on that. When controller is set,
// joystick is borrowed from it and must not be closed by itself. A device made from injected input
// has neither.
struct DIDevice {
    PlatInputDevice kind;
    int refs = 1;
    const DIDATAFORMAT* format = nullptr;
    bool acquired = false;
    SDL_Joystick* joystick = nullptr;  // a real joystick, or the controller's
    SDL_GameController* controller = nullptr;
    std::array<AxisRange, AXES> ranges{};
};

namespace {

// SDL counts each successful start of these. The input object, each opened SDL joystick and each
// virtual test joystick hold one count and give it back when they go.
constexpr Uint32 JOYSTICK_SUBSYSTEMS = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
constexpr LONG WHEEL_NOTCH = 120;

// Instance GUIDs of enumerated joysticks: a tag in the last bytes, SDL's instance id first.
constexpr UCHAR SDL_JOYSTICK_TAG[8] = {'S', 'D', 'L', 'J', 'O', 'Y', 0, 1};
constexpr UCHAR INJECTED_JOYSTICK_TAG[8] = {'T', 'E', 'S', 'T', 'J', 'O', 'Y', 1};

// SDL scancodes (the USB usage of the physical key) and the set-1 codes of the same keys.
struct KeyCode {
    SDL_Scancode scancode;
    UCHAR dik;
};
// Goes by physical key, so the keyboard layout does not matter. Codes on the right may repeat: two
// scancodes give DIK_BACKSLASH and two give DIK_MUTE, and holding either one marks the key as
// down.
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

// Hat positions (SDL_HAT_ bits: up 1, right 2, down 4, left 8) in hundredths of degrees
// clockwise from up; impossible combinations read as centred.
constexpr DWORD NO_POV = PLAT_JOY_POV_CENTRED;
// Indexed by the four direction bits, so an index must lie in 0 to 15. Up and right are 1 + 2 = 3,
// giving 4500; up and down are 1 + 4 = 5, which is centred.
constexpr DWORD hat_pov[16] = {
    NO_POV, 0,      9000,   4500,    // none, up, right, up-right
    18000,  NO_POV, 13500,  NO_POV,  // down, -, down-right, -
    27000,  31500,  NO_POV, NO_POV,  // left, up-left, -, -
    22500,  NO_POV, NO_POV, NO_POV,  // down-left, -, -, -
};

// The game controller's axes in the order of the joystick record's.
constexpr SDL_GameControllerAxis controller_axes[] = {
    SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,  SDL_CONTROLLER_AXIS_TRIGGERLEFT,
    SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

// Injected input and the recorder's tap.
struct Injected {
    // One byte for each DIK code: 0x80 while down, else 0.
    UCHAR keys[256];
    DIMOUSESTATE mouse;  // motion added up since the last read
    bool joystick_attached;
    std::string joystick_name;
    DIJOYSTATE joystick;
};
// Chooses the source for the whole file at once: reading, attachment, listing and creation all ask
// it.
bool injecting = false;
Injected injected{};
PlatInputTap input_tap = nullptr;

// The wheel, added up from SDL's events while a mouse is acquired.
int mice_acquired = 0;
// In units of WHEEL_NOTCH; each SDL mouse read takes the sum and sets it back to zero.
LONG wheel_motion = 0;

// The order is that of the fields in the record, so an axis number is also a byte offset divided
// by sizeof(LONG), as plat_input_device_set_range() uses it. The index is not checked and must be
// below AXES.
LONG* axis_field(DIJOYSTATE& s, int axis) {
    LONG* const fields[AXES] = {&s.lX, &s.lY, &s.lZ, &s.lRx, &s.lRy, &s.lRz, &s.rglSlider[0], &s.rglSlider[1]};
    return fields[axis];
}

void centre_joystick(DIJOYSTATE& s) {
    std::memset(&s, 0, sizeof s);
    // Zero is a direction (up), so clearing the record is not enough to centre the hats.
    for (DWORD& pov : s.rgdwPOV) pov = PLAT_JOY_POV_CENTRED;
}

// Linear from the device's range into the axis's, rounded to nearest.
LONG scale_axis(LONG raw, const AxisRange& range) {
    const std::int64_t span = static_cast<std::int64_t>(range.max) - range.min;
    const std::int64_t device_span = static_cast<std::int64_t>(PLAT_JOY_AXIS_MAX) - PLAT_JOY_AXIS_MIN;
    // Clamping first keeps the result inside the wanted range, even for an injected value beyond
    // the device's.
    const std::int64_t offset = std::clamp<std::int64_t>(raw, PLAT_JOY_AXIS_MIN, PLAT_JOY_AXIS_MAX) - PLAT_JOY_AXIS_MIN;
    // Adding device_span before dividing by twice as much adds the half that rounds to nearest.
    // For a range of -100 to 100, the device's lowest value gives -100, and its highest gives
    // 200.5 cut to 200, so 100. The products need the 64-bit type.
    return static_cast<LONG>(range.min + (2 * offset * span + device_span) / (2 * device_span));
}

bool sdl_up() { return plat_init(plat_options()); }

// A true result carries one count on the subsystems, which the caller must give back with
// SDL_QuitSubSystem(); a false one carries none.
bool init_joystick_subsystems() {
    // Background access: the joystick keeps reporting while the window lacks the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return sdl_up() && SDL_InitSubSystem(JOYSTICK_SUBSYSTEMS) == 0;
}

// The id goes into Data1, where open_sdl_joystick() looks for it, and the tag fills Data4, which
// tells an SDL joystick from an injected one.
GUID joystick_guid(const UCHAR (&tag)[8], DWORD id) {
    GUID guid{id, 0, 0, {}};
    std::memcpy(guid.Data4, tag, sizeof guid.Data4);
    return guid;
}

bool has_tag(const GUID& guid, const UCHAR (&tag)[8]) { return std::memcmp(guid.Data4, tag, sizeof guid.Data4) == 0; }

// Cuts a long name to fit and still ends it with a zero; SDL may give a null name, which becomes
// "".
void copy_name(char (&to)[MAX_PATH], const char* from) { std::snprintf(to, sizeof to, "%s", from ? from : ""); }

// Under injection the answer is the test's flag, whatever the device was opened on.
bool joystick_attached(const DIDevice* device) {
    if (injecting) return injected.joystick_attached;
    return device->joystick && SDL_JoystickGetAttached(device->joystick);
}

int SDLCALL watch_wheel(void*, SDL_Event* event) {
    if (event->type == SDL_MOUSEWHEEL) {
        // SDL reports a flipped wheel with its sign reversed, so it is turned back: a flipped y of
        // -1 counts as one notch up and adds 120.
        const LONG notches = event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event->wheel.y : event->wheel.y;
        wheel_motion += notches * WHEEL_NOTCH;
    }
    // SDL ignores what an event watch returns, so the event still reaches the queue.
    return 1;
}

// ---------------------------------------------------------------------------------------
// Raw device states from SDL.

void sdl_keyboard(UCHAR* keys) {
    int count = 0;
    // SDL's own array, brought up to date when its events are pumped, which this does not do. Its
    // length is checked below, as it need not cover every scancode in the table.
    const Uint8* held = SDL_GetKeyboardState(&count);
    std::memset(keys, 0, 256);
    for (const KeyCode& k : key_codes)
        if (k.scancode < count && held[k.scancode]) keys[k.dik] = 0x80;
}

void sdl_mouse(DIMOUSESTATE& mouse) {
    int dx = 0, dy = 0;
    // SDL gives the motion since the last such call and starts again from zero, so each read uses
    // it up. Two readers would share the motion between them, not both see it.
    const Uint32 held = SDL_GetRelativeMouseState(&dx, &dy);
    mouse = {dx, dy, wheel_motion, {}};
    wheel_motion = 0;
    constexpr int buttons[4] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
    for (int i = 0; i < 4; ++i)
        if (held & SDL_BUTTON(buttons[i])) mouse.rgbButtons[i] = 0x80;
}

void sdl_joystick(const DIDevice* device, DIJOYSTATE& joy) {
    centre_joystick(joy);
    // A controller fills the first six axes and leaves the two sliders at zero. Its d-pad shows up
    // twice, among the buttons and as the first hat, so a game may read it either way.
    if (SDL_GameController* pad = device->controller) {
        for (int i = 0; i < static_cast<int>(std::size(controller_axes)); ++i)
            *axis_field(joy, i) = SDL_GameControllerGetAxis(pad, controller_axes[i]);
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
            if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b))) joy.rgbButtons[b] = 0x80;
        const int hat = (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) ? SDL_HAT_UP : 0) |
                        (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? SDL_HAT_RIGHT : 0) |
                        (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? SDL_HAT_DOWN : 0) |
                        (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? SDL_HAT_LEFT : 0);
        // Opposite directions held together read as centred: left and right are 8 + 2 = 10, which
        // has no angle in the table.
        joy.rgdwPOV[0] = hat_pov[hat];
        return;
    }
    SDL_Joystick* stick = device->joystick;
    // The counts are cut to what the record can hold: eight axes, 32 buttons and four hats.
    // Whatever a larger joystick has beyond that is not reported.
    const int axes = std::min(SDL_JoystickNumAxes(stick), AXES);
    for (int i = 0; i < axes; ++i) *axis_field(joy, i) = SDL_JoystickGetAxis(stick, i);
    const int buttons = std::min(SDL_JoystickNumButtons(stick), 32);
    for (int b = 0; b < buttons; ++b)
        if (SDL_JoystickGetButton(stick, b)) joy.rgbButtons[b] = 0x80;
    const int hats = std::min(SDL_JoystickNumHats(stick), 4);
    for (int h = 0; h < hats; ++h) joy.rgdwPOV[h] = hat_pov[SDL_JoystickGetHat(stick, h) & 15];
}

// The one read of a device's raw state: SDL's, or the injected one. Everything above it is
// the same for both, so a replay of recorded raw states gives the same snapshots.
bool read_raw(const DIDevice* device, void* raw) {
    // A joystick created under injection has no SDL handle, so it cannot be read once real input
    // is back.
    if (!injecting && device->kind == PlatInputDevice::joystick && !device->joystick) return false;
    switch (device->kind) {
        case PlatInputDevice::keyboard:
            if (injecting)
                std::memcpy(raw, injected.keys, sizeof injected.keys);
            else
                sdl_keyboard(static_cast<UCHAR*>(raw));
            break;
        case PlatInputDevice::mouse:
            if (injecting) {
                std::memcpy(raw, &injected.mouse, sizeof injected.mouse);
                // The motion is used up by the read while the buttons stay, just as with SDL's
                // relative mouse state.
                injected.mouse.lX = injected.mouse.lY = injected.mouse.lZ = 0;
            } else {
                sdl_mouse(*static_cast<DIMOUSESTATE*>(raw));
            }
            break;
        case PlatInputDevice::joystick:
            if (injecting)
                std::memcpy(raw, &injected.joystick, sizeof injected.joystick);
            else
                sdl_joystick(device, *static_cast<DIJOYSTATE*>(raw));
            break;
    }
    // Called for injected states too, with values in the device's own range: these are the bytes
    // that plat_test_inject_raw() takes back.
    if (input_tap) input_tap(device->kind, raw);
    return true;
}

// Reads SDL's motion just to throw it away, so that the next read starts from nothing. The
// injected motion goes too.
void forget_motion() {
    SDL_GetRelativeMouseState(nullptr, nullptr);
    wheel_motion = 0;
    injected.mouse.lX = injected.mouse.lY = injected.mouse.lZ = 0;
}

// The kind has no default in the struct, so devices are made here; null when memory runs out.
DIDevice* new_device(PlatInputDevice kind) {
    auto* device = new (std::nothrow) DIDevice;
    if (device) device->kind = kind;
    return device;
}

DIDevice* open_sdl_joystick(const GUID& guid) {
    // This count stays with the device on success, for plat_input_device_release() to give back.
    // The ways out of the loop without a device reach the matching quit below it.
    if (!init_joystick_subsystems()) return nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // SDL opens by position in its list, and positions shift as joysticks come and go, so the
        // instance id kept in the GUID is looked up afresh.
        if (static_cast<DWORD>(SDL_JoystickGetDeviceInstanceID(i)) != guid.Data1) continue;
        DIDevice* device = new_device(PlatInputDevice::joystick);
        if (!device) break;
        // A game controller has a known layout: its left stick is surely X and Y.
        if (SDL_IsGameController(i)) device->controller = SDL_GameControllerOpen(i);
        // If the controller could not be opened, the same device is tried as a plain joystick.
        device->joystick = device->controller ? SDL_GameControllerGetJoystick(device->controller) : SDL_JoystickOpen(i);
        if (device->joystick) return device;
        delete device;
        break;
    }
    SDL_QuitSubSystem(JOYSTICK_SUBSYSTEMS);
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The input object.

LPDIRECTINPUT plat_input_create(HINSTANCE) {
    if (!sdl_up()) return nullptr;
    auto* di = new (std::nothrow) DIObject;
    // A failure here does not fail the creation; the object simply lists no SDL joysticks.
    if (di) di->joysticks = init_joystick_subsystems();
    return di;
}

void plat_input_release(LPDIRECTINPUT di) {
    if (!di) return;
    if (di->joysticks) SDL_QuitSubSystem(JOYSTICK_SUBSYSTEMS);
    delete di;
}

bool plat_input_enum_devices(LPDIRECTINPUT di, DWORD dev_type, LPDIENUMDEVICESCALLBACKA callback, void* context,
                             DWORD) {
    if (!di || !callback) return false;
    // Other device types are a successful listing of nothing: the callback is not called, as
    // keyboard and mouse are reached by their fixed GUIDs.
    if (dev_type != DIDEVTYPE_JOYSTICK) return true;
    DIDEVICEINSTANCEA desc{};
    desc.dwSize = sizeof desc;
    desc.dwDevType = DIDEVTYPE_JOYSTICK;
    if (injecting) {
        if (!injected.joystick_attached) return true;
        desc.guidInstance = joystick_guid(INJECTED_JOYSTICK_TAG, 1);
        desc.guidProduct = desc.guidInstance;
        copy_name(desc.tszInstanceName, injected.joystick_name.c_str());
        copy_name(desc.tszProductName, injected.joystick_name.c_str());
        callback(&desc, context);
        return true;
    }
    if (!di->joysticks) return true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // desc is reused from one joystick to the next, so whatever differs between them must be
        // set again in each round. The pointer given to the callback does not outlive this call.
        desc.guidInstance = joystick_guid(SDL_JOYSTICK_TAG, static_cast<DWORD>(SDL_JoystickGetDeviceInstanceID(i)));
        const SDL_JoystickGUID product = SDL_JoystickGetDeviceGUID(i);
        static_assert(sizeof product.data == sizeof(GUID));
        // Both are 16 bytes, as the assertion checks, so SDL's GUID is carried over byte for byte
        // as the product's.
        std::memcpy(&desc.guidProduct, product.data, sizeof desc.guidProduct);
        const char* name = SDL_IsGameController(i) ? SDL_GameControllerNameForIndex(i) : SDL_JoystickNameForIndex(i);
        copy_name(desc.tszInstanceName, name);
        copy_name(desc.tszProductName, name);
        if (callback(&desc, context) == DIENUM_STOP) break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Devices.

LPDIRECTINPUTDEVICE plat_input_create_device(LPDIRECTINPUT di, const GUID& guid) {
    if (!di) return nullptr;
    if (guid == GUID_SysKeyboard) return new_device(PlatInputDevice::keyboard);
    if (guid == GUID_SysMouse) return new_device(PlatInputDevice::mouse);
    if (has_tag(guid, INJECTED_JOYSTICK_TAG))
        return injecting && injected.joystick_attached ? new_device(PlatInputDevice::joystick) : nullptr;
    if (has_tag(guid, SDL_JOYSTICK_TAG)) return open_sdl_joystick(guid);
    return nullptr;
}

LPDIRECTINPUTDEVICE2 plat_input_device_query_device2(LPDIRECTINPUTDEVICE device) {
    if (!device) return nullptr;
    // The same object under another name, with one more reference: both pointers need their own
    // release.
    ++device->refs;
    return device;
}

void plat_input_device_release(LPDIRECTINPUTDEVICE device) {
    if (!device || --device->refs > 0) return;
    // Must come before the delete, so that an acquired mouse is taken off mice_acquired and the
    // pointer is let go.
    plat_input_device_unacquire(device);
    if (device->controller) {
        // Closing the controller also closes the joystick borrowed from it, so exactly one of the
        // two is closed.
        SDL_GameControllerClose(device->controller);
    } else if (device->joystick) {
        SDL_JoystickClose(device->joystick);
    }
    // The pointer is merely tested here, not used: a handle means that open_sdl_joystick() left a
    // count to give back. It follows the closing, so SDL is still up for that.
    if (device->joystick) SDL_QuitSubSystem(JOYSTICK_SUBSYSTEMS);
    delete device;
}

// Checks the flags and stores nothing: reading is the same whatever was asked for. Exactly one
// flag of each pair must be given, and the device must not be acquired.
bool plat_input_device_set_cooperative(LPDIRECTINPUTDEVICE device, HWND, DWORD flags) {
    if (!device || device->acquired) return false;
    const DWORD sharing = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD focus = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    if (sharing == 0 || sharing == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE)) return false;
    if (focus == 0 || focus == (DISCL_FOREGROUND | DISCL_BACKGROUND)) return false;
    // Nobody can hold the system keyboard alone while in the background.
    return !(device->kind == PlatInputDevice::keyboard && flags == (DISCL_EXCLUSIVE | DISCL_BACKGROUND));
}

bool plat_input_device_set_data_format(LPDIRECTINPUTDEVICE device, const DIDATAFORMAT* format) {
    if (!device || device->acquired) return false;
    const DIDATAFORMAT* own = device->kind == PlatInputDevice::keyboard ? &c_dfDIKeyboard
                              : device->kind == PlatInputDevice::mouse  ? &c_dfDIMouse
                                                                        : &c_dfDIJoystick;
    // Compared by address, so each kind takes its one format. An acquired device was refused
    // above, which keeps the format fixed while states are read.
    if (format != own) return false;
    device->format = format;
    return true;
}

bool plat_input_device_set_range(LPDIRECTINPUTDEVICE device, const DIPROPRANGE* range) {
    if (!device || !range || device->acquired || device->kind != PlatInputDevice::joystick) return false;
    const DIPROPHEADER& h = range->diph;
    if (h.dwSize != sizeof(DIPROPRANGE) || h.dwHeaderSize != sizeof(DIPROPHEADER) || h.dwHow != DIPH_BYOFFSET)
        return false;
    // dwObj is a byte offset into the joystick record: with a four-byte LONG, 8 means axis 2, the
    // Z axis. It must fall on a field and within the eight axes, and the range must not be empty
    // or reversed.
    if (h.dwObj % sizeof(LONG) != 0 || h.dwObj / sizeof(LONG) >= AXES || range->lMin >= range->lMax) return false;
    device->ranges[h.dwObj / sizeof(LONG)] = {range->lMin, range->lMax};
    return true;
}

bool plat_input_device_acquire(LPDIRECTINPUTDEVICE device) {
    if (!device || !device->format) return false;
    // Acquiring twice is not counted, so one call to plat_input_device_unacquire() undoes it.
    if (device->acquired) return true;
    if (device->kind == PlatInputDevice::joystick && !joystick_attached(device)) return false;
    device->acquired = true;
    if (device->kind == PlatInputDevice::mouse && mice_acquired++ == 0) {
        // The game has the mouse: motion goes on past the screen's edges, the wheel counts.
        SDL_SetRelativeMouseMode(SDL_TRUE);
        SDL_AddEventWatch(watch_wheel, nullptr);
        // Comes last, so that movement from before the game took the mouse does not show up in its
        // first read.
        forget_motion();
    }
    return true;
}

void plat_input_device_unacquire(LPDIRECTINPUTDEVICE device) {
    // The test on acquired keeps a second call from counting a mouse off twice, which would end
    // relative mode while another device still uses it.
    if (!device || !device->acquired) return;
    device->acquired = false;
    if (device->kind == PlatInputDevice::mouse && --mice_acquired == 0) {
        SDL_DelEventWatch(watch_wheel, nullptr);
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }
}

bool plat_input_device_poll(LPDIRECTINPUTDEVICE2 device) {
    if (!device || !device->acquired) return false;
    if (device->kind != PlatInputDevice::joystick) return true;
    if (!joystick_attached(device)) return false;
    // Refreshes SDL's view of its joysticks; plat_input_device_get_state() does not do so itself.
    // Keyboard and mouse have nothing to poll and succeed above.
    if (!injecting) SDL_JoystickUpdate();
    return true;
}

bool plat_input_device_get_state(LPDIRECTINPUTDEVICE device, DWORD size, void* state) {
    // The format cannot be null here, because a device without one is not acquired. The size must
    // match exactly, as read_raw() writes a whole record.
    if (!device || !state || !device->acquired || size != device->format->dwDataSize) return false;
    if (device->kind != PlatInputDevice::joystick) return read_raw(device, state);
    if (!joystick_attached(device)) return false;
    // Read into a local record and copied at the end, so a failed read leaves the caller's buffer
    // as it was.
    DIJOYSTATE joy;
    if (!read_raw(device, &joy)) return false;
    // Scaling comes after read_raw(), so a recording holds values that do not depend on the ranges
    // the game set.
    for (int i = 0; i < AXES; ++i) *axis_field(joy, i) = scale_axis(*axis_field(joy, i), device->ranges[i]);
    std::memcpy(state, &joy, sizeof joy);
    return true;
}

// ---------------------------------------------------------------------------------------
// Test support: injected input, the recorder's tap, SDL's virtual joysticks.

void plat_test_use_injected_input() {
    injecting = true;
    injected = Injected{};
    centre_joystick(injected.joystick);
}

// Drops motion gathered while input was injected, so the first real read does not jump.
void plat_test_use_real_input() {
    injecting = false;
    forget_motion();
}

bool plat_test_input_is_injected() { return injecting; }

void plat_test_key(int dik, bool down) {
    if (dik >= 0 && dik < 256) injected.keys[dik] = down ? 0x80 : 0;
}

void plat_test_release_keys() { std::memset(injected.keys, 0, sizeof injected.keys); }

// Adds to what has not been read yet: moves of 5 and then 3 before a read arrive as 8.
void plat_test_mouse_move(LONG dx, LONG dy, LONG wheel) {
    injected.mouse.lX += dx;
    injected.mouse.lY += dy;
    injected.mouse.lZ += wheel;
}

void plat_test_mouse_button(int button, bool down) {
    if (button >= 0 && button < 4) injected.mouse.rgbButtons[button] = down ? 0x80 : 0;
}

// Forgets what an earlier joystick held, so a new one starts centred with no button down. A null
// name becomes "".
void plat_test_joystick_attach(const char* name) {
    injected.joystick_attached = true;
    injected.joystick_name = name ? name : "";
    centre_joystick(injected.joystick);
}

// Leaves the last state in place, but polls and reads of a joystick now fail until another is
// attached.
void plat_test_joystick_detach() { injected.joystick_attached = false; }

// Takes the value as the device would give it; the range set by the game is applied on reading. An
// axis out of bounds is ignored.
void plat_test_joystick_axis(int axis, LONG value) {
    if (axis >= 0 && axis < AXES) *axis_field(injected.joystick, axis) = value;
}

void plat_test_joystick_button(int button, bool down) {
    if (button >= 0 && button < 32) injected.joystick.rgbButtons[button] = down ? 0x80 : 0;
}

// 9000 is right and 18000 down; PLAT_JOY_POV_CENTRED lets go of the hat.
void plat_test_joystick_pov(int pov, DWORD hundredths_of_degrees) {
    if (pov >= 0 && pov < 4) injected.joystick.rgdwPOV[pov] = hundredths_of_degrees;
}

void plat_test_set_input_tap(PlatInputTap tap) { input_tap = tap; }

// The buffer must hold a whole record of the device's kind. Mouse motion is replaced here, where
// plat_test_mouse_move() adds to it. Neither injection nor the joystick's attachment is switched
// on, so a replay must do both first.
void plat_test_inject_raw(PlatInputDevice device, const void* raw_state) {
    switch (device) {
        case PlatInputDevice::keyboard:
            std::memcpy(injected.keys, raw_state, sizeof injected.keys);
            break;
        case PlatInputDevice::mouse:
            std::memcpy(&injected.mouse, raw_state, sizeof injected.mouse);
            break;
        case PlatInputDevice::joystick:
            std::memcpy(&injected.joystick, raw_state, sizeof injected.joystick);
            break;
    }
}

namespace {
// The handle is kept open because SDL's calls that set a virtual axis, button or hat need it.
struct VirtualJoystick {
    int id;
    SDL_Joystick* handle;
};
std::vector<VirtualJoystick> virtual_joysticks;

// Null for an id not attached here, which makes the setters below do nothing.
SDL_Joystick* virtual_handle(int id) {
    for (const auto& v : virtual_joysticks)
        if (v.id == id) return v.handle;
    return nullptr;
}
}  // namespace

int plat_test_sdl_joystick_attach(const char* name, int axes, int buttons, int hats, bool controller) {
    if (!init_joystick_subsystems()) return -1;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* handle = index < 0 ? nullptr : SDL_JoystickOpen(index);
    if (!handle) {
        SDL_QuitSubSystem(JOYSTICK_SUBSYSTEMS);
        return -1;
    }
    // The instance id is given out, not the index, since the index can change when another
    // joystick comes or goes. The count taken on the subsystems stays until the detach.
    const int id = SDL_JoystickInstanceID(handle);
    virtual_joysticks.push_back({id, handle});
    return id;
}

void plat_test_sdl_joystick_axis(int id, int axis, int value) {
    // Clamped before the cast, or 40000 would wrap round to a negative value instead of stopping
    // at 32767.
    if (SDL_Joystick* j = virtual_handle(id))
        SDL_JoystickSetVirtualAxis(j, axis, static_cast<Sint16>(std::clamp(value, -32768, 32767)));
}

void plat_test_sdl_joystick_button(int id, int button, bool down) {
    if (SDL_Joystick* j = virtual_handle(id)) SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0);
}

void plat_test_sdl_joystick_hat(int id, int hat, int sdl_hat_bits) {
    if (SDL_Joystick* j = virtual_handle(id)) SDL_JoystickSetVirtualHat(j, hat, static_cast<Uint8>(sdl_hat_bits));
}

void plat_test_sdl_joystick_detach(int id) {
    auto it = std::find_if(virtual_joysticks.begin(), virtual_joysticks.end(),
                           [id](const VirtualJoystick& v) { return v.id == id; });
    // An unknown id, or a second detach, ends here, before the subsystem count is given back.
    if (it == virtual_joysticks.end()) return;
    SDL_JoystickClose(it->handle);
    virtual_joysticks.erase(it);
    // SDL detaches by position in its list, so the id is looked up once more. This must come
    // before the quit, which may shut the subsystem down.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(JOYSTICK_SUBSYSTEMS);
}

// Returns the first match, or 0 for a key the table does not hold.
int plat_test_dik_for_scancode(int sdl_scancode) {
    for (const KeyCode& k : key_codes)
        if (k.scancode == sdl_scancode) return k.dik;
    return 0;
}

int plat_test_dik_for_key_name(const char* sdl_scancode_name) {
    // The name is SDL's own for the scancode; one it does not know gives 0, like a key without a
    // code.
    const SDL_Scancode scancode = SDL_GetScancodeFromName(sdl_scancode_name);
    return scancode == SDL_SCANCODE_UNKNOWN ? 0 : plat_test_dik_for_scancode(scancode);
}
