// The input devices: set-up and its failures, the three reads and their snapshots, the
// joystick's axis scaling and name, and the release of the devices.
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/input/input.h"
#include "support/headless.h"

namespace {

// Headless, with injected input; every device and the input object released afterwards.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_headless();
        plat_test_use_injected_input();
    }
    void TearDown() override {
        release_input();
        // The joystick name and GUID are globals that outlive a test. They are wiped here because
        // the test with no joystick attached expects both to be empty, whichever test ran before
        // it.
        std::memset(joyname, 0, sizeof joyname);
        joystickGUID = {};
    }
    // The game's start-up order.
    static void init_all() {
        // The input object must come first, since each device init returns 0 without it. The
        // joystick is left out so that a test can attach its own stick and choose the axis ranges.
        // A failed ASSERT here returns from this helper only, and the calling test carries on.
        ASSERT_EQ(DInput_Init(), 1);
        ASSERT_EQ(DI_Init_Keyboard(), 1);
        ASSERT_EQ(DI_Init_Mouse(), 1);
    }
    // True when each of the n bytes equals value. With a value of 0 it proves a whole snapshot was
    // cleared. With the pattern the test filled in beforehand it proves that nothing was written.
    static bool all_bytes(const void* p, size_t n, UCHAR value) {
        const auto* b = static_cast<const UCHAR*>(p);
        for (size_t i = 0; i < n; ++i)
            if (b[i] != value) return false;
        return true;
    }
};

// ---------------------------------------------------------------------------------------
// Reads and inits out of order, and a failed joystick set-up.

TEST_F(InputTest, ReadsBeforeAnyInitZeroTheKeyboardAndMouseAndLeaveTheJoystickAlone) {
    // Non-zero patterns go in first, so that a read which clears its snapshot can be told from one
    // which leaves it alone.
    std::memset(keyboard_state, 0xAA, sizeof keyboard_state);
    std::memset(&mouse_state, 0x55, sizeof mouse_state);
    std::memset(&joy_state, 0x33, sizeof joy_state);
    // A key is held and the mouse has moved, so the zeros expected below come from the missing
    // devices and not from a lack of input.
    plat_test_key(DIK_SPACE, true);
    plat_test_mouse_move(5, 5);
    EXPECT_EQ(DI_Read_Keyboard(), 0);
    EXPECT_EQ(DI_Read_Mouse(), 0);
    EXPECT_EQ(DI_Read_Joystick(), 0);
    EXPECT_TRUE(all_bytes(keyboard_state, sizeof keyboard_state, 0));
    EXPECT_TRUE(all_bytes(&mouse_state, sizeof mouse_state, 0));
    EXPECT_TRUE(all_bytes(&joy_state, sizeof joy_state, 0x33)) << "the joystick read touches nothing";
}

TEST_F(InputTest, DeviceInitsWithoutTheInputObjectFailAndLeaveNoDevice) {
    // A stick is attached so that the joystick's init fails for want of the input object, not for
    // want of a device.
    plat_test_joystick_attach("Stick");
    EXPECT_EQ(DI_Init_Keyboard(), 0);
    EXPECT_EQ(DI_Init_Mouse(), 0);
    EXPECT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 0);
    EXPECT_EQ(lpdikey, nullptr);
    EXPECT_EQ(lpdimouse, nullptr);
    EXPECT_EQ(lpdijoy2, nullptr);
    EXPECT_EQ(joystick_found, 0);

    // P is held and the snapshot is full of stale bytes. The failed read must still leave 0 for P,
    // or a key would seem stuck down once the keyboard is lost.
    std::memset(keyboard_state, 0xAA, sizeof keyboard_state);
    plat_test_key(DIK_P, true);
    EXPECT_EQ(DI_Read_Keyboard(), 0);
    EXPECT_EQ(keyboard_state[DIK_P], 0);
}

