// Game controllers plugged in and pulled out during a game, through SDL's own virtual
// joysticks and the real event pump, with no joystick found at start: a controller plugged in
// at any time presses the game's actions at once and shows its legend, while the game's own
// joystick device stays as it was; pulled out in play it pauses the game once, as a focus
// lost does, and pulled out anywhere else it presses nothing.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/device/bindings.h"
#include "engine/platform/device/screen.h"
#include "engine/platform/frontend/frontend.h"
#include "engine/platform/frontend/options.h"
#include "engine/platform/shell/pump.h"
#include "support/game_fixture.h"

namespace zorblets {
namespace {

// Every live keyboard read's P key, in order; and what a test does at the nth read.
std::vector<bool> p_reads;
std::function<void(int)> at_read;
void tap(PlatInputDevice device, const void* raw) {
    if (device != PlatInputDevice::keyboard) return;
    p_reads.push_back((static_cast<const UCHAR*>(raw)[DIK_P] & 0x80) != 0);
    if (at_read) at_read(static_cast<int>(p_reads.size()));
    // A screen that never makes its choice would hang the test.
    if (p_reads.size() == 100000) plat_test_window_key_tap("Escape");
}

class Pads : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        make_plain_backdrop();
        plat_test_use_real_input();
        plat_test_set_calendar_seconds(1000000);
        register_controls();
        ASSERT_EQ(DInput_Init(), 1);
        ASSERT_EQ(DI_Init_Keyboard(), 1);
        ASSERT_EQ(DI_Init_Mouse(), 1);
        if (DI_Init_Joystick(-256, 256, -256, 256) == 1 || plat_controller_attached())
            GTEST_SKIP() << "a real joystick is attached: " << joyname;
        std::memset(&joy_state, 0, sizeof joy_state);
        p_reads.clear();
        at_read = nullptr;
        plat_test_set_input_tap(tap);
        start_wave(DEMO_OFF);
    }
    void TearDown() override {
        at_read = nullptr;
        for (int id : attached) plat_test_sdl_joystick_detach(id);
        release_input();
        MSG msg{};
        while (plat_peek_message(&msg)) {
        }
        escape_pressed = 0;
        plat_test_use_real_calendar();
        plat_set_legend(nullptr, 0);
        plat_set_actions(nullptr, 0);
        Destroy_Bitmap(&backdrop);
        GameTest::TearDown();
    }
    static void start_wave(int demo_flag) {
        init_game();
        demo = demo_flag;
        new_wave();
        game_status = in_progress;
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) Game_Main(nullptr);
    }
    // A virtual joystick plugged in: a game controller with SDL's standard layout, or a plain stick.
    int plug_in(const char* name, bool controller = true) {
        const int id = controller ? plat_test_sdl_joystick_attach(name, 6, PLAT_PAD_BUTTONS, 0, true)
                                  : plat_test_sdl_joystick_attach(name, 2, 4, 1, false);
        if (id >= 0) attached.push_back(id);
        return id;
    }
    void pull_out(int id) {
        plat_test_sdl_joystick_detach(id);
        attached.erase(std::remove(attached.begin(), attached.end(), id), attached.end());
    }
    // The button pressed for one frame, then let go for two: the game sees one press.
    static void press(int id, PlatPadButton button) {
        plat_test_sdl_joystick_button(id, button, true);
        frames(1);
        plat_test_sdl_joystick_button(id, button, false);
        frames(2);
    }
    static int p_presses() {
        int n = 0;
        for (bool p : p_reads) n += p;
        return n;
    }
    std::vector<int> attached;
};

// Whether the page as shown differs from the page itself along the bottom edge, where the
// legend stands.
bool legend_shows() {
    static UCHAR page[640 * 480];
    std::memset(page, 7, sizeof page);
    int pitch = 0;
    const PALETTEENTRY* palette = plat_palette_for(plat_front_page())->entries;
    const UCHAR* shown = plat_note_compose(page, 640, 480, 640, palette, &pitch);
    if (shown == page) return false;
    // Left of where the keyboard's short "F10 OPTIONS" ends: the controller's words are longer.
    for (int y = 466; y < 480; ++y)
        for (int x = 0; x < 400; ++x)
            if (shown[y * pitch + x] != 7) return true;
    return false;
}

