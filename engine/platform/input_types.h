// The input devices' types: the key codes of the keyboard snapshot, the mouse and joystick
// records, and the devices' handles and descriptions.
#pragma once

#include "engine/platform/types.h"

// ---------------------------------------------------------------------------------------
// Key codes of the keyboard snapshot: the PC keyboard's set-1 scan codes, the extended keys
// (those sent after an 0xE0 prefix) at 0x80 + their code. They name the physical key, not
// what the layout prints on it.

constexpr int DIK_ESCAPE = 0x01;
constexpr int DIK_1 = 0x02;
constexpr int DIK_2 = 0x03;
constexpr int DIK_3 = 0x04;
constexpr int DIK_4 = 0x05;
constexpr int DIK_5 = 0x06;
constexpr int DIK_6 = 0x07;
constexpr int DIK_7 = 0x08;
constexpr int DIK_8 = 0x09;
constexpr int DIK_9 = 0x0A;
constexpr int DIK_0 = 0x0B;
constexpr int DIK_MINUS = 0x0C;
constexpr int DIK_EQUALS = 0x0D;
constexpr int DIK_BACK = 0x0E;  // backspace
constexpr int DIK_TAB = 0x0F;
constexpr int DIK_Q = 0x10;
constexpr int DIK_W = 0x11;
constexpr int DIK_E = 0x12;
constexpr int DIK_R = 0x13;
constexpr int DIK_T = 0x14;
constexpr int DIK_Y = 0x15;
constexpr int DIK_U = 0x16;
constexpr int DIK_I = 0x17;
constexpr int DIK_O = 0x18;
constexpr int DIK_P = 0x19;
constexpr int DIK_LBRACKET = 0x1A;
constexpr int DIK_RBRACKET = 0x1B;
constexpr int DIK_RETURN = 0x1C;
constexpr int DIK_LCONTROL = 0x1D;
constexpr int DIK_A = 0x1E;
constexpr int DIK_S = 0x1F;
constexpr int DIK_D = 0x20;
constexpr int DIK_F = 0x21;
constexpr int DIK_G = 0x22;
constexpr int DIK_H = 0x23;
constexpr int DIK_J = 0x24;
constexpr int DIK_K = 0x25;
constexpr int DIK_L = 0x26;
constexpr int DIK_SEMICOLON = 0x27;
constexpr int DIK_APOSTROPHE = 0x28;
constexpr int DIK_GRAVE = 0x29;
constexpr int DIK_LSHIFT = 0x2A;
constexpr int DIK_BACKSLASH = 0x2B;  // also the ISO key beside Return
constexpr int DIK_Z = 0x2C;
constexpr int DIK_X = 0x2D;
constexpr int DIK_C = 0x2E;
constexpr int DIK_V = 0x2F;
constexpr int DIK_B = 0x30;
constexpr int DIK_N = 0x31;
constexpr int DIK_M = 0x32;
constexpr int DIK_COMMA = 0x33;
constexpr int DIK_PERIOD = 0x34;
constexpr int DIK_SLASH = 0x35;
constexpr int DIK_RSHIFT = 0x36;
constexpr int DIK_MULTIPLY = 0x37;  // keypad *
constexpr int DIK_LMENU = 0x38;     // left Alt
constexpr int DIK_SPACE = 0x39;
constexpr int DIK_CAPITAL = 0x3A;  // Caps Lock
constexpr int DIK_F1 = 0x3B;
constexpr int DIK_F2 = 0x3C;
constexpr int DIK_F3 = 0x3D;
constexpr int DIK_F4 = 0x3E;
constexpr int DIK_F5 = 0x3F;
constexpr int DIK_F6 = 0x40;
constexpr int DIK_F7 = 0x41;
constexpr int DIK_F8 = 0x42;
constexpr int DIK_F9 = 0x43;
constexpr int DIK_F10 = 0x44;
constexpr int DIK_NUMLOCK = 0x45;
constexpr int DIK_SCROLL = 0x46;  // Scroll Lock
constexpr int DIK_NUMPAD7 = 0x47;
constexpr int DIK_NUMPAD8 = 0x48;
constexpr int DIK_NUMPAD9 = 0x49;
constexpr int DIK_SUBTRACT = 0x4A;  // keypad -
constexpr int DIK_NUMPAD4 = 0x4B;
constexpr int DIK_NUMPAD5 = 0x4C;
constexpr int DIK_NUMPAD6 = 0x4D;
constexpr int DIK_ADD = 0x4E;  // keypad +
constexpr int DIK_NUMPAD1 = 0x4F;
constexpr int DIK_NUMPAD2 = 0x50;
constexpr int DIK_NUMPAD3 = 0x51;
constexpr int DIK_NUMPAD0 = 0x52;
constexpr int DIK_DECIMAL = 0x53;  // keypad .
constexpr int DIK_OEM_102 = 0x56;  // the 105th key, beside left Shift on ISO keyboards
constexpr int DIK_F11 = 0x57;
constexpr int DIK_F12 = 0x58;
constexpr int DIK_F13 = 0x64;
constexpr int DIK_F14 = 0x65;
constexpr int DIK_F15 = 0x66;
constexpr int DIK_KANA = 0x70;
constexpr int DIK_ABNT_C1 = 0x73;  // Brazilian / and Japanese Ro key
constexpr int DIK_CONVERT = 0x79;
constexpr int DIK_NOCONVERT = 0x7B;
constexpr int DIK_YEN = 0x7D;
constexpr int DIK_NUMPADEQUALS = 0x8D;
constexpr int DIK_PREVTRACK = 0x90;
constexpr int DIK_NEXTTRACK = 0x99;
constexpr int DIK_NUMPADENTER = 0x9C;
constexpr int DIK_RCONTROL = 0x9D;
constexpr int DIK_MUTE = 0xA0;
constexpr int DIK_CALCULATOR = 0xA1;
constexpr int DIK_PLAYPAUSE = 0xA2;
constexpr int DIK_MEDIASTOP = 0xA4;
constexpr int DIK_VOLUMEDOWN = 0xAE;
constexpr int DIK_VOLUMEUP = 0xB0;
constexpr int DIK_WEBHOME = 0xB2;
constexpr int DIK_NUMPADCOMMA = 0xB3;
constexpr int DIK_DIVIDE = 0xB5;  // keypad /
constexpr int DIK_SYSRQ = 0xB7;   // Print Screen
constexpr int DIK_RMENU = 0xB8;   // right Alt (AltGr)
constexpr int DIK_PAUSE = 0xC5;
constexpr int DIK_HOME = 0xC7;
constexpr int DIK_UP = 0xC8;
constexpr int DIK_PRIOR = 0xC9;  // Page Up
constexpr int DIK_LEFT = 0xCB;
constexpr int DIK_RIGHT = 0xCD;
constexpr int DIK_END = 0xCF;
constexpr int DIK_DOWN = 0xD0;
constexpr int DIK_NEXT = 0xD1;  // Page Down
constexpr int DIK_INSERT = 0xD2;
constexpr int DIK_DELETE = 0xD3;
constexpr int DIK_LWIN = 0xDB;
constexpr int DIK_RWIN = 0xDC;
constexpr int DIK_APPS = 0xDD;  // the menu key
constexpr int DIK_POWER = 0xDE;
constexpr int DIK_SLEEP = 0xDF;
constexpr int DIK_WEBSEARCH = 0xE5;
constexpr int DIK_WEBFAVORITES = 0xE6;
constexpr int DIK_WEBREFRESH = 0xE7;
constexpr int DIK_WEBSTOP = 0xE8;
constexpr int DIK_WEBFORWARD = 0xE9;
constexpr int DIK_WEBBACK = 0xEA;
constexpr int DIK_MYCOMPUTER = 0xEB;
constexpr int DIK_MAIL = 0xEC;
constexpr int DIK_MEDIASELECT = 0xED;