TEST_F(InputTest, WithNoJoystickAttachedItsInitFailsAndEveryReadLeavesItCentred) {
    // A failed joystick read writes nothing, so the centred position is simply what was there
    // before. Zero is the middle of the range -256 to 256, and the struct has to start out that
    // way.
    std::memset(&joy_state, 0, sizeof joy_state);
    init_all();
    EXPECT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 0);
    EXPECT_EQ(joystick_found, 0);
    EXPECT_EQ(lpdijoy2, nullptr);
    EXPECT_EQ(joystickGUID, GUID{}) << "the enumeration found nothing";
    EXPECT_STREQ(joyname, "");
    for (int frame = 0; frame < 100; ++frame) {
        ASSERT_EQ(DI_Read_Joystick(), 0);
        ASSERT_EQ(joy_state.lX, 0);
        ASSERT_EQ(joy_state.lY, 0);
    }
    EXPECT_TRUE(all_bytes(&joy_state, sizeof joy_state, 0)) << "no button held either";
    // The other devices are unaffected.
    plat_test_key(DIK_Z, true);
    EXPECT_EQ(DI_Read_Keyboard(), 1);
    EXPECT_EQ(keyboard_state[DIK_Z], 0x80);
}

TEST_F(InputTest, InitsAreRepeatableAndReleasedDevicesReadAsNeverInitialised) {
    init_all();
    ASSERT_EQ(DI_Init_Keyboard(), 1) << "a second init replaces the device";
    plat_test_joystick_attach("Stick");
    ASSERT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 1);
    plat_test_key(DIK_M, true);
    // Fully left, which the range -256 to 256 turns into -256. The same value is looked for again
    // after the release, to show that the snapshot survived.
    plat_test_joystick_axis(0, -32768);
    ASSERT_EQ(DI_Read_Keyboard(), 1);
    ASSERT_EQ(DI_Read_Joystick(), 1);

    // The devices are released before the input object they were made from.
    DI_Release_Keyboard();
    DI_Release_Mouse();
    DI_Release_Joystick();
    DInput_Shutdown();
    EXPECT_EQ(lpdikey, nullptr);
    EXPECT_EQ(lpdimouse, nullptr);
    EXPECT_EQ(lpdijoy2, nullptr);
    EXPECT_EQ(lpdi, nullptr);
    EXPECT_EQ(joystick_found, 0);
    // A second round of releases is harmless.
    DI_Release_Keyboard();
    DI_Release_Mouse();
    DI_Release_Joystick();
    DInput_Shutdown();

    // Only the mouse needs a pattern here. The keyboard snapshot still holds M from the last good
    // read, so a 0 there already proves the clearing, and the joystick snapshot is expected to
    // keep its -256.
    std::memset(&mouse_state, 0x55, sizeof mouse_state);
    EXPECT_EQ(DI_Read_Keyboard(), 0);
    EXPECT_EQ(DI_Read_Mouse(), 0);
    EXPECT_EQ(DI_Read_Joystick(), 0);
    EXPECT_EQ(keyboard_state[DIK_M], 0);
    EXPECT_TRUE(all_bytes(&mouse_state, sizeof mouse_state, 0));
    EXPECT_EQ(joy_state.lX, -256) << "the last successful joystick read stays";
}

// ---------------------------------------------------------------------------------------
// Keyboard.

TEST_F(InputTest, KeyboardSnapshotShowsHeldKeysByCodeWithBitSeven) {
    init_all();
    const int keys[] = {DIK_ESCAPE, DIK_1, DIK_P, DIK_SPACE, DIK_Z, DIK_X, DIK_K, DIK_M, DIK_C, DIK_LEFT, DIK_F12};
    for (int key : keys) {
        SCOPED_TRACE(key);
        plat_test_key(key, true);
        ASSERT_EQ(DI_Read_Keyboard(), 1);
        EXPECT_EQ(keyboard_state[key], 0x80);
        // Counting all the non-zero bytes shows that the key sets its own entry and no other.
        int held = 0;
        for (UCHAR b : keyboard_state) held += b != 0;
        EXPECT_EQ(held, 1);
        plat_test_key(key, false);
        // The snapshot changes only when it is read, so the release needs a second read before it
        // shows.
        ASSERT_EQ(DI_Read_Keyboard(), 1);
        EXPECT_EQ(keyboard_state[key], 0) << "a released key reads 0";
    }
    // Several at once, as steering and firing need.
    plat_test_key(DIK_Z, true);
    plat_test_key(DIK_SPACE, true);
    DI_Read_Keyboard();
    EXPECT_EQ(keyboard_state[DIK_Z], 0x80);
    EXPECT_EQ(keyboard_state[DIK_SPACE], 0x80);
    plat_test_release_keys();
    DI_Read_Keyboard();
    EXPECT_TRUE(all_bytes(keyboard_state, sizeof keyboard_state, 0));
}

