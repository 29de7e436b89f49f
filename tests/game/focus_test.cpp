// The mouse and the window's focus through whole passes of the game: the mouse is the game's
// only while a game is being played with the window in focus, and a focus lost in play
// pauses the game as a press of P would, seen by the keyboard's reads like any key.
#include <cstring>
#include <vector>

#include "engine/platform/core/start.h"
#include "engine/platform/device/device.h"
#include "engine/platform/shell/pump.h"
#include "game/game.h"
#include "support/headless.h"

namespace zorblets {
namespace {

// Every keyboard read's P key, in order.
std::vector<bool> p_reads;
void note_p(PlatInputDevice device, const void* raw) {
    if (device == PlatInputDevice::keyboard) p_reads.push_back((static_cast<const UCHAR*>(raw)[DIK_P] & 0x80) != 0);
}

class MouseAndFocus : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(Create_Bitmap(&backdrop, 0, 0, 640, 480), 1);
        std::memset(backdrop.buffer, 5, 640 * 480);
        backdrop.attr |= BITMAP_ATTR_LOADED;
        plat_test_use_injected_input();
        ASSERT_EQ(DInput_Init(), 1);
        ASSERT_EQ(DI_Init_Keyboard(), 1);
        ASSERT_EQ(DI_Init_Mouse(), 1);
        p_reads.clear();
        plat_test_set_input_tap(note_p);
        start_wave(DEMO_OFF);
    }
    void TearDown() override {
        focus(true);
        release_input();
        MSG msg{};
        while (plat_peek_message(&msg)) {
        }
        escape_pressed = 0;
        init_game();
        Destroy_Bitmap(&backdrop);
        DisplayTest::TearDown();
    }
    static void start_wave(int demo_flag) {
        init_game();
        demo = demo_flag;
        new_wave();
        game_status = in_progress;
    }
    static void frames(int count, std::initializer_list<int> held = {}) {
        plat_test_release_keys();
        for (int key : held) plat_test_key(key, true);
        for (int i = 0; i < count; ++i) Game_Main(nullptr);
    }
    // The window system's word that the window gained or lost the focus.
    static void focus(bool gained) {
        BackendEvents events;
        (gained ? events.focus_gained : events.focus_lost) = true;
        plat_handle_events(events);
    }
    static int p_presses() {
        int n = 0;
        for (bool p : p_reads) n += p;
        return n;
    }
};

TEST_F(MouseAndFocus, TheGameHasTheMouseOnlyWhilePlaying) {
    frames(2);
    EXPECT_TRUE(plat_mouse_grabbed()) << "in play";
    frames(1, {DIK_P});
    frames(2);
    EXPECT_EQ(pause, PAUSE_ON);
    EXPECT_FALSE(plat_mouse_grabbed()) << "paused";
    frames(1, {DIK_P});
    frames(1);
    EXPECT_EQ(pause, PAUSE_OFF);
    EXPECT_TRUE(plat_mouse_grabbed()) << "resumed";

    start_wave(DEMO_ON);
    frames(2);
    EXPECT_FALSE(plat_mouse_grabbed()) << "a self-playing demo";

    // The blocking screens run with the mouse free: each returns at once on its key.
    init_game();
    game_status = game_over;
    frames(1, {DIK_SPACE});
    EXPECT_FALSE(plat_mouse_grabbed()) << "game over";
    EXPECT_EQ(game_status, start_new_wave);
    frames(1);
    EXPECT_TRUE(plat_mouse_grabbed()) << "the next wave's start";

    game_status = start_title;
    frames(1, {DIK_1});
    EXPECT_FALSE(plat_mouse_grabbed()) << "title";
}

TEST_F(MouseAndFocus, FocusLostInPlayPausesLikeThePauseKey) {
    frames(3);
    ASSERT_TRUE(plat_mouse_grabbed());
    focus(false);
    EXPECT_FALSE(plat_mouse_grabbed());
    EXPECT_EQ(p_presses(), 0);
    frames(1);
    EXPECT_EQ(pause, PAUSE_ON);
    EXPECT_EQ(p_presses(), 1);  // one read of P, as the tap (and a recording) sees it
    frames(5);
    EXPECT_EQ(pause, PAUSE_ON);
    EXPECT_EQ(p_presses(), 1);

    // Back in focus the game stays paused, the mouse free, until the player presses P.
    focus(true);
    frames(5);
    EXPECT_EQ(pause, PAUSE_ON);
    EXPECT_FALSE(plat_mouse_grabbed());
    frames(1, {DIK_P});
    frames(1);
    EXPECT_EQ(pause, PAUSE_OFF);
    EXPECT_TRUE(plat_mouse_grabbed());
}

TEST_F(MouseAndFocus, FocusLostOutsidePlayPressesNothing) {
    struct Row {
        const char* where;
        int demo_flag;
        bool paused;
    };
    for (const Row& r : {Row{"paused", DEMO_OFF, true}, Row{"demo", DEMO_ON, false}}) {
        SCOPED_TRACE(r.where);
        start_wave(r.demo_flag);
        if (r.paused) frames(1, {DIK_P});
        frames(2);
        p_reads.clear();
        focus(false);
        frames(4);
        focus(true);
        frames(2);
        EXPECT_EQ(p_presses(), 0);
        EXPECT_EQ(pause, r.paused ? PAUSE_ON : PAUSE_OFF);
        EXPECT_FALSE(plat_mouse_grabbed());
    }
}

TEST_F(MouseAndFocus, FocusEventsFromTheWindowSystemPauseAndFreeTheMouse) {
    frames(2);
    ASSERT_TRUE(plat_mouse_grabbed());
    plat_test_window_focus(false);
    EXPECT_FALSE(plat_mouse_grabbed());
    frames(1);
    EXPECT_EQ(pause, PAUSE_ON);
    plat_test_window_focus(true);
    frames(3);
    EXPECT_EQ(pause, PAUSE_ON);
    EXPECT_FALSE(plat_mouse_grabbed());
}

TEST_F(MouseAndFocus, FocusLostAtAWavesStartPausesItsFirstFrame) {
    game_status = start_new_wave;
    frames(1);  // the wave's start: no keyboard read
    focus(false);
    frames(1);
    EXPECT_EQ(game_status, in_progress);
    EXPECT_EQ(pause, PAUSE_ON);
}

}  // namespace
}  // namespace zorblets
