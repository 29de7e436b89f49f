// The options screen, driven as a player drives it: keys, clicks and taps change the settings
// and the bindings, each change is in the settings file at once, the game reads nothing while
// it is open, and it is laid over the picture, never into the game's page.
#include "engine/platform/frontend/options.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/display/display.h"
#include "engine/input/input.h"
#include "engine/platform/audio.h"
#include "engine/platform/core/start.h"
#include "engine/platform/device/bindings.h"
#include "engine/platform/device/screen.h"
#include "engine/platform/frontend/frontend.h"
#include "engine/platform/services.h"
#include "engine/platform/shell/pump.h"
#include "support/headless.h"

namespace {

constexpr PlatAction actions[] = {
    {"left", DIK_Z, {DIK_Z}, plat_pad_bit(PLAT_PAD_DPLEFT)},
    {"fire", DIK_SPACE, {DIK_SPACE}, plat_pad_bit(PLAT_PAD_A)},
    {"pause", DIK_P, {DIK_P}, plat_pad_bit(PLAT_PAD_START)},
};
// The screen's rows: the four settings, the actions, then reset and done.
constexpr int VOLUME_ROW = 0, LEFT_ROW = 4, FIRE_ROW = 5, RESET_ROW = 7;

// Keys by place (USB usage ids).
constexpr int DOWN = 81, LEFT = 80, RIGHT = 79, RETURN = 40, ESCAPE = 41, DELETE = 76;
constexpr int F1 = 58, F10 = 67, F11 = 68, SPACE = 44;

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Options : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        char pattern[] = "/tmp/zorblets_options_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        plat_settings_set_dir(dir_);
        plat_volume_set(PLAT_VOLUME_DEFAULT, false);
        plat_test_use_injected_input();
        plat_set_actions(actions, 3);
        std::ofstream(settings_path()) << "# the player's own\nvolume 100\n";
        plat_settings_load();
        ASSERT_EQ(DInput_Init(), 1);
        ASSERT_EQ(DI_Init_Keyboard(), 1);
        plat_options_allow(true);
    }
    void TearDown() override {
        plat_options_allow(false);
        release_input();
        plat_bindings_use({});
        plat_set_actions(nullptr, 0);
        plat_settings_set_dir("");
        plat_volume_set(PLAT_VOLUME_DEFAULT, false);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        DisplayTest::TearDown();
    }
    std::string settings_path() const { return dir_ + "/settings.txt"; }
    std::string settings() const { return read_text(settings_path()); }
    static void press(std::initializer_list<int> keys) {
        BackendEvents events;
        for (int k : keys) events.keys_down.push_back({k});
        plat_handle_events(events);
    }
    static void tap(int x, int y) {
        BackendEvents events;
        events.points.push_back({x, y});
        plat_handle_events(events);
    }
    static int row_y(int row) { return OPTIONS_ROW_TOP + row * OPTIONS_ROW_H + OPTIONS_ROW_H / 2; }
    // Goes to the row from the top, as a player would with the arrows.
    static void go_to(int row) {
        if (plat_options_open()) press({ESCAPE});
        press({F10});  // opened again: the first row chosen
        for (int i = 0; i < row; ++i) press({DOWN});
    }
    std::string dir_;
};

TEST_F(Options, OpensWhereTheGameAllowsAndTheGameReadsNothingMeanwhile) {
    plat_options_allow(false);
    press({F10});
    EXPECT_FALSE(plat_options_open()) << "not over a game being played";
    plat_options_allow(true);
    press({F10});
    ASSERT_TRUE(plat_options_open());

    plat_test_key(DIK_SPACE, true);
    press({SPACE});
    DI_Read_Keyboard();
    EXPECT_EQ(keyboard_state[DIK_SPACE], 0) << "a key held or tapped in the options is not the game's";
    press({ESCAPE});
    EXPECT_FALSE(plat_options_open());
    DI_Read_Keyboard();
    EXPECT_EQ(keyboard_state[DIK_SPACE], 0) << "held through the closing: still not the game's";
    EXPECT_EQ(keyboard_state[DIK_ESCAPE], 0) << "the key that closed it does not quit";
    plat_test_key(DIK_SPACE, false);
    DI_Read_Keyboard();
    plat_test_key(DIK_SPACE, true);
    DI_Read_Keyboard();
    EXPECT_EQ(keyboard_state[DIK_SPACE], 0x80) << "pressed again, it is the game's";

    // The game leaving the screen that allowed them closes them.
    press({F10});
    plat_options_allow(false);
    EXPECT_FALSE(plat_options_open());
}

