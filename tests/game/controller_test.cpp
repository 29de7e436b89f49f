// A game played from a game controller alone: its face buttons and Start/Back press the keys
// each screen asks for (start at each level, pause and resume, Continue, another game, back to
// the title, end the demo), seen in the keyboard snapshot as the keys themselves; and the
// buttons' legend, laid over the shown page only while a controller is attached.
#include <cstring>
#include <functional>
#include <string>

#include "engine/platform/device/bindings.h"
#include "engine/platform/device/screen.h"
#include "engine/platform/frontend/frontend.h"
#include "support/game_fixture.h"

namespace zorblets {
namespace {

// Drives the title screen, the game over screen and single frames with an injected joystick, then
// checks the state they leave behind. A blocking screen runs inside one call, so a test cannot act
// between its reads; instead the input tap counts keyboard reads and hands the count to a hook,
// which puts a button down in the middle of the screen. Tests that step the game a frame at a time
// set the buttons directly between frames. The hook and the counter are globals, so SetUp resets
// them and the table-driven tests restart the counter for each row.
std::function<void(int)> on_keyboard_read;
int keyboard_reads = 0;
// Other devices are ignored, so the count is of keyboard reads alone. It goes up before the hook
// runs, so the hook sees 1 at the first read.
void tap(PlatInputDevice device, const void*) {
    if (device != PlatInputDevice::keyboard) return;
    ++keyboard_reads;
    if (on_keyboard_read) on_keyboard_read(keyboard_reads);
    // A screen that never makes its choice would hang the test.
    if (keyboard_reads == 100000) plat_test_key(DIK_ESCAPE, true);
}

class Controller : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        make_plain_backdrop();
        plat_test_use_injected_input();
        plat_test_joystick_attach("Test Pad", true);
        register_controls();
        // The injected input and the test pad are in place before this, so that initialisation
        // finds the pad rather than real hardware.
        ASSERT_EQ(DInput_Init(), 1);
        ASSERT_EQ(DI_Init_Keyboard(), 1);
        ASSERT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 1);
        plat_test_set_calendar_seconds(1000000);
        keyboard_reads = 0;
        on_keyboard_read = nullptr;
        plat_test_set_input_tap(tap);
        init_game();
    }
    void TearDown() override {
        on_keyboard_read = nullptr;
        release_input();
        plat_test_use_real_calendar();
        // The platform layer holds the legend and the actions, not the fixture, so they would
        // outlast the test if they were not cleared here.
        plat_set_legend(nullptr, 0);
        plat_set_actions(nullptr, 0);
        Destroy_Bitmap(&backdrop);
        GameTest::TearDown();
    }
    // Presses the button once the screen has read the keyboard three times: the fourth read sees it.
    static void press_later(int button) {
        // The button is captured by value because press_later has returned by the time the screen
        // reads. Nothing here lets the button go again; the next hold_only does.
        on_keyboard_read = [button](int read) {
            if (read == 3) plat_test_joystick_button(button, true);
        };
    }
    // Sets every button, so whatever was held before is released. -1 matches no button and so lets
    // them all go.
    static void hold_only(int button) {
        for (int b = 0; b < PLAT_PAD_BUTTONS; ++b) plat_test_joystick_button(b, b == button);
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) Game_Main(nullptr);
    }
};

TEST_F(Controller, TheTitleScreenStartsEachLevelOrQuitsFromTheButtons) {
    struct Row {
        const char* name;
        int button;
        int status, wave, extra_life;
        int escape;
    };
    // The -1s in the Back row are never compared: the loop moves on once it has checked the escape
    // flag.
    const Row rows[] = {
        {"Start", PLAT_PAD_START, start_new_wave, 0, 10000, 0},
        {"B", PLAT_PAD_B, start_new_wave, 2, 15000, 0},
        {"Y", PLAT_PAD_Y, start_new_wave, 6, 20000, 0},
        {"Back", PLAT_PAD_BACK, start_title, -1, -1, 1},
    };
    for (const Row& row : rows) {
        init_game();
        // The button of the row before is still down and would answer the screen at its first
        // read.
        hold_only(-1);
        escape_pressed = 0;
        keyboard_reads = 0;
        // No starting row expects these values, so a screen that left them untouched would fail.
        wave = -1;
        extra_life_val = 0;
        press_later(row.button);
        game_status = start_title;
        show_title_screen();
        // The button goes down after read 3 and shows in read 4, so a count of 4 means the screen
        // acted on it at once and read no more.
        EXPECT_EQ(keyboard_reads, 4) << row.name;
        EXPECT_EQ(escape_pressed, row.escape) << row.name;
        if (row.escape) continue;
        EXPECT_EQ(game_status, row.status) << row.name;
        EXPECT_EQ(wave, row.wave) << row.name;
        EXPECT_EQ(static_cast<int>(extra_life_val), row.extra_life) << row.name;
    }
    // The Back row leaves this global at 1, which later tests would otherwise inherit.
    escape_pressed = 0;
}

