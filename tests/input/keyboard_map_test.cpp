// The keyboard's physical keys, as SDL names them, and the codes the snapshot uses for them.
#include <map>
#include <string>

#include "engine/input/input.h"
#include "support/headless.h"

namespace {

struct Key {
    const char* sdl_name;
    int dik;
};

// The 104 keys of a US PC keyboard; the ISO (105-key) layouts are tested apart below.
constexpr Key keyboard_104[] = {
    {"Escape", DIK_ESCAPE},
    {"F1", DIK_F1},
    {"F2", DIK_F2},
    {"F3", DIK_F3},
    {"F4", DIK_F4},
    {"F5", DIK_F5},
    {"F6", DIK_F6},
    {"F7", DIK_F7},
    {"F8", DIK_F8},
    {"F9", DIK_F9},
    {"F10", DIK_F10},
    {"F11", DIK_F11},
    {"F12", DIK_F12},
    {"PrintScreen", DIK_SYSRQ},
    {"ScrollLock", DIK_SCROLL},
    {"Pause", DIK_PAUSE},
    {"`", DIK_GRAVE},
    {"1", DIK_1},
    {"2", DIK_2},
    {"3", DIK_3},
    {"4", DIK_4},
    {"5", DIK_5},
    {"6", DIK_6},
    {"7", DIK_7},
    {"8", DIK_8},
    {"9", DIK_9},
    {"0", DIK_0},
    {"-", DIK_MINUS},
    {"=", DIK_EQUALS},
    {"Backspace", DIK_BACK},
    {"Tab", DIK_TAB},
    {"Q", DIK_Q},
    {"W", DIK_W},
    {"E", DIK_E},
    {"R", DIK_R},
    {"T", DIK_T},
    {"Y", DIK_Y},
    {"U", DIK_U},
    {"I", DIK_I},
    {"O", DIK_O},
    {"P", DIK_P},
    {"[", DIK_LBRACKET},
    {"]", DIK_RBRACKET},
    {"\\", DIK_BACKSLASH},
    {"CapsLock", DIK_CAPITAL},
    {"A", DIK_A},
    {"S", DIK_S},
    {"D", DIK_D},
    {"F", DIK_F},
    {"G", DIK_G},
    {"H", DIK_H},
    {"J", DIK_J},
    {"K", DIK_K},
    {"L", DIK_L},
    {";", DIK_SEMICOLON},
    {"'", DIK_APOSTROPHE},
    {"Return", DIK_RETURN},
    {"Left Shift", DIK_LSHIFT},
    {"Z", DIK_Z},
    {"X", DIK_X},
    {"C", DIK_C},
    {"V", DIK_V},
    {"B", DIK_B},
    {"N", DIK_N},
    {"M", DIK_M},
    {",", DIK_COMMA},
    {".", DIK_PERIOD},
    {"/", DIK_SLASH},
    {"Right Shift", DIK_RSHIFT},
    {"Left Ctrl", DIK_LCONTROL},
    {"Left GUI", DIK_LWIN},
    {"Left Alt", DIK_LMENU},
    {"Space", DIK_SPACE},
    {"Right Alt", DIK_RMENU},
    {"Right GUI", DIK_RWIN},
    {"Application", DIK_APPS},
    {"Right Ctrl", DIK_RCONTROL},
    {"Insert", DIK_INSERT},
    {"Home", DIK_HOME},
    {"PageUp", DIK_PRIOR},
    {"Delete", DIK_DELETE},
    {"End", DIK_END},
    {"PageDown", DIK_NEXT},
    {"Up", DIK_UP},
    {"Left", DIK_LEFT},
    {"Down", DIK_DOWN},
    {"Right", DIK_RIGHT},
    {"Numlock", DIK_NUMLOCK},
    {"Keypad /", DIK_DIVIDE},
    {"Keypad *", DIK_MULTIPLY},
    {"Keypad -", DIK_SUBTRACT},
    {"Keypad 7", DIK_NUMPAD7},
    {"Keypad 8", DIK_NUMPAD8},
    {"Keypad 9", DIK_NUMPAD9},
    {"Keypad +", DIK_ADD},
    {"Keypad 4", DIK_NUMPAD4},
    {"Keypad 5", DIK_NUMPAD5},
    {"Keypad 6", DIK_NUMPAD6},
    {"Keypad 1", DIK_NUMPAD1},
    {"Keypad 2", DIK_NUMPAD2},
    {"Keypad 3", DIK_NUMPAD3},
    {"Keypad Enter", DIK_NUMPADENTER},
    {"Keypad 0", DIK_NUMPAD0},
    {"Keypad .", DIK_DECIMAL},
};

TEST(KeyboardMap, EveryKeyOfA104KeyKeyboardHasItsOwnSetOneCode) {
    test_headless();
    std::map<int, const char*> by_code;
    for (const Key& k : keyboard_104) {
        const int dik = plat_test_dik_for_key_name(k.sdl_name);
        EXPECT_EQ(dik, k.dik) << k.sdl_name;
        const auto [it, fresh] = by_code.emplace(dik, k.sdl_name);
        EXPECT_TRUE(fresh) << k.sdl_name << " and " << it->second << " share code " << dik;
    }
}

TEST(KeyboardMap, TheIsoKeyboardsExtraKeysHaveTheirCodes) {
    test_headless();
    // SDL's scancodes are the keys' USB usage ids; the 105th key has no name in SDL.
    constexpr int non_us_hash = 50, non_us_backslash = 100;
    EXPECT_EQ(plat_test_dik_for_scancode(non_us_hash), DIK_BACKSLASH) << "the key beside Return sends the same code";
    EXPECT_EQ(plat_test_dik_for_scancode(non_us_backslash), DIK_OEM_102);
    EXPECT_EQ(plat_test_dik_for_key_name("#"), DIK_BACKSLASH);
}

TEST(KeyboardMap, TheGamesKeysAndTheExtendedKeysHaveTheirKnownCodes) {
    test_headless();
    const Key known[] = {
        {"Escape", 1},
        {"1", 2},
        {"2", 3},
        {"3", 4},
        {"P", 25},
        {"C", 46},
        {"Z", 44},
        {"X", 45},
        {"K", 37},
        {"M", 50},
        {"Space", 57},
        {"F1", 59},
        {"F10", 68},
        {"F11", 87},
        {"F12", 88},
        {"Up", 200},
        {"Left", 203},
        {"Right", 205},
        {"Down", 208},
        {"Keypad 7", 71},
        {"Keypad Enter", 156},
        {"Right Ctrl", 157},
        {"Keypad /", 181},
    };
    for (const Key& k : known) EXPECT_EQ(plat_test_dik_for_key_name(k.sdl_name), k.dik) << k.sdl_name;
}

TEST(KeyboardMap, AcrossAllScancodesOnlyTwoKeysShareACodeWithAnother) {
    test_headless();
    std::map<int, int> keys_with_code;
    for (int scancode = 0; scancode < 512; ++scancode)
        if (const int dik = plat_test_dik_for_scancode(scancode)) ++keys_with_code[dik];
    std::map<int, int> shared;
    for (const auto& [dik, count] : keys_with_code)
        if (count > 1) shared[dik] = count;
    // The ISO key beside Return, and the multimedia keyboards' second mute key.
    const std::map<int, int> expected = {{DIK_BACKSLASH, 2}, {DIK_MUTE, 2}};
    EXPECT_EQ(shared, expected);
    EXPECT_GE(keys_with_code.size(), 105u);
}

TEST(KeyboardMap, UnknownKeysHaveNoCode) {
    test_headless();
    EXPECT_EQ(plat_test_dik_for_key_name("No Such Key"), 0);
    EXPECT_EQ(plat_test_dik_for_key_name(""), 0);
}

}  // namespace
