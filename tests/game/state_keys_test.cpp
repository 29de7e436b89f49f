// The state keys during play, through whole frames of the game with injected keys: P's
// latch, ESC (also while paused), and SPACE ending a demo.
#include <cstring>
#include <vector>

#include "support/game_fixture.h"

namespace zorblets {
namespace {

class StateKeys : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        make_plain_backdrop();
        // Injected input is chosen before DirectInput and the devices are set up, so they start on
        // it.
        plat_test_use_injected_input();
        ASSERT_EQ(DInput_Init(), 1);
        ASSERT_EQ(DI_Init_Keyboard(), 1);
        ASSERT_EQ(DI_Init_Mouse(), 1);
        // The result is not asserted, as a joystick may be absent; the device-order test attaches
        // its own.
        DI_Init_Joystick(-256, 256, -256, 256);
        drain_messages();
        start_wave(DEMO_OFF);
    }
    void TearDown() override {
        release_input();
        drain_messages();
        Destroy_Bitmap(&backdrop);
        GameTest::TearDown();
    }
    // A fresh game (or demo) at its first wave, in play.
    static void start_wave(int demo_flag) {
        // The demo flag is set after init_game and before new_wave, so that the fresh state does
        // not replace it and the wave starts under it.
        init_game();
        demo = demo_flag;
        new_wave();
        game_status = in_progress;
        escape_pressed = 0;
    }
    // Returns the queued messages in order and leaves the queue empty, so a test can tell its own
    // messages from earlier ones.
    static std::vector<MSG> drain_messages() {
        std::vector<MSG> seen;
        MSG msg{};
        while (plat_peek_message(&msg)) seen.push_back(msg);
        return seen;
    }
    // Frames of play with the keys held as given, the others released.
    static void frames(int count, std::initializer_list<int> held = {}) {
        // Releasing everything first makes each call state the full set of held keys. They stay
        // held after the return, until the next call.
        plat_test_release_keys();
        for (int key : held) plat_test_key(key, true);
        for (int i = 0; i < count; ++i) Game_Main(nullptr);
    }
};

TEST_F(StateKeys, PTogglesThePauseOncePerPressHoweverLongItIsHeld) {
    struct Step {
        bool p_held;
        int frames;
        int pause_after;
    };
    // The pause changes in the first frame of a press and not again in the 60 frames held; only
    // after a release does the next press count. The table ends with P held, so its first row,
    // with P up, clears the latch for the second round.
    const Step steps[] = {
        {false, 3, PAUSE_OFF}, {true, 1, PAUSE_ON},   {true, 60, PAUSE_ON}, {false, 1, PAUSE_ON}, {false, 5, PAUSE_ON},
        {true, 40, PAUSE_OFF}, {false, 1, PAUSE_OFF}, {true, 1, PAUSE_ON},  {false, 1, PAUSE_ON}, {true, 1, PAUSE_OFF},
    };
    for (int demo_flag : {DEMO_OFF, DEMO_ON}) {
        start_wave(demo_flag);
        int n = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << "demo " << demo_flag << ", step " << n++);
            if (s.p_held)
                frames(s.frames, {DIK_P});
            else
                frames(s.frames);
            ASSERT_EQ(pause, s.pause_after);
            ASSERT_EQ(pause_press, s.p_held ? PAUSE_PRESSED_YES : PAUSE_PRESSED_NO);
            ASSERT_EQ(game_status, in_progress);
            ASSERT_EQ(demo, demo_flag) << "P works in a demo too";
        }
    }
}

TEST_F(StateKeys, EscapeQuitsAfterTheFrameCompletesPausedOrNot) {
    for (int paused : {PAUSE_OFF, PAUSE_ON}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        start_wave(DEMO_OFF);
        if (paused) frames(1, {DIK_P});
        ASSERT_EQ(pause, paused);
        drain_messages();
        // Colour 0 on the screen beforehand, so finding the backdrop's 5 later proves that a flip
        // took place in this frame.
        DD_Fill_Surface(lpddsprimary, 0);

        frames(1, {DIK_ESCAPE});
        EXPECT_EQ(escape_pressed, 1);
        const std::vector<MSG> posted = drain_messages();
        // One frame with ESC down posts exactly one message.
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].message, WM_DESTROY);
        // The frame ran to its end: its full 20 milliseconds, and its flip when playing.
        EXPECT_GE(static_cast<DWORD>(plat_test_peek_ticks() - start_clock_count), 20u);
        if (!paused) {
            UCHAR* front = DD_Lock_Primary_Surface();
            ASSERT_NE(front, nullptr);
            // One byte per pixel: row 240 times the pitch, plus column 320.
            EXPECT_EQ(front[240 * primary_lpitch + 320], 5) << "the backdrop was flipped to the screen";
            DD_Unlock_Primary_Surface();
        }
        EXPECT_EQ(game_status, in_progress);
        EXPECT_EQ(pause, paused) << "ESC leaves the pause as it is";
    }
}

TEST_F(StateKeys, SpaceEndsADemoButNotWhilePausedNorAGamePlayedByAPerson) {
    struct Case {
        const char* what;
        int demo_flag;
        bool paused_before;
        bool p_too;  // P pressed in the same frame as SPACE
        int status_after;
        int demo_after;
    };
    // In the third case both keys go down in one frame and the demo goes on, so the pause from P
    // is already in force when SPACE is judged.
    const Case cases[] = {
        {"demo", DEMO_ON, false, false, start_title, DEMO_OFF},
        {"paused demo", DEMO_ON, true, false, in_progress, DEMO_ON},
        {"demo paused by the same frame's P", DEMO_ON, false, true, in_progress, DEMO_ON},
        {"game", DEMO_OFF, false, false, in_progress, DEMO_OFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_wave(c.demo_flag);
        // A score other than zero, so that the reset at the demo's end can be seen.
        score = 4000;
        if (c.paused_before) frames(1, {DIK_P});
        // A frame with no keys between the presses. It releases P, and a pause must outlast it.
        frames(1);
        if (c.p_too)
            frames(1, {DIK_SPACE, DIK_P});
        else
            frames(1, {DIK_SPACE});
        EXPECT_EQ(game_status, c.status_after);
        EXPECT_EQ(demo, c.demo_after);
        if (c.status_after == start_title) {
            EXPECT_EQ(wave, 0) << "the demo's end starts a fresh game state";
            EXPECT_EQ(score, 0u);
            EXPECT_EQ(pause, PAUSE_OFF);
        } else {
            EXPECT_EQ(wave, 1);
        }
        EXPECT_EQ(escape_pressed, 0);
    }
}

// The tap is a plain function pointer and cannot carry a test's local list, so the order is noted
// here.
std::vector<PlatInputDevice> reads;
void note_read(PlatInputDevice device, const void*) { reads.push_back(device); }

TEST_F(StateKeys, EachFrameReadsTheKeyboardThenTheJoystickThenTheMouse) {
    // The joystick set up in SetUp is let go first, so that the one attached here is the one
    // initialised and read.
    DI_Release_Joystick();
    plat_test_joystick_attach("Stick");
    ASSERT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 1);
    reads.clear();
    plat_test_set_input_tap(note_read);
    for (int paused : {0, 1}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        // Set directly and not through P, so that no key press changes the state under test. The
        // expected order is the same in both states: a paused frame still reads all three devices.
        pause = paused;
        reads.clear();
        frames(1);
        const std::vector<PlatInputDevice> expected = {PlatInputDevice::keyboard, PlatInputDevice::joystick,
                                                       PlatInputDevice::mouse};
        EXPECT_EQ(reads, expected);
    }
}

}  // namespace
}  // namespace zorblets