TEST_F(Pads, AControllerPluggedInMidGamePressesTheActionsAtOnceAndShowsItsLegend) {
    frames(3);
    plat_test_window_key_tap("P");
    frames(2);
    ASSERT_EQ(pause, PAUSE_ON);
    EXPECT_FALSE(plat_controller_attached());
    EXPECT_FALSE(legend_shows()) << "the paused game's legend, with no controller";
    EXPECT_EQ(plat_pad_buttons(), 0u);

    const int pad = plug_in("Late Pad");
    ASSERT_GE(pad, 0);
    EXPECT_TRUE(plat_controller_attached());
    EXPECT_TRUE(legend_shows());
    plat_test_sdl_joystick_button(pad, PLAT_PAD_B, true);
    plat_test_sdl_joystick_button(pad, PLAT_PAD_DPLEFT, true);
    EXPECT_EQ(plat_pad_buttons(), plat_pad_bit(PLAT_PAD_B) | plat_pad_bit(PLAT_PAD_DPLEFT));
    plat_test_sdl_joystick_button(pad, PLAT_PAD_B, false);
    plat_test_sdl_joystick_button(pad, PLAT_PAD_DPLEFT, false);
    EXPECT_EQ(plat_pad_buttons(), 0u);

    press(pad, PLAT_PAD_START);
    EXPECT_EQ(pause, PAUSE_OFF) << "Start resumes";
    press(pad, PLAT_PAD_START);
    EXPECT_EQ(pause, PAUSE_ON) << "and pauses";

    // The game's joystick device found nothing at start, and stays so.
    EXPECT_EQ(joystick_found, 0);
    EXPECT_EQ(DI_Read_Joystick(), 0);
    EXPECT_EQ(joy_state.rgbButtons[PLAT_PAD_START], 0);
}

TEST_F(Pads, AControllerPluggedInAtTheTitleStartsAGame) {
    const int pad = plug_in("Title Pad");
    ASSERT_GE(pad, 0);
    at_read = [pad](int read) {
        if (read == 3) plat_test_sdl_joystick_button(pad, PLAT_PAD_Y, true);
    };
    game_status = start_title;
    frames(1);
    EXPECT_EQ(p_reads.size(), 4u) << "the title answered the read after the press";
    EXPECT_EQ(game_status, start_new_wave);
    EXPECT_EQ(wave, 6) << "Y starts as a pro";
}

TEST_F(Pads, PullingTheControllerOutInPlayPausesTheGameOnce) {
    const int pad = plug_in("Pad");
    ASSERT_GE(pad, 0);
    frames(3);
    ASSERT_EQ(pause, PAUSE_OFF);
    pull_out(pad);
    EXPECT_FALSE(plat_controller_attached());
    EXPECT_EQ(p_presses(), 0);
    frames(1);
    EXPECT_EQ(pause, PAUSE_ON);
    EXPECT_EQ(p_presses(), 1) << "one read of P, as the tap (and a recording) sees it";
    frames(5);
    EXPECT_EQ(pause, PAUSE_ON);
    EXPECT_EQ(p_presses(), 1);
    EXPECT_FALSE(legend_shows()) << "the paused game's legend goes with the controller";

    // Plugged in again, its Start resumes the game.
    const int again = plug_in("Pad");
    ASSERT_GE(again, 0);
    EXPECT_TRUE(plat_controller_attached());
    press(again, PLAT_PAD_START);
    EXPECT_EQ(pause, PAUSE_OFF);
}

TEST_F(Pads, PullingOutAJoystickPausesNothingOutsidePlayOrWhenItIsNotThePad) {
    struct Row {
        const char* where;
        int demo_flag;
        bool paused_first;  // paused with the pad's Start before
        bool plain_stick;   // a plain joystick pulled out, the pad left in
        int pause_after;
    };
    const Row rows[] = {
        {"paused", DEMO_OFF, true, false, PAUSE_ON},
        {"the self-playing demo", DEMO_ON, false, false, PAUSE_OFF},
        {"a plain joystick beside the pad", DEMO_OFF, false, true, PAUSE_OFF},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.where);
        start_wave(r.demo_flag);
        const int pad = plug_in("Pad");
        const int stick = r.plain_stick ? plug_in("Stick", false) : -1;
        ASSERT_GE(pad, 0);
        frames(2);
        if (r.paused_first) press(pad, PLAT_PAD_START);
        frames(2);
        p_reads.clear();
        pull_out(r.plain_stick ? stick : pad);
        EXPECT_EQ(plat_controller_attached(), r.plain_stick);
        frames(4);
        EXPECT_EQ(p_presses(), 0);
        EXPECT_EQ(pause, r.pause_after);
        for (int id : std::vector<int>(attached)) pull_out(id);
    }
}