// The other names the same keys go by.
constexpr int DIK_BACKSPACE = DIK_BACK;
constexpr int DIK_NUMPADSTAR = DIK_MULTIPLY;
constexpr int DIK_LALT = DIK_LMENU;
constexpr int DIK_CAPSLOCK = DIK_CAPITAL;
constexpr int DIK_NUMPADMINUS = DIK_SUBTRACT;
constexpr int DIK_NUMPADPLUS = DIK_ADD;
constexpr int DIK_NUMPADPERIOD = DIK_DECIMAL;
constexpr int DIK_NUMPADSLASH = DIK_DIVIDE;
constexpr int DIK_RALT = DIK_RMENU;
constexpr int DIK_UPARROW = DIK_UP;
constexpr int DIK_PGUP = DIK_PRIOR;
constexpr int DIK_LEFTARROW = DIK_LEFT;
constexpr int DIK_RIGHTARROW = DIK_RIGHT;
constexpr int DIK_DOWNARROW = DIK_DOWN;
constexpr int DIK_PGDN = DIK_NEXT;

// ---------------------------------------------------------------------------------------
// Device-state records of the three data formats. A button byte has bit 7 set while held.

// Mouse: relative motion since the previous read (right and down positive), wheel in lZ
// (120 per notch, away from the user positive); button 0 is the primary button.
struct DIMOUSESTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    UCHAR rgbButtons[4];
};
static_assert(sizeof(DIMOUSESTATE) == 16);

