// The player's keys and buttons from the settings file: a remapped action answers to its new
// keys alone, whatever else the file holds; hostile lines change nothing; the names are SDL's;
// and letters follow the keyboard's layout.
#include "engine/platform/device/bindings.h"

#include <string>

#include "engine/input/input.h"
#include "engine/platform/frontend/frontend.h"
#include "engine/platform/services.h"
#include "support/headless.h"

namespace {

constexpr PlatAction actions[] = {
    {"left", DIK_Z, {DIK_Z}, plat_pad_bit(PLAT_PAD_DPLEFT)},
    {"fire", DIK_SPACE, {DIK_SPACE}, plat_pad_bit(PLAT_PAD_A)},
    {"pause", DIK_P, {DIK_P}, plat_pad_bit(PLAT_PAD_START)},
};

// The game keys held after the bindings see the keys and buttons held.
std::string game_keys(std::initializer_list<int> keys, unsigned buttons = 0) {
    UCHAR snapshot[256] = {};
    for (int k : keys) snapshot[k] = 0x80;
    plat_bindings_apply(snapshot, buttons);
    std::string held;
    for (const PlatAction& a : actions)
        if (snapshot[a.game_key]) held += std::string(held.empty() ? "" : " ") + a.name;
    return held;
}

class Bindings : public ::testing::Test {
protected:
    void SetUp() override { plat_set_actions(actions, 3); }
    void TearDown() override {
        plat_bindings_use({});
        plat_set_actions(nullptr, 0);
    }
    static void settings(const std::string& text) {
        plat_bindings_use(plat_settings_parse(text.data(), text.size()).bindings);
    }
};

TEST_F(Bindings, TheDefaultsAreTheGamesKeysAndButtons) {
    EXPECT_EQ(game_keys({DIK_Z}), "left");
    EXPECT_EQ(game_keys({DIK_SPACE, DIK_P}), "fire pause");
    EXPECT_EQ(game_keys({}, plat_pad_bit(PLAT_PAD_A) | plat_pad_bit(PLAT_PAD_DPLEFT)), "left fire");
    EXPECT_EQ(game_keys({DIK_A, DIK_Q}), "");
}

TEST_F(Bindings, RemappedKeysFromTheSettingsReplaceTheDefaults) {
    settings("volume 40\nkey_left A\nkey_left Left\nkey_fire left ctrl\nbutton_pause rightshoulder\nmuted 1\n");
    EXPECT_EQ(game_keys({DIK_A}), "left");
    EXPECT_EQ(game_keys({DIK_LEFT}), "left");
    EXPECT_EQ(game_keys({DIK_Z}), "") << "Z no longer steers once left has its own keys";
    EXPECT_EQ(game_keys({DIK_LCONTROL}), "fire");
    EXPECT_EQ(game_keys({DIK_SPACE}), "");
    EXPECT_EQ(game_keys({}, plat_pad_bit(PLAT_PAD_A)), "fire") << "a key line leaves the buttons alone";
    EXPECT_EQ(game_keys({}, plat_pad_bit(PLAT_PAD_RIGHTSHOULDER)), "pause");
    EXPECT_EQ(game_keys({}, plat_pad_bit(PLAT_PAD_START)), "");
    EXPECT_EQ(game_keys({DIK_P}), "pause");
    // Two actions on one key press both.
    settings("key_fire A\nkey_left A\n");
    EXPECT_EQ(game_keys({DIK_A}), "left fire");
}

TEST_F(Bindings, SettingsWithoutBindingLinesBringTheDefaultsBack) {
    settings("key_left A\nkey_fire Z\n");
    EXPECT_EQ(game_keys({DIK_Z}), "fire");
    settings("volume 40\n");
    EXPECT_EQ(game_keys({DIK_Z}), "left");
    EXPECT_EQ(game_keys({DIK_A}), "");
    EXPECT_EQ(game_keys({DIK_SPACE}, plat_pad_bit(PLAT_PAD_START)), "fire pause");
}

TEST(BindingsRegistered, AGameKeyPressedByOtherKeysToo) {
    // The game may give an action more keys than the one it reads, or none at all.
    constexpr PlatAction steering[] = {
        {"left", DIK_Z, {DIK_Z, DIK_LEFT}, 0},
        {"right", DIK_X, {DIK_RIGHT}, 0},
    };
    plat_set_actions(steering, 2);
    const struct {
        const char* what;
        int key;
        UCHAR z, x;
    } rows[] = {
        {"the game's own key", DIK_Z, 0x80, 0},
        {"the other key of the same action", DIK_LEFT, 0x80, 0},
        {"the only key of an action that is not its game key", DIK_RIGHT, 0, 0x80},
        {"a game key that is not among its action's keys", DIK_X, 0, 0},
    };
    for (const auto& row : rows) {
        UCHAR snapshot[256] = {};
        snapshot[row.key] = 0x80;
        plat_bindings_apply(snapshot, 0);
        EXPECT_EQ(snapshot[DIK_Z], row.z) << row.what;
        EXPECT_EQ(snapshot[DIK_X], row.x) << row.what;
    }
    plat_set_actions(nullptr, 0);
}

TEST_F(Bindings, TheSettingsWrittenBackReadTheSame) {
    settings("key_left A\nkey_left Keypad 4\nbutton_fire b\n");
    const std::string written = plat_bindings_format();
    EXPECT_NE(written.find("key_left A\nkey_left Keypad 4\n"), std::string::npos) << written;
    EXPECT_NE(written.find("button_fire b\n"), std::string::npos) << written;
    settings(written);
    EXPECT_EQ(plat_bindings_format(), written);
}

TEST_F(Bindings, ThePageIsToldEachActionsKeysByTheBrowsersCodesFirstTheOneToPress) {
    EXPECT_EQ(plat_bindings_page_text(), "left KeyZ\nfire Space\npause KeyP\n");
    settings("key_left Left\nkey_left Keypad 4\nbutton_fire b\nkey_pause F2\n");
    EXPECT_EQ(plat_bindings_page_text(), "left ArrowLeft Numpad4\nfire Space\npause F2\n");
    // A key added while playing; "#" is the key the ISO keyboard has beside Return, which the
    // browser names as the backslash.
    EXPECT_TRUE(plat_bindings_setting("key_left", "#"));
    EXPECT_EQ(plat_bindings_page_text(), "left ArrowLeft Numpad4 Backslash\nfire Space\npause F2\n");
}

TEST_F(Bindings, HostileLinesChangeNothing) {
    const struct {
        std::string line;
        bool z_steers;  // the line was refused, so Z still steers left
    } rows[] = {
        {"key_left", true},                            // no key
        {"key_left NoSuchKey", true},                  // not a key's name
        {"key_left Z X Q", true},                      // more words than a name has
        {"key_sideways A", true},                      // not an action
        {"key_ A", true},                              // no action
        {"button_left Z", true},                       // a key for a button
        {"button_fire 7", true},                       // not a button
        {"key_left " + std::string(5000, 'A'), true},  // far too long
        {std::string("key_left \0A", 11), true},       // a NUL in the name
        {"key_left a", false},                         // a key in any case: taken
        {"key_left\tLeft\tCtrl\r", false},             // blanks of every kind: taken, as "Left Ctrl"
    };
    for (const auto& row : rows) {
        settings(row.line);
        EXPECT_EQ(game_keys({DIK_Z}), row.z_steers ? "left" : "") << row.line;
        EXPECT_EQ(game_keys({DIK_SPACE}), "fire") << row.line;
    }
    settings("key_left\tLeft\tCtrl\r");
    EXPECT_EQ(game_keys({DIK_LCONTROL}), "left");
    // More keys than an action holds: the first ones are kept.
    settings("key_left A\nkey_left B\nkey_left C\nkey_left D\nkey_left E\n");
    EXPECT_EQ(game_keys({DIK_D}), "left");
    EXPECT_EQ(game_keys({DIK_E}), "");
    // A file of many binding lines: the reader stops taking them at its bound.
    std::string many;
    for (int i = 0; i < 5000; ++i) many += "key_fire Q\n";
    EXPECT_LE(plat_settings_parse(many.data(), many.size()).bindings.size(), PLAT_SETTINGS_BINDINGS);
}

TEST(KeyNames, EveryKeyNameIsSdlsOwnAndNamesTheSameKey) {
    test_headless();
    for (int dik = 1; dik < 256; ++dik) {
        const char* name = plat_key_name(dik);
        if (!name) continue;
        EXPECT_EQ(plat_key_for_name(name), dik) << name;
        EXPECT_EQ(plat_test_dik_for_key_name(name), dik) << name << " as SDL reads it";
    }
    for (const char* letters_and_keys : {"Z", "X", "K", "M", "Space", "Escape", "Return", "Up", "F11"})
        EXPECT_NE(plat_key_for_name(letters_and_keys), 0) << letters_and_keys;
    EXPECT_EQ(plat_pad_button_for_name("START"), PLAT_PAD_START);
    EXPECT_EQ(plat_pad_button_for_name("dpleft"), PLAT_PAD_DPLEFT);
    EXPECT_EQ(plat_pad_button_for_name("trigger"), -1);
}

TEST(KeyboardLayout, LettersGoByWhatTheLayoutPrintsOnTheKey) {
    // SDL's scancodes (USB usage ids) and keycodes (the character the layout gives the key).
    constexpr int SC_A = 4, SC_M = 16, SC_Q = 20, SC_W = 26, SC_Z = 29, SC_SEMICOLON = 51, SC_SPACE = 44;
    const struct {
        const char* layout_key;
        int scancode, keycode, dik;
    } rows[] = {
        {"QWERTY Z", SC_Z, 'z', DIK_Z},
        {"AZERTY: the key where QWERTY has W prints Z", SC_W, 'z', DIK_Z},
        {"AZERTY: Q's place prints A", SC_Q, 'a', DIK_A},
        {"AZERTY: A's place prints Q", SC_A, 'q', DIK_Q},
        {"AZERTY: the semicolon's place prints M", SC_SEMICOLON, 'm', DIK_M},
        {"AZERTY: M's place prints a comma, not a letter", SC_M, ',', 0},
        {"the space bar by its place", SC_SPACE, ' ', DIK_SPACE},
    };
    for (const auto& row : rows) EXPECT_EQ(plat_test_dik_for_key(row.scancode, row.keycode), row.dik) << row.layout_key;
}

}  // namespace