// The blocking screens poll the keyboard without handling messages: a close arriving then
// must still reach the shell's quit handler.
bool quit_handled = false;
void note_quit() { quit_handled = true; }

TEST_F(InputTest, AKeyboardReadHandlesAWindowCloseThroughTheQuitHandler) {
    init_all();
    quit_handled = false;
    // The handler is in place before the signal is raised, so that the close request finds it
    // whenever the event is handled.
    plat_set_quit_handler(note_quit);
    std::raise(SIGINT);  // SDL turns the signal into a close request
    // Past the millisecond in which the window system was last heard (by an earlier test).
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    DI_Read_Keyboard();
    // The handler is taken out before the checks so that it does not stay installed for later
    // tests. The quit request itself remains set after the handler has run, as the last check
    // shows.
    plat_set_quit_handler(nullptr);
    EXPECT_TRUE(quit_handled);
    EXPECT_TRUE(plat_quit_requested());
}

// ---------------------------------------------------------------------------------------
// Mouse.

TEST_F(InputTest, MouseReadsTheMotionSinceThePreviousReadAndItsButtons) {
    init_all();
    struct Step {
        LONG dx, dy, wheel;  // motion injected before the read, in two halves
        int button;          // held during the read, -1 none
    };
    // The second step has no motion and must read 0, not the first step's 10 and -4. The fourth
    // repeats the third's button without its motion: the button still reads as held while the
    // motion is back to 0.
    const Step steps[] = {
        {10, -4, 0, -1}, {0, 0, 0, -1}, {-7, 3, 120, 0}, {0, 0, 0, 0}, {1, 1, -240, 1}, {0, 0, 0, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.dx << "," << s.dy << " button " << s.button);
        // All four buttons are set in each step, which lets go of the one held in the step before.
        // With -1 no index matches and all are up.
        for (int b = 0; b < 4; ++b) plat_test_mouse_button(b, b == s.button);
        // Two moves before one read show that motion adds up. Integer division drops the
        // remainder, so the second move carries what is left: -7 is sent as -3 and then -4, and 1
        // as 0 and then 1.
        plat_test_mouse_move(s.dx / 2, s.dy / 2, s.wheel / 2);
        plat_test_mouse_move(s.dx - s.dx / 2, s.dy - s.dy / 2, s.wheel - s.wheel / 2);
        ASSERT_EQ(DI_Read_Mouse(), 1);
        EXPECT_EQ(mouse_state.lX, s.dx);
        EXPECT_EQ(mouse_state.lY, s.dy);
        EXPECT_EQ(mouse_state.lZ, s.wheel);
        for (int b = 0; b < 4; ++b) EXPECT_EQ(mouse_state.rgbButtons[b], b == s.button ? 0x80 : 0) << b;
    }
}

TEST_F(InputTest, TwoMouseReadsWithNoMotionBetweenGiveZeroOnTheSecond) {
    init_all();
    plat_test_mouse_move(25, -30);
    ASSERT_EQ(DI_Read_Mouse(), 1);
    EXPECT_EQ(mouse_state.lX, 25);
    ASSERT_EQ(DI_Read_Mouse(), 1);
    EXPECT_EQ(mouse_state.lX, 0);
    EXPECT_EQ(mouse_state.lY, 0);
}

TEST_F(InputTest, MotionBeforeTheMouseIsAcquiredIsNotReported) {
    ASSERT_EQ(DInput_Init(), 1);
    // The motion arrives while the input object exists but the mouse device does not. Acquiring
    // the mouse starts the count afresh, so the first read gives 0 and not 100.
    plat_test_mouse_move(100, 100);
    ASSERT_EQ(DI_Init_Mouse(), 1);
    ASSERT_EQ(DI_Read_Mouse(), 1);
    EXPECT_EQ(mouse_state.lX, 0);
}

