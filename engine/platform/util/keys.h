// The one table of the keyboard's keys: SDL's name of each, the game's key code (DIK_), the
// key's place as a USB HID usage id (SDL_Scancode's values, kept as numbers so no SDL header is
// needed) and the browser's KeyboardEvent.code. The bindings' names, the SDL backend's
// scancodes and the page's key codes are all looked up here.
#pragma once

#include <cstring>

#include "engine/platform/input_types.h"

struct KeyRow {
    const char* name;     // SDL's name; null where SDL has none
    int dik;              // the game's key code
    int usb;              // the key's place: its USB HID usage id
    const char* browser;  // KeyboardEvent.code; null where a key of the same code has it already
};

// A code's first row is the key the code stands for; later rows of the same code are other
// places that send it (the ISO key beside Return, the second mute key).
constexpr KeyRow key_table[] = {
    {"Escape", DIK_ESCAPE, 41, "Escape"},
    {"1", DIK_1, 30, "Digit1"},
    {"2", DIK_2, 31, "Digit2"},
    {"3", DIK_3, 32, "Digit3"},
    {"4", DIK_4, 33, "Digit4"},
    {"5", DIK_5, 34, "Digit5"},
    {"6", DIK_6, 35, "Digit6"},
    {"7", DIK_7, 36, "Digit7"},
    {"8", DIK_8, 37, "Digit8"},
    {"9", DIK_9, 38, "Digit9"},
    {"0", DIK_0, 39, "Digit0"},
    {"-", DIK_MINUS, 45, "Minus"},
    {"=", DIK_EQUALS, 46, "Equal"},
    {"Backspace", DIK_BACK, 42, "Backspace"},
    {"Tab", DIK_TAB, 43, "Tab"},
    {"Q", DIK_Q, 20, "KeyQ"},
    {"W", DIK_W, 26, "KeyW"},
    {"E", DIK_E, 8, "KeyE"},
    {"R", DIK_R, 21, "KeyR"},
    {"T", DIK_T, 23, "KeyT"},
    {"Y", DIK_Y, 28, "KeyY"},
    {"U", DIK_U, 24, "KeyU"},
    {"I", DIK_I, 12, "KeyI"},
    {"O", DIK_O, 18, "KeyO"},
    {"P", DIK_P, 19, "KeyP"},
    {"[", DIK_LBRACKET, 47, "BracketLeft"},
    {"]", DIK_RBRACKET, 48, "BracketRight"},
    {"Return", DIK_RETURN, 40, "Enter"},
    {"Left Ctrl", DIK_LCONTROL, 224, "ControlLeft"},
    {"A", DIK_A, 4, "KeyA"},
    {"S", DIK_S, 22, "KeyS"},
    {"D", DIK_D, 7, "KeyD"},
    {"F", DIK_F, 9, "KeyF"},
    {"G", DIK_G, 10, "KeyG"},
    {"H", DIK_H, 11, "KeyH"},
    {"J", DIK_J, 13, "KeyJ"},
    {"K", DIK_K, 14, "KeyK"},
    {"L", DIK_L, 15, "KeyL"},
    {";", DIK_SEMICOLON, 51, "Semicolon"},
    {"'", DIK_APOSTROPHE, 52, "Quote"},
    {"`", DIK_GRAVE, 53, "Backquote"},
    {"Left Shift", DIK_LSHIFT, 225, "ShiftLeft"},
    {"\\", DIK_BACKSLASH, 49, "Backslash"},
    {"#", DIK_BACKSLASH, 50, nullptr},
    {"Z", DIK_Z, 29, "KeyZ"},
    {"X", DIK_X, 27, "KeyX"},
    {"C", DIK_C, 6, "KeyC"},
    {"V", DIK_V, 25, "KeyV"},
    {"B", DIK_B, 5, "KeyB"},
    {"N", DIK_N, 17, "KeyN"},
    {"M", DIK_M, 16, "KeyM"},
    {",", DIK_COMMA, 54, "Comma"},
    {".", DIK_PERIOD, 55, "Period"},
    {"/", DIK_SLASH, 56, "Slash"},
    {"Right Shift", DIK_RSHIFT, 229, "ShiftRight"},
    {"Keypad *", DIK_MULTIPLY, 85, "NumpadMultiply"},
    {"Left Alt", DIK_LMENU, 226, "AltLeft"},
    {"Space", DIK_SPACE, 44, "Space"},
    {"CapsLock", DIK_CAPITAL, 57, "CapsLock"},
    {"F1", DIK_F1, 58, "F1"},
    {"F2", DIK_F2, 59, "F2"},
    {"F3", DIK_F3, 60, "F3"},
    {"F4", DIK_F4, 61, "F4"},
    {"F5", DIK_F5, 62, "F5"},
    {"F6", DIK_F6, 63, "F6"},
    {"F7", DIK_F7, 64, "F7"},
    {"F8", DIK_F8, 65, "F8"},
    {"F9", DIK_F9, 66, "F9"},
    {"F10", DIK_F10, 67, "F10"},
    {"Numlock", DIK_NUMLOCK, 83, "NumLock"},
    {"ScrollLock", DIK_SCROLL, 71, "ScrollLock"},
    {"Keypad 7", DIK_NUMPAD7, 95, "Numpad7"},
    {"Keypad 8", DIK_NUMPAD8, 96, "Numpad8"},
    {"Keypad 9", DIK_NUMPAD9, 97, "Numpad9"},
    {"Keypad -", DIK_SUBTRACT, 86, "NumpadSubtract"},
    {"Keypad 4", DIK_NUMPAD4, 92, "Numpad4"},
    {"Keypad 5", DIK_NUMPAD5, 93, "Numpad5"},
    {"Keypad 6", DIK_NUMPAD6, 94, "Numpad6"},
    {"Keypad +", DIK_ADD, 87, "NumpadAdd"},
    {"Keypad 1", DIK_NUMPAD1, 89, "Numpad1"},
    {"Keypad 2", DIK_NUMPAD2, 90, "Numpad2"},
    {"Keypad 3", DIK_NUMPAD3, 91, "Numpad3"},
    {"Keypad 0", DIK_NUMPAD0, 98, "Numpad0"},
    {"Keypad .", DIK_DECIMAL, 99, "NumpadDecimal"},
    {nullptr, DIK_OEM_102, 100, "IntlBackslash"},
    {"F11", DIK_F11, 68, "F11"},
    {"F12", DIK_F12, 69, "F12"},
    {"F13", DIK_F13, 104, "F13"},
    {"F14", DIK_F14, 105, "F14"},
    {"F15", DIK_F15, 106, "F15"},
    {nullptr, DIK_KANA, 136, "KanaMode"},
    {nullptr, DIK_ABNT_C1, 135, "IntlRo"},
    {nullptr, DIK_CONVERT, 138, "Convert"},
    {nullptr, DIK_NOCONVERT, 139, "NonConvert"},
    {nullptr, DIK_YEN, 137, "IntlYen"},
    {"Keypad =", DIK_NUMPADEQUALS, 103, "NumpadEqual"},
    {"AudioPrev", DIK_PREVTRACK, 259, "MediaTrackPrevious"},
    {"AudioNext", DIK_NEXTTRACK, 258, "MediaTrackNext"},
    {"Keypad Enter", DIK_NUMPADENTER, 88, "NumpadEnter"},
    {"Right Ctrl", DIK_RCONTROL, 228, "ControlRight"},
    {"Mute", DIK_MUTE, 127, "AudioVolumeMute"},
    {"AudioMute", DIK_MUTE, 262, nullptr},
    {"Calculator", DIK_CALCULATOR, 266, "LaunchApp2"},
    {"AudioPlay", DIK_PLAYPAUSE, 261, "MediaPlayPause"},
    {"AudioStop", DIK_MEDIASTOP, 260, "MediaStop"},
    {"VolumeDown", DIK_VOLUMEDOWN, 129, "AudioVolumeDown"},
    {"VolumeUp", DIK_VOLUMEUP, 128, "AudioVolumeUp"},
    {"AC Home", DIK_WEBHOME, 269, "BrowserHome"},
    {"Keypad ,", DIK_NUMPADCOMMA, 133, "NumpadComma"},
    {"Keypad /", DIK_DIVIDE, 84, "NumpadDivide"},
    {"PrintScreen", DIK_SYSRQ, 70, "PrintScreen"},
    {"Right Alt", DIK_RMENU, 230, "AltRight"},
    {"Pause", DIK_PAUSE, 72, "Pause"},
    {"Home", DIK_HOME, 74, "Home"},
    {"Up", DIK_UP, 82, "ArrowUp"},
    {"PageUp", DIK_PRIOR, 75, "PageUp"},
    {"Left", DIK_LEFT, 80, "ArrowLeft"},
    {"Right", DIK_RIGHT, 79, "ArrowRight"},
    {"End", DIK_END, 77, "End"},
    {"Down", DIK_DOWN, 81, "ArrowDown"},
    {"PageDown", DIK_NEXT, 78, "PageDown"},
    {"Insert", DIK_INSERT, 73, "Insert"},
    {"Delete", DIK_DELETE, 76, "Delete"},
    {"Left GUI", DIK_LWIN, 227, "MetaLeft"},
    {"Right GUI", DIK_RWIN, 231, "MetaRight"},
    {"Application", DIK_APPS, 101, "ContextMenu"},
    {"Power", DIK_POWER, 102, "Power"},
    {"Sleep", DIK_SLEEP, 282, "Sleep"},
    {"AC Search", DIK_WEBSEARCH, 268, "BrowserSearch"},
    {"AC Bookmarks", DIK_WEBFAVORITES, 274, "BrowserFavorites"},
    {"AC Refresh", DIK_WEBREFRESH, 273, "BrowserRefresh"},
    {"AC Stop", DIK_WEBSTOP, 272, "BrowserStop"},
    {"AC Forward", DIK_WEBFORWARD, 271, "BrowserForward"},
    {"AC Back", DIK_WEBBACK, 270, "BrowserBack"},
    {"Computer", DIK_MYCOMPUTER, 267, "LaunchApp1"},
    {"Mail", DIK_MAIL, 265, "LaunchMail"},
    {"MediaSelect", DIK_MEDIASELECT, 263, "MediaSelect"},
};

// The USB usage ids of the letters' places, A to Z.
constexpr int KEY_USB_A = 4;
constexpr int KEY_USB_Z = 29;

constexpr const KeyRow* key_by_usb(int usb) {
    for (const KeyRow& k : key_table)
        if (k.usb == usb) return &k;
    return nullptr;
}

constexpr const KeyRow* key_by_dik(int dik) {
    for (const KeyRow& k : key_table)
        if (k.dik == dik) return &k;
    return nullptr;
}

// The key whose name is this one punctuation character ("-", "=", ";"...); null for none.
constexpr const KeyRow* key_by_punctuation(int c) {
    const bool punctuation =
        c > ' ' && c < 127 && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z');
    if (!punctuation) return nullptr;
    for (const KeyRow& k : key_table)
        if (k.name && k.name[0] == c && k.name[1] == '\0') return &k;
    return nullptr;
}

inline const KeyRow* key_by_browser_code(const char* code) {
    for (const KeyRow& k : key_table)
        if (k.browser && std::strcmp(k.browser, code) == 0) return &k;
    return nullptr;
}
