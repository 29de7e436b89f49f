// What a key does, tapped or held, with the player's bindings on the keyboard's layout: an
// action answers only to its bound keys, a key goes by what the layout prints on it, and the
// player's own volume and mute keys the same way (the keypad's by place).
#include <cstring>
#include <string>

#include "engine/input/input.h"
#include "engine/platform/device/bindings.h"
#include "engine/platform/frontend/frontend.h"
#include "engine/platform/services.h"
#include "engine/platform/shell/pump.h"
#include "support/headless.h"

namespace {

constexpr PlatAction actions[] = {
    {"left", DIK_Z, {DIK_Z}, 0},
    {"pause", DIK_P, {DIK_P}, 0},
    {"trainee", DIK_1, {DIK_1}, 0},
};

// Key places (USB usage ids) and the layouts' labels on them.
constexpr int USB_W = 26, USB_Z = 29, USB_P = 19, USB_R = 21, USB_1 = 30, USB_6 = 35, USB_0 = 39;
constexpr int USB_COMMA = 54, USB_MINUS = 45, USB_RBRACKET = 48, USB_F1 = 58, USB_F2 = 59, USB_KP_MINUS = 86,
              USB_LEFT = 80;
constexpr int NO_LABEL = BACKEND_NO_LABEL;

class Layouts : public ::testing::Test {
protected:
    void SetUp() override {
        test_headless();
        plat_test_use_injected_input();
        plat_set_actions(actions, 3);
        ASSERT_EQ(DInput_Init(), 1);
        ASSERT_EQ(DI_Init_Keyboard(), 1);
    }
    void TearDown() override {
        plat_test_release_keys();
        release_input();
        plat_bindings_use({});
        plat_set_actions(nullptr, 0);
        std::memset(keyboard_state, 0, sizeof keyboard_state);
    }
};

// What one key, tapped (down and up between two reads) or held through a read, does: the
// game's actions it presses and what it asks of the player's controls.
std::string what_the_key_does(int usb, int label, bool tap) {
    DI_Read_Keyboard();
    const BackendKey key{usb, label};
    if (tap) {
        BackendEvents events;
        events.keys_down.push_back(key);
        plat_handle_events(events);
    } else {
        plat_test_key_labelled(usb, label, true);
    }
    DI_Read_Keyboard();
    plat_test_release_keys();
    std::string done;
    const auto say = [&](const std::string& what) { done += (done.empty() ? "" : " ") + what; };
    for (const PlatAction& a : actions)
        if (keyboard_state[a.game_key]) say(a.name);
    const PlatPlayerKeys asked = plat_player_keys_of({key});
    if (asked.volume_steps < 0) say("volume down");
    if (asked.volume_steps > 0) say("volume up");
    if (asked.toggle_mute) say("mute");
    return done;
}

TEST_F(Layouts, AKeyDoesWhatItsLabelAndTheBindingsSayTappedOrHeld) {
    struct Row {
        const char* what;
        const char* bindings;
        int usb, label;
        const char* does;
    };
    const Row rows[] = {
        {"QWERTY Z", "", USB_Z, 'z', "left"},
        {"AZERTY: the key labelled Z, at W's place", "", USB_W, 'z', "left"},
        {"AZERTY: the key at Z's place, labelled W", "", USB_Z, 'w', ""},
        {"Dvorak: the key at P's place, labelled L", "", USB_P, 'l', ""},
        {"Dvorak: the key labelled P, at R's place", "", USB_R, 'p', "pause"},
        {"no label: by place", "", USB_Z, NO_LABEL, "left"},
        {"P after key_pause F1", "key_pause F1\n", USB_P, 'p', ""},
        {"F1 after key_pause F1", "key_pause F1\n", USB_F1, NO_LABEL, "pause"},
        {"1 after key_trainee F2", "key_trainee F2\n", USB_1, '1', ""},
        {"F2 after key_trainee F2", "key_trainee F2\n", USB_F2, NO_LABEL, "trainee"},
        {"Z after key_left Left", "key_left Left\n", USB_Z, 'z', ""},
        {"Left after key_left Left", "key_left Left\n", USB_LEFT, NO_LABEL, "left"},
        {"Z after key_left none", "key_left none\n", USB_Z, 'z', ""},
        {"a bound punctuation key by its label (AZERTY ; at the comma's place)", "key_left ;\n", USB_COMMA, ';',
         "left"},
        {"AZERTY: the key labelled -, on the digit row", "", USB_6, '-', "volume down"},
        {"AZERTY: the key labelled ), at -'s place", "", USB_MINUS, ')', ""},
        {"German: the key labelled +, at ]'s place", "", USB_RBRACKET, '+', "volume up"},
        {"the keypad's - by place", "", USB_KP_MINUS, NO_LABEL, "volume down"},
        {"0 mutes by place: the digit row stays digits", "", USB_0, '0', "mute"},
    };
    for (const Row& row : rows) {
        plat_bindings_use(plat_settings_parse(row.bindings, std::strlen(row.bindings)).bindings);
        for (bool tap : {true, false}) {
            EXPECT_EQ(what_the_key_does(row.usb, row.label, tap), row.does)
                << row.what << (tap ? ", tapped" : ", held");
        }
    }
}

}  // namespace