TEST_F(Controller, StartPausesAndResumesAGameInPlay) {
    hold_only(-1);
    init_game();
    new_wave();
    game_status = in_progress;
    frames(2);
    hold_only(PLAT_PAD_START);
    frames(1);
    // Letting go between the two presses makes the second a new press rather than one long hold;
    // the frames in between also show that the pause lasts without the button.
    hold_only(-1);
    frames(3);
    EXPECT_EQ(pause, PAUSE_ON);
    hold_only(PLAT_PAD_START);
    frames(1);
    hold_only(-1);
    frames(1);
    EXPECT_EQ(pause, PAUSE_OFF);
}

TEST_F(Controller, AEndsTheSelfPlayingDemo) {
    hold_only(-1);
    init_game();
    // Set after init_game, which turns the demo off.
    demo = DEMO_ON;
    new_wave();
    game_status = in_progress;
    frames(2);
    hold_only(PLAT_PAD_A);
    frames(1);
    EXPECT_EQ(demo, DEMO_OFF);
    EXPECT_EQ(game_status, start_title);
}

TEST_F(Controller, GameOverContinuesStartsAgainOrGoesBackFromTheButtons) {
    constexpr int LOST_IN_WAVE = 7, INITIAL = 2;
    constexpr std::uint32_t AT_LAST_END_WAVE = 30500;
    struct Row {
        const char* name;
        int button;
        int status, wave;
        std::uint32_t score;
    };
    // Continue returns to the score at the last end of wave, 30500, not the 31200 in hand, and
    // sets the wave to 7 - 1 = 6. Another game takes the initial wave, 2, and a score of 0.
    const Row rows[] = {
        {"X (continue)", PLAT_PAD_X, start_new_wave, LOST_IN_WAVE - 1, AT_LAST_END_WAVE},
        {"A (another game)", PLAT_PAD_A, start_new_wave, INITIAL, 0},
        {"Back (main menu)", PLAT_PAD_BACK, start_title, 0, 0},
    };
    for (const Row& row : rows) {
        hold_only(-1);
        // Set again for every row, since the choice made in the row before has overwritten the
        // wave, score and status.
        initial_wave_selected = INITIAL;
        score_at_last_end_wave = AT_LAST_END_WAVE;
        wave = LOST_IN_WAVE;
        score = 31200;
        game_status = game_over;
        keyboard_reads = 0;
        press_later(row.button);
        game_over_screen();
        EXPECT_EQ(keyboard_reads, 4) << row.name;
        EXPECT_EQ(game_status, row.status) << row.name;
        EXPECT_EQ(wave, row.wave) << row.name;
        EXPECT_EQ(score, row.score) << row.name;
    }
}

TEST_F(Controller, TheButtonsAreSeenAsTheirKeysInTheKeyboardSnapshot) {
    hold_only(PLAT_PAD_A);
    DI_Read_Keyboard();
    EXPECT_TRUE(DI_Key_Held(DIK_SPACE));
    EXPECT_FALSE(DI_Key_Held(DIK_1));
    // This also releases A, so the next read must drop SPACE as well as gain Z.
    hold_only(PLAT_PAD_DPLEFT);
    DI_Read_Keyboard();
    EXPECT_TRUE(DI_Key_Held(DIK_Z));
    EXPECT_FALSE(DI_Key_Held(DIK_SPACE));
    hold_only(-1);
    plat_test_key(DIK_X, true);
    DI_Read_Keyboard();
    EXPECT_TRUE(DI_Key_Held(DIK_X)) << "the keys go on working beside the controller";
}

// Whether the page as shown differs from the page itself along the bottom edge.
bool legend_shows() {
    static UCHAR page[640 * 480];
    std::memset(page, 7, sizeof page);
    int pitch = 0;
    const PALETTEENTRY* palette = plat_palette_for(plat_front_page())->entries;
    const UCHAR* shown = plat_note_compose(page, 640, 480, 640, palette, &pitch);
    // Getting the page's own pointer back means nothing was laid over it. Otherwise the result has
    // its own pitch, so the rows below are stepped by that and not by 640.
    if (shown == page) return false;
    for (int y = 466; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (shown[y * pitch + x] != 7) return true;
    return false;
}

TEST_F(Controller, TheLegendShowsOverThePageOnlyWithAControllerAttached) {
    plat_note("");
    game_status = start_title;
    show_controller_legend();
    EXPECT_EQ(plat_legend_text(), "START TRAINEE   B REGULAR   Y PRO   BACK QUIT");
    EXPECT_TRUE(legend_shows());
    game_status = game_over;
    show_controller_legend();
    EXPECT_EQ(plat_legend_text(), "A ANOTHER GAME   X CONTINUE   BACK MAIN MENU");
    // The legend is not set again after this: composing the page must itself notice that the
    // controller has gone.
    plat_test_joystick_detach();
    EXPECT_FALSE(legend_shows()) << "no controller, no legend";
}

}  // namespace
}  // namespace zorblets