// ---------------------------------------------------------------------------------------
// Joystick.

TEST_F(InputTest, StickPositionsAreScaledIntoTheGamesRange) {
    init_all();
    plat_test_joystick_attach("Arcade Stick");
    ASSERT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 1);
    EXPECT_EQ(joystick_found, 1);
    EXPECT_STREQ(joyname, "Arcade Stick");
    EXPECT_NE(joystickGUID, GUID{});

    struct Case {
        LONG raw;  // the device's own range
        LONG low;  // and the scaled value, with a tolerance
        LONG high;
    };
    // The raw range of 65536 values has no exact middle, so inner positions may be off by one
    // while the two ends must be exact. For raw -16384, 16384 / 65535 of the 512 wide range is
    // about 128, and -256 + 128 gives about -128, within -129 to -127.
    const Case cases[] = {
        {-32768, -256, -256},                                 // fully left or up
        {-16384, -129, -127}, {-1, -1, 1},       {0, -1, 1},  // centred
        {16384, 127, 129},    {32767, 256, 256},              // fully right or down
    };
    for (int axis = 0; axis < 2; ++axis) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "axis " << axis << " raw " << c.raw);
            // Both axes return to 0 first, so that no case inherits a deflection from an earlier
            // one. Without this the X axis would stay at 32767 through the whole second pass.
            plat_test_joystick_axis(0, 0);
            plat_test_joystick_axis(1, 0);
            plat_test_joystick_axis(axis, c.raw);
            ASSERT_EQ(DI_Read_Joystick(), 1);
            const LONG v = axis == 0 ? joy_state.lX : joy_state.lY;
            EXPECT_GE(v, c.low);
            EXPECT_LE(v, c.high);
        }
    }
}

TEST_F(InputTest, OtherRangesAxesAndButtonsOfTheJoystick) {
    init_all();
    plat_test_joystick_attach("Stick");
    // The arguments are the lowest and highest X, then the lowest and highest Y. The two ranges
    // differ so that swapped axes would show: X fully left must read 0, and Y fully down must read
    // 200.
    ASSERT_EQ(DI_Init_Joystick(0, 1000, 100, 200), 1);
    plat_test_joystick_axis(0, -32768);
    plat_test_joystick_axis(1, 32767);
    plat_test_joystick_axis(2, 1234);    // Z keeps the device's range
    plat_test_joystick_axis(5, -32768);  // and so does Rz
    plat_test_joystick_axis(6, 777);     // and the first slider
    // Buttons 0 and 31 are the two ends of the snapshot's button array. Button 1 is checked as
    // well, to show that a press does not spill into its neighbour.
    plat_test_joystick_button(0, true);
    plat_test_joystick_button(31, true);
    // The hat's value passes through unscaled. The second hat is never set and must read as
    // centred, which is a value of its own and not 0, since 0 is a direction.
    plat_test_joystick_pov(0, 9000);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    EXPECT_EQ(joy_state.lX, 0);
    EXPECT_EQ(joy_state.lY, 200);
    EXPECT_EQ(joy_state.lZ, 1234);
    EXPECT_EQ(joy_state.lRz, -32768);
    EXPECT_EQ(joy_state.rglSlider[0], 777);
    EXPECT_EQ(joy_state.rgbButtons[0], 0x80);
    EXPECT_EQ(joy_state.rgbButtons[1], 0);
    EXPECT_EQ(joy_state.rgbButtons[31], 0x80);
    EXPECT_EQ(joy_state.rgdwPOV[0], 9000u);
    EXPECT_EQ(joy_state.rgdwPOV[1], PLAT_JOY_POV_CENTRED);
}

TEST_F(InputTest, AJoystickThatGoesAwayFailsItsReadsAndKeepsTheLastSnapshot) {
    init_all();
    plat_test_joystick_attach("Stick");
    ASSERT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 1);
    plat_test_joystick_axis(0, 32767);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    plat_test_joystick_detach();
    EXPECT_EQ(DI_Read_Joystick(), 0);
    // The old position stays in the snapshot, so a stick that was fully right when it went away
    // still reads 256. Only the return value of the read tells the caller that it is stale.
    EXPECT_EQ(joy_state.lX, 256);
    EXPECT_EQ(joystick_found, 1) << "the engine neither re-acquires nor forgets the device";
}