TEST_F(Pads, PullingTheControllerOutOnTheTitleScreenPausesTheNextGameNot) {
    const int pad = plug_in("Pad");
    ASSERT_GE(pad, 0);
    at_read = [this, pad](int read) {
        if (read == 3) pull_out(pad);
        if (read == 6) plat_test_window_key_tap("1");
    };
    game_status = start_title;
    frames(1);
    ASSERT_EQ(game_status, start_new_wave) << "1 started a game";
    at_read = nullptr;
    frames(4);
    EXPECT_EQ(game_status, in_progress);
    EXPECT_EQ(pause, PAUSE_OFF);
    EXPECT_EQ(p_presses(), 0);
}

TEST_F(Pads, PullingTheControllerOutDuringAReplayLeavesNoPauseForLater) {
    const int pad = plug_in("Pad");
    ASSERT_GE(pad, 0);
    const std::string path = ::testing::TempDir() + "pads.zdemo";
    std::remove(path.c_str());
    std::string why;
    ASSERT_TRUE(plat_demo_record(path.c_str(), DI_SNAPSHOT_SIZES, &why)) << why;
    frames(20);
    ASSERT_TRUE(plat_demo_finish(&why)) << why;

    start_wave(DEMO_OFF);
    ASSERT_TRUE(plat_demo_play(path.c_str(), true, DI_SNAPSHOT_SIZES, &why)) << why;
    frames(3);
    pull_out(pad);
    frames(3);
    plat_demo_finish();
    std::remove(path.c_str());

    // The game goes on live, in play: nothing was owed to it.
    p_reads.clear();
    frames(4);
    EXPECT_EQ(pause, PAUSE_OFF);
    EXPECT_EQ(p_presses(), 0);
}

// The options screen from the controller alone: opened over the pause with the right
// shoulder, moved in with the d-pad, a button bound with A, closed with B; the game, paused
// all along, reads none of it.
TEST_F(Pads, TheControllerDrivesTheOptionsOverThePause) {
    const int pad = plug_in("Options Pad");
    ASSERT_GE(pad, 0);
    press(pad, PLAT_PAD_START);
    ASSERT_EQ(pause, PAUSE_ON);
    // Each change heard by the pump as it comes, as a held button always is.
    const auto push = [&](PlatPadButton button) {
        plat_test_sdl_joystick_button(pad, button, true);
        plat_handle_events(BackendEvents{});
        frames(1);
        plat_test_sdl_joystick_button(pad, button, false);
        plat_handle_events(BackendEvents{});
        frames(1);
    };
    push(PLAT_PAD_RIGHTSHOULDER);
    ASSERT_TRUE(plat_options_open());
    push(PLAT_PAD_START);
    EXPECT_EQ(pause, PAUSE_ON) << "Start in the options does not resume the game";

    const auto& actions = plat_bound_actions();
    const auto fire = static_cast<int>(std::find_if(actions.begin(), actions.end(),
                                                    [](const PlatAction& a) { return std::string(a.name) == "fire"; }) -
                                       actions.begin());
    for (int row = 0; row < 4 + fire; ++row) push(PLAT_PAD_DPDOWN);
    push(PLAT_PAD_DPRIGHT);
    push(PLAT_PAD_DPRIGHT);  // the button's column
    push(PLAT_PAD_A);
    push(PLAT_PAD_X);
    EXPECT_EQ(actions[fire].buttons, plat_pad_bit(PLAT_PAD_X));
    for (const PlatAction& a : actions) {
        if (&a == &actions[fire]) continue;
        EXPECT_FALSE(a.buttons & plat_pad_bit(PLAT_PAD_X)) << a.name << " lost X";
    }
    push(PLAT_PAD_B);
    EXPECT_FALSE(plat_options_open());
    EXPECT_EQ(pause, PAUSE_ON);
    press(pad, PLAT_PAD_START);
    EXPECT_EQ(pause, PAUSE_OFF) << "closed, the controller is the game's again";
    plat_bindings_reset();
}

}  // namespace
}  // namespace zorblets
