// The player's keys are decided by the core from the keys a backend reports, by place: the
// same keys reported by SDL's scancodes and by the browser's key codes ask the same of it,
// with repeats stepping only the volume and Alt, Ctrl or the system's key making a shortcut.
#include <string>
#include <vector>

#include "engine/platform/frontend/frontend.h"
#include "engine/platform/testing/test_support.h"
#include "engine/platform/util/keys.h"
#include "gtest/gtest.h"

namespace {

// A key as SDL names it and as the browser codes it.
struct Key {
    const char* sdl;
    const char* browser;
    bool repeat = false;
    unsigned mods = 0;
};

struct Case {
    const char* what;
    std::vector<Key> keys;
    PlatPlayerKeys asked;
};

PlatPlayerKeys keys_of(const Case& c, bool from_sdl) {
    std::vector<BackendKey> down;
    for (const Key& k : c.keys) {
        const KeyRow* row = key_by_browser_code(k.browser);
        const int usb = from_sdl ? plat_test_sdl_scancode(k.sdl) : row ? row->usb : 0;
        down.push_back({usb, BACKEND_NO_LABEL, k.repeat, k.mods});
    }
    return plat_player_keys_of(down);
}

std::string text(const PlatPlayerKeys& k) {
    return "volume " + std::to_string(k.volume_steps) + (k.toggle_mute ? " mute" : "") +
           (k.screenshot ? " screenshot" : "") + (k.toggle_scaling ? " scaling" : "") +
           (k.toggle_full_screen ? " full screen" : "");
}

TEST(PlayerKeys, TheSameKeysAskTheSameWhicheverBackendReportsThem) {
    PlatPlayerKeys down, up, mute, shot, scaling, full;
    down.volume_steps = -1;
    up.volume_steps = 1;
    mute.toggle_mute = true;
    shot.screenshot = true;
    scaling.toggle_scaling = true;
    full.toggle_full_screen = true;
    PlatPlayerKeys twice_down;
    twice_down.volume_steps = -2;
    const Case cases[] = {
        {"-", {{"-", "Minus"}}, down},
        {"keypad -", {{"Keypad -", "NumpadSubtract"}}, down},
        {"=", {{"=", "Equal"}}, up},
        {"keypad +", {{"Keypad +", "NumpadAdd"}}, up},
        {"- held down repeats", {{"-", "Minus"}, {"-", "Minus", true}}, twice_down},
        {"- with Shift", {{"-", "Minus", false, BACKEND_MOD_SHIFT}}, down},
        {"- with Alt", {{"-", "Minus", false, BACKEND_MOD_ALT}}, {}},
        {"- with Ctrl", {{"-", "Minus", false, BACKEND_MOD_CTRL}}, {}},
        {"- with the system's key", {{"-", "Minus", false, BACKEND_MOD_GUI}}, {}},
        {"0", {{"0", "Digit0"}}, mute},
        {"0 repeated", {{"0", "Digit0", true}}, {}},
        {"0 twice", {{"0", "Digit0"}, {"0", "Digit0"}}, {}},
        {"F12", {{"F12", "F12"}}, shot},
        {"F12 repeated", {{"F12", "F12", true}}, {}},
        {"F12 with Ctrl", {{"F12", "F12", false, BACKEND_MOD_CTRL}}, {}},
        {"F11", {{"F11", "F11"}}, scaling},
        {"F11 repeated", {{"F11", "F11", true}}, {}},
        {"Alt+Enter", {{"Return", "Enter", false, BACKEND_MOD_ALT}}, full},
        {"Alt+Enter repeated", {{"Return", "Enter", true, BACKEND_MOD_ALT}}, {}},
        {"Enter alone", {{"Return", "Enter"}}, {}},
        {"Alt and the keypad's Enter", {{"Keypad Enter", "NumpadEnter", false, BACKEND_MOD_ALT}}, {}},
        {"the game's keys", {{"9", "Digit9"}, {"P", "KeyP"}, {"Escape", "Escape"}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(keys_of(c, true)), text(c.asked)) << c.what << " from SDL";
        EXPECT_EQ(text(keys_of(c, false)), text(c.asked)) << c.what << " from the browser";
    }
}

}  // namespace