TEST_F(InputTest, ALongJoystickNameIsCutToFitJoyname) {
    init_all();
    // The lengths sit around the limit of 79 characters and a terminator: 79 is kept whole, 80
    // loses one character and 300 is cut to the same 79. The empty name must give an empty string.
    const std::string names[] = {"", "X", std::string(79, 'a'), std::string(80, 'b'), std::string(300, 'c')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        // The buffer holds no zero byte before the init, so the terminator that strlen finds has
        // to be written by the init itself.
        std::memset(joyname, 0x7F, sizeof joyname);
        plat_test_joystick_attach(name.c_str());
        // The name is copied during the init, so each newly attached stick needs an init of its
        // own.
        ASSERT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 1);
        EXPECT_EQ(std::strlen(joyname), std::min<size_t>(name.size(), 79));
        EXPECT_EQ(std::string(joyname), name.substr(0, 79));
    }
}

TEST_F(InputTest, TheEnumerationCallbackTakesTheFirstDeviceAndStops) {
    struct {
        DIDEVICEINSTANCEA device;
        char after[16];  // what would be overrun by a careless copy
    } in{};
    in.device.guidInstance = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    // The name fills its field up to the last byte, which the zeroed struct leaves as the
    // terminator. That is longer than joyname can hold, so the callback has to cut it to 79
    // characters.
    std::memset(in.device.tszProductName, 'n', sizeof in.device.tszProductName - 1);
    // The callback's second argument points at the GUID to fill in, which is how the chosen device
    // gets back to the code that started the enumeration.
    GUID chosen{};
    EXPECT_EQ(DI_Enum_Joysticks(&in.device, &chosen), DIENUM_STOP);
    EXPECT_EQ(chosen, in.device.guidInstance);
    EXPECT_EQ(std::strlen(joyname), 79u);
}

// ---------------------------------------------------------------------------------------
// Recording and replaying raw device states.

std::vector<std::pair<PlatInputDevice, std::vector<UCHAR>>> recorded;
// The tap is handed a bare pointer without a length, so the size follows from the device: 256 key
// bytes, or the mouse or joystick struct. The bytes are copied, so each entry keeps the state of
// its own read.
void record(PlatInputDevice device, const void* raw) {
    const size_t size = device == PlatInputDevice::keyboard ? 256
                        : device == PlatInputDevice::mouse  ? sizeof(DIMOUSESTATE)
                                                            : sizeof(DIJOYSTATE);
    const auto* b = static_cast<const UCHAR*>(raw);
    recorded.emplace_back(device, std::vector<UCHAR>(b, b + size));
}

TEST_F(InputTest, RecordedRawStatesReplayIntoTheSameSnapshots) {
    init_all();
    plat_test_joystick_attach("Stick");
    ASSERT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 1);

    // Record a few frames, read in the game's order.
    recorded.clear();
    // The tap goes in after the set-up, so that the recording holds the frames' reads and nothing
    // else.
    plat_test_set_input_tap(record);
    std::vector<std::vector<UCHAR>> seen;
    // One frame reads the three devices in a fixed order, which puts three entries in the
    // recording. The replay below steps by three and relies on that. The three snapshots are
    // joined into one byte string, so a single comparison covers them all.
    auto frame = [&seen] {
        DI_Read_Keyboard();
        DI_Read_Joystick();
        DI_Read_Mouse();
        std::vector<UCHAR> s(keyboard_state, keyboard_state + 256);
        const auto* j = reinterpret_cast<const UCHAR*>(&joy_state);
        const auto* m = reinterpret_cast<const UCHAR*>(&mouse_state);
        s.insert(s.end(), j, j + sizeof joy_state);
        s.insert(s.end(), m, m + sizeof mouse_state);
        seen.push_back(s);
    };
    for (int i = 0; i < 5; ++i) {
        plat_test_key(DIK_Z, i % 2 == 0);
        // The stick moves from -32768 in steps of 16000 and ends at 31232 in the fifth frame,
        // still inside the device's range. Z is held in the even frames, so every device changes
        // from frame to frame.
        plat_test_joystick_axis(0, -32768 + i * 16000);
        plat_test_mouse_move(i, -i);
        frame();
    }
    // Without this the replayed frames would be recorded too.
    plat_test_set_input_tap(nullptr);
    // Five frames of three reads each.
    ASSERT_EQ(recorded.size(), 15u);
    EXPECT_EQ(recorded[0].first, PlatInputDevice::keyboard);
    EXPECT_EQ(recorded[1].first, PlatInputDevice::joystick);
    EXPECT_EQ(recorded[2].first, PlatInputDevice::mouse);

    // Replay them into fresh injected input.
    const auto replay = recorded;
    std::vector<std::vector<UCHAR>> original;
    // The swap keeps the first run's snapshots and empties seen, which frame() fills again during
    // the replay.
    original.swap(seen);
    plat_test_use_injected_input();
    plat_test_joystick_attach("Stick");
    for (size_t i = 0; i < replay.size(); i += 3) {
        // All three raw states of a frame are injected before its reads. They are the states from
        // before scaling, so the replay goes through the joystick's range conversion again.
        for (size_t d = i; d < i + 3; ++d) plat_test_inject_raw(replay[d].first, replay[d].second.data());
        frame();
    }
    EXPECT_EQ(seen, original);
}