TEST_F(Options, KeysChangeTheSettingsAndTheBindingsEachWrittenAtOnce) {
    go_to(VOLUME_ROW);
    press({LEFT, LEFT});
    EXPECT_EQ(plat_volume_percent(), 80);
    EXPECT_EQ(settings().rfind("# the player's own\nvolume 80\n", 0), 0u) << settings();
    press({DOWN, RETURN});
    EXPECT_TRUE(plat_volume_muted());

    // Left's first key becomes F1; Z no longer steers, F1 does.
    go_to(LEFT_ROW);
    press({RETURN, F1});
    EXPECT_NE(settings().find("\nkey_left F1\n"), std::string::npos) << settings();
    EXPECT_EQ(plat_bound_actions()[0].keys[0], DIK_F1);
    EXPECT_EQ(plat_bound_actions()[0].keys[1], 0);

    // A second key beside it.
    press({RIGHT, RETURN, SPACE});
    EXPECT_NE(settings().find("\nkey_left F1\nkey_left Space\n"), std::string::npos) << settings();
    EXPECT_EQ(plat_bound_actions()[1].keys[0], 0) << "Space moved from fire to left";
    EXPECT_NE(settings().find("\nkey_fire none\n"), std::string::npos) << settings();

    // Cleared: left keeps F1 alone.
    press({DELETE});
    EXPECT_NE(settings().find("\nkey_left F1\n"), std::string::npos) << settings();
    EXPECT_EQ(settings().find("key_left Space"), std::string::npos) << settings();

    // The player's own keys are never bound; Escape keeps the slot as it was.
    go_to(FIRE_ROW);
    press({RETURN, F11, ESCAPE});
    EXPECT_TRUE(plat_options_open());
    EXPECT_EQ(plat_bound_actions()[1].keys[0], 0);

    // Reset: the game's own keys, and no binding line left in the file.
    go_to(RESET_ROW);
    press({RETURN});
    EXPECT_EQ(plat_bound_actions()[0].keys[0], DIK_Z);
    EXPECT_EQ(plat_bound_actions()[1].keys[0], DIK_SPACE);
    EXPECT_EQ(settings().find("key_"), std::string::npos) << settings();
    EXPECT_EQ(settings().rfind("# the player's own\n", 0), 0u) << "the player's comment stays";

    // What was written is what is read at the next start.
    go_to(LEFT_ROW);
    press({RETURN, F1});
    plat_bindings_use({});
    plat_settings_load();
    EXPECT_EQ(plat_bound_actions()[0].keys[0], DIK_F1);
    EXPECT_EQ(plat_volume_percent(), 80);
}

TEST_F(Options, ClicksAndTapsChooseRowsAndChangeThem) {
    press({F10});
    tap(OPTIONS_BOX_X + 20, row_y(VOLUME_ROW));
    EXPECT_EQ(plat_volume_percent(), 90) << "the left half lowers";
    tap(OPTIONS_BOX_X + OPTIONS_BOX_W - 20, row_y(VOLUME_ROW));
    tap(OPTIONS_BOX_X + OPTIONS_BOX_W - 20, row_y(VOLUME_ROW));
    EXPECT_EQ(plat_volume_percent(), 100) << "the right half raises, up to 100";

    // The second-key column of fire's row, then a key.
    tap(OPTIONS_COLUMN_X[1] + 10, row_y(FIRE_ROW));
    press({F1});
    EXPECT_EQ(plat_bound_actions()[1].keys[1], DIK_F1);
    // A tap on a slot waiting for its key, tapped again, clears it: a touch screen has no Delete.
    tap(OPTIONS_COLUMN_X[1] + 10, row_y(FIRE_ROW));
    tap(OPTIONS_COLUMN_X[1] + 10, row_y(FIRE_ROW));
    EXPECT_EQ(plat_bound_actions()[1].keys[1], 0);
    EXPECT_EQ(plat_bound_actions()[1].keys[0], DIK_SPACE);

    tap(OPTIONS_BOX_X - 10, 240);
    EXPECT_FALSE(plat_options_open()) << "a tap beside the box closes it";
    tap(OPTIONS_BOX_X + 20, row_y(VOLUME_ROW));
    EXPECT_EQ(plat_volume_percent(), 100) << "and taps on the picture do nothing more";
}

TEST_F(Options, TheTitlesCountdownWaitsWhileTheyAreOpen) {
    plat_test_set_calendar_seconds(5000);
    const long before = plat_calendar_seconds();
    press({F10});
    plat_test_set_calendar_seconds(5030);
    EXPECT_EQ(plat_calendar_seconds(), before);
    press({ESCAPE});
    plat_test_set_calendar_seconds(5032);
    EXPECT_EQ(plat_calendar_seconds(), before + 2) << "half a minute in the options did not count";
    plat_test_use_real_calendar();
}

TEST_F(Options, LaidOverThePictureNeverIntoThePage) {
    distinct_palette();
    const DDSurface* page = plat_front_page();
    ASSERT_NE(page, nullptr);
    const std::vector<UCHAR> before(page->pixels.get(), page->pixels.get() + page->pitch * page->height);
    const auto window = [] {
        plat_present_now();
        int w = 0, h = 0;
        return plat_test_window_pixels(&w, &h);
    };
    const std::vector<std::uint32_t> closed = window();
    ASSERT_FALSE(closed.empty());
    press({F10});
    EXPECT_NE(window(), closed) << "the screen shows the options";
    EXPECT_EQ(std::memcmp(page->pixels.get(), before.data(), before.size()), 0) << "the page is the game's alone";
    press({ESCAPE});
    EXPECT_EQ(window(), closed);
}

}  // namespace
