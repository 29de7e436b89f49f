// The keyboard's physical keys, as SDL names them and the browser codes them, and the codes
// the snapshot uses for them: the one key table read every way it is used.
#include <map>
#include <string>

#include "engine/input/input.h"
#include "engine/platform/device/bindings.h"
#include "engine/platform/device/device.h"
#include "engine/platform/util/keys.h"
#include "support/headless.h"

namespace {

struct Key {
    const char* sdl_name;
    int dik;
};

// The 104 keys of a US PC keyboard, as SDL names them; the ISO (105-key) layouts are tested
// apart below.
constexpr const char* keyboard_104[] = {
    "Escape",   "F1",          "F2",          "F3",          "F4",         "F5",
    "F6",       "F7",          "F8",          "F9",          "F10",        "F11",
    "F12",      "PrintScreen", "ScrollLock",  "Pause",       "`",          "1",
    "2",        "3",           "4",           "5",           "6",          "7",
    "8",        "9",           "0",           "-",           "=",          "Backspace",
    "Tab",      "Q",           "W",           "E",           "R",          "T",
    "Y",        "U",           "I",           "O",           "P",          "[",
    "]",        "\\",          "CapsLock",    "A",           "S",          "D",
    "F",        "G",           "H",           "J",           "K",          "L",
    ";",        "'",           "Return",      "Left Shift",  "Z",          "X",
    "C",        "V",           "B",           "N",           "M",          ",",
    ".",        "/",           "Right Shift", "Left Ctrl",   "Left GUI",   "Left Alt",
    "Space",    "Right Alt",   "Right GUI",   "Application", "Right Ctrl", "Insert",
    "Home",     "PageUp",      "Delete",      "End",         "PageDown",   "Up",
    "Left",     "Down",        "Right",       "Numlock",     "Keypad /",   "Keypad *",
    "Keypad -", "Keypad 7",    "Keypad 8",    "Keypad 9",    "Keypad +",   "Keypad 4",
    "Keypad 5", "Keypad 6",    "Keypad 1",    "Keypad 2",    "Keypad 3",   "Keypad Enter",
    "Keypad 0", "Keypad .",
};

TEST(KeyboardMap, EveryKeyOfA104KeyKeyboardHasItsOwnSetOneCode) {
    test_headless();
    std::map<int, const char*> by_code;
    for (const char* name : keyboard_104) {
        const int dik = plat_test_dik_for_key_name(name);
        EXPECT_NE(dik, 0) << name;
        const auto [it, fresh] = by_code.emplace(dik, name);
        EXPECT_TRUE(fresh) << name << " and " << it->second << " share code " << dik;
    }
}

// Every name of the key table reads back as its code, and every code's name as the code.
TEST(KeyboardMap, TheKeyTablesNamesAndCodesRoundTrip) {
    for (const KeyRow& k : key_table) {
        EXPECT_EQ(key_by_dik(k.dik)->dik, k.dik);
        const char* name = plat_key_name(k.dik);
        if (name) {
            EXPECT_EQ(plat_key_for_name(name), k.dik) << name;
        }
        if (!k.name) continue;
        EXPECT_EQ(plat_key_for_name(k.name), k.dik) << k.name;
        EXPECT_NE(name, nullptr) << k.name << " has a name, the code it sends none";
    }
}

// SDL's scancode and the browser's code of each key send the same code: the native game and
// the page read a key alike.
TEST(KeyboardMap, SdlAndTheBrowserReadEachKeyAsTheSameCode) {
    test_headless();
    for (const KeyRow& k : key_table) {
        if (k.name) {
            EXPECT_EQ(plat_test_sdl_scancode(k.name), k.usb) << k.name << ": SDL's scancode is its usage id";
        }
        EXPECT_EQ(plat_test_dik_for_scancode(k.usb), k.dik) << "usage " << k.usb;
        if (!k.browser) continue;
        const KeyRow* row = key_by_browser_code(k.browser);
        ASSERT_NE(row, nullptr) << k.browser;
        EXPECT_EQ(plat_dik_for_key(row->usb, BACKEND_NO_LABEL), plat_test_dik_for_scancode(k.usb)) << k.browser;
    }
    EXPECT_EQ(key_by_browser_code("NoSuchKey"), nullptr);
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