// ---------------------------------------------------------------------------------------
// The platform's own pad.

TEST_F(InputTest, OnlyAGameControllerIsThePadAndEachOfItsButtonsIsItsOwnBit) {
    init_all();
    EXPECT_FALSE(plat_controller_attached());
    plat_test_joystick_attach("Plain Stick");
    // The button is held on the plain stick, so an empty mask shows that the stick is ignored and
    // not merely idle. It also must not carry over to the pad attached next.
    plat_test_joystick_button(PLAT_PAD_A, true);
    EXPECT_FALSE(plat_controller_attached()) << "a joystick without the controller's layout";
    EXPECT_EQ(plat_pad_buttons(), 0u);

    // The second argument makes the attached device a game controller instead of a plain joystick.
    plat_test_joystick_attach("Pad", true);
    ASSERT_TRUE(plat_controller_attached());
    EXPECT_EQ(plat_pad_buttons(), 0u) << "plugged in with nothing held";
    for (int b = 0; b < PLAT_PAD_BUTTONS; ++b) {
        SCOPED_TRACE(b);
        plat_test_joystick_button(b, true);
        // Comparing the whole mask, not just testing one bit, shows that each button sets its own
        // bit and no other.
        EXPECT_EQ(plat_pad_buttons(), plat_pad_bit(static_cast<PlatPadButton>(b)));
        plat_test_joystick_button(b, false);
    }
    plat_test_joystick_button(PLAT_PAD_BUTTONS, true);  // beyond the controller's buttons
    EXPECT_EQ(plat_pad_buttons(), 0u);
    // X is still held when the pad is pulled out, so the mask has to be cleared by the detaching
    // and not by a release of the button.
    plat_test_joystick_button(PLAT_PAD_X, true);
    plat_test_joystick_detach();
    EXPECT_FALSE(plat_controller_attached());
    EXPECT_EQ(plat_pad_buttons(), 0u) << "pulled out with X held";
    EXPECT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 0) << "the game's joystick device found none";
}

TEST_F(InputTest, AControllerAttachedBeforeTheInputObjectIsThePadFromItsStartToItsRelease) {
    plat_test_joystick_attach("Pad", true);
    EXPECT_FALSE(plat_controller_attached()) << "no input object yet";
    // A pad that was plugged in earlier is picked up here, with no new attach event.
    ASSERT_EQ(DInput_Init(), 1);
    EXPECT_TRUE(plat_controller_attached());
    plat_test_joystick_button(PLAT_PAD_START, true);
    EXPECT_EQ(plat_pad_buttons(), plat_pad_bit(PLAT_PAD_START));
    // Start is still held at this point, so the empty mask below comes from the shutdown alone.
    DInput_Shutdown();
    EXPECT_FALSE(plat_controller_attached());
    EXPECT_EQ(plat_pad_buttons(), 0u);
}

}  // namespace