// Joystick: absolute axes. X and Y are scaled into the range set for them; every other axis
// keeps the device's own range, PLAT_JOY_AXIS_MIN to PLAT_JOY_AXIS_MAX. A point-of-view hat
// reads hundredths of degrees clockwise from up, 0xFFFFFFFF when centred or absent.
struct DIJOYSTATE {
    LONG lX, lY, lZ;
    LONG lRx, lRy, lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    UCHAR rgbButtons[32];
};
static_assert(sizeof(DIJOYSTATE) == 80);

constexpr LONG PLAT_JOY_AXIS_MIN = -32768;
constexpr LONG PLAT_JOY_AXIS_MAX = 32767;
constexpr DWORD PLAT_JOY_POV_CENTRED = 0xFFFFFFFF;

// A game controller's buttons, in SDL's standard layout: a controller's joystick record holds
// button n at rgbButtons[n].
enum PlatPadButton {
    PLAT_PAD_A,
    PLAT_PAD_B,
    PLAT_PAD_X,
    PLAT_PAD_Y,
    PLAT_PAD_BACK,
    PLAT_PAD_GUIDE,
    PLAT_PAD_START,
    PLAT_PAD_LEFTSTICK,
    PLAT_PAD_RIGHTSTICK,
    PLAT_PAD_LEFTSHOULDER,
    PLAT_PAD_RIGHTSHOULDER,
    PLAT_PAD_DPUP,
    PLAT_PAD_DPDOWN,
    PLAT_PAD_DPLEFT,
    PLAT_PAD_DPRIGHT,
    PLAT_PAD_BUTTONS
};

// One thing the game does at a key (steer left, fire, pause...): the key the game reads for it
// in the keyboard snapshot, and the keys and controller buttons that press it unless the
// player's settings say others ("key_NAME" and "button_NAME" lines).
constexpr int PLAT_BINDINGS_MAX = 4;
struct PlatAction {
    const char* name;             // "left": the settings' key_left and button_left
    int game_key;                 // the DIK_ code the game reads
    int keys[PLAT_BINDINGS_MAX];  // DIK_ codes, 0 after the last
    unsigned buttons;             // a bit (1 << PlatPadButton) for each button
};
constexpr unsigned plat_pad_bit(PlatPadButton button) { return 1u << button; }

// ---------------------------------------------------------------------------------------
// Input object, devices and their descriptions.

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    UCHAR Data4[8];
    friend bool operator==(const GUID&, const GUID&) = default;
};

extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;

constexpr int MAX_PATH = 260;

// What the enumeration tells of one device.
struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;  // this device, for plat_input_create_device
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[MAX_PATH];
    char tszProductName[MAX_PATH];  // NUL-terminated, cut to fit
};
using LPCDIDEVICEINSTANCEA = const DIDEVICEINSTANCEA*;

constexpr DWORD DIDEVTYPE_JOYSTICK = 4;
constexpr DWORD DIEDFL_ATTACHEDONLY = 1;
constexpr int DIENUM_STOP = 0;
constexpr int DIENUM_CONTINUE = 1;
using LPDIENUMDEVICESCALLBACKA = int (*)(LPCDIDEVICEINSTANCEA device, void* context);

// Cooperative levels: exactly one of exclusive and non-exclusive, and one of foreground
// and background. Devices are always shared; a joystick reads in the background too, but
// the keyboard and the mouse see only what the window system gives the game's window.
constexpr DWORD DISCL_EXCLUSIVE = 1;
constexpr DWORD DISCL_NONEXCLUSIVE = 2;
constexpr DWORD DISCL_FOREGROUND = 4;
constexpr DWORD DISCL_BACKGROUND = 8;

// The predefined data formats; a device takes only the one of its kind.
struct DIDATAFORMAT {
    DWORD dwDataSize;  // bytes of the state record
};
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;
extern const DIDATAFORMAT c_dfDIJoystick;

// The range property of one absolute axis, named by its byte offset in DIJOYSTATE.
struct DIPROPHEADER {
    DWORD dwSize;        // sizeof(DIPROPRANGE)
    DWORD dwHeaderSize;  // sizeof(DIPROPHEADER)
    DWORD dwObj;         // byte offset of the axis
    DWORD dwHow;         // DIPH_BYOFFSET
};
struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};
static_assert(sizeof(DIPROPHEADER) == 16 && sizeof(DIPROPRANGE) == 24);
constexpr DWORD DIPH_BYOFFSET = 1;

// The three kinds of device, as the raw reads name them.
enum class PlatInputDevice { keyboard, mouse, joystick };

struct DIObject;
struct DIDevice;
using LPDIRECTINPUT = DIObject*;
using LPDIRECTINPUTDEVICE = DIDevice*;
using LPDIRECTINPUTDEVICE2 = DIDevice*;  // the interface that can poll; the same device

// The sizes of the three input snapshots a recording keeps (a keyboard's at most 256 bytes).
struct DemoSnapshotSizes {
    std::size_t keyboard;
    std::size_t mouse;
    std::size_t joystick;
};
