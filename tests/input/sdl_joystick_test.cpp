// The real joystick path, driven through SDL's own virtual joysticks: which joystick is
// chosen, its name, how its axes and buttons reach the snapshot, and its unplugging.
#include <cstring>
#include <vector>

#include "engine/input/input.h"
#include "support/headless.h"

namespace {

// Each test attaches virtual sticks, calls DI_Init_Joystick to pick one, sets raw positions and
// then calls DI_Read_Joystick, which brings them into the global joy_state that the checks look
// at. Sticks meant to be chosen must be attached before that call, because the one in SetUp runs
// while no virtual stick exists. The engine's joystick globals outlive a test, so TearDown resets
// them along with the devices.
class SdlJoystick : public ::testing::Test {
protected:
    void SetUp() override {
        test_headless();
        plat_test_use_real_input();
        ASSERT_EQ(DInput_Init(), 1);
        // With no virtual stick attached yet, success means the machine has a joystick of its own,
        // which could be chosen in place of the test's.
        if (DI_Init_Joystick(-256, 256, -256, 256) == 1) GTEST_SKIP() << "a real joystick is attached: " << joyname;
    }
    void TearDown() override {
        // The engine lets go of its joystick before the virtual devices are detached. This also
        // runs after a skip or a failed SetUp, when the list is empty.
        DI_Release_Joystick();
        DInput_Shutdown();
        for (int id : attached) plat_test_sdl_joystick_detach(id);
        std::memset(joyname, 0, sizeof joyname);
        std::memset(&joy_state, 0, sizeof joy_state);
        joystickGUID = {};
    }
    int attach(const char* name, int axes, int buttons, int hats, bool controller) {
        const int id = plat_test_sdl_joystick_attach(name, axes, buttons, hats, controller);
        // A negative id is a failed attach: it is kept out of the list TearDown detaches, and the
        // caller asserts on it.
        if (id >= 0) attached.push_back(id);
        return id;
    }
    std::vector<int> attached;
};

TEST_F(SdlJoystick, TheFirstOfTwoJoysticksIsChosenAndScaledIntoTheGamesRange) {
    const int first = attach("First Stick", 2, 4, 1, false);
    const int second = attach("Second Stick", 2, 4, 0, false);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 1);
    EXPECT_EQ(joystick_found, 1);
    EXPECT_STREQ(joyname, "First Stick");

    struct Case {
        int x, y;             // raw positions
        LONG want_x, want_y;  // in the game's range, give or take one
    };
    // The raw range is uneven: 32767 * 256 / 32768 is 255.99, so the checks allow one either way.
    const Case cases[] = {
        {-32768, 0, -256, 0}, {0, 0, 0, 0}, {32767, 0, 256, 0}, {0, -32768, 0, -256}, {0, 32767, 0, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        plat_test_sdl_joystick_axis(first, 0, c.x);
        plat_test_sdl_joystick_axis(first, 1, c.y);
        // Were the second stick read instead, lX would be near 256 and four of the five rows would
        // fail.
        plat_test_sdl_joystick_axis(second, 0, 32767);  // never read
        ASSERT_EQ(DI_Read_Joystick(), 1);
        EXPECT_NEAR(joy_state.lX, c.want_x, 1);
        EXPECT_NEAR(joy_state.lY, c.want_y, 1);
    }
    plat_test_sdl_joystick_button(first, 2, true);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    EXPECT_EQ(joy_state.rgbButtons[2], 0x80);
    EXPECT_EQ(joy_state.rgbButtons[0], 0);
    // The centred hat needs a value of its own, since 0 means up.
    EXPECT_EQ(joy_state.rgdwPOV[0], PLAT_JOY_POV_CENTRED);
}

TEST_F(SdlJoystick, HatPositionsReadAsDegreesClockwiseFromUp) {
    const int stick = attach("Hat Stick", 2, 2, 2, false);
    ASSERT_GE(stick, 0);
    ASSERT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 1);
    struct Case {
        int bits;
        DWORD pov;
    };
    // The bits are 1 up, 2 right, 4 down and 8 left, and angles are in hundredths of a degree: 3
    // is up and right, 45 degrees, so 4500.
    const Case cases[] = {{0, PLAT_JOY_POV_CENTRED},
                          {1, 0},
                          {3, 4500},
                          {2, 9000},
                          {6, 13500},
                          {4, 18000},
                          {12, 22500},
                          {8, 27000},
                          {9, 31500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        plat_test_sdl_joystick_hat(stick, 0, c.bits);
        ASSERT_EQ(DI_Read_Joystick(), 1);
        EXPECT_EQ(joy_state.rgdwPOV[0], c.pov);
        EXPECT_EQ(joy_state.rgdwPOV[1], PLAT_JOY_POV_CENTRED);
        EXPECT_EQ(joy_state.rgdwPOV[2], PLAT_JOY_POV_CENTRED) << "a hat the stick has not";
    }
}

TEST_F(SdlJoystick, AGameControllersLeftStickIsXAndY) {
    const int pad = attach("Pad", 6, 15, 0, true);
    ASSERT_GE(pad, 0);
    ASSERT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 1);
    // Opposite ends on the two axes, so swapped axes would show.
    plat_test_sdl_joystick_axis(pad, 0, -32768);
    plat_test_sdl_joystick_axis(pad, 1, 32767);
    plat_test_sdl_joystick_button(pad, 0, true);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    EXPECT_EQ(joy_state.lX, -256);
    EXPECT_EQ(joy_state.lY, 256);
    EXPECT_EQ(joy_state.rgbButtons[0], 0x80);
}

TEST_F(SdlJoystick, AnUnpluggedJoystickFailsItsReadsAndKeepsTheLastSnapshot) {
    const int stick = attach("Stick", 2, 2, 0, false);
    ASSERT_GE(stick, 0);
    ASSERT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 1);
    plat_test_sdl_joystick_axis(stick, 0, 32767);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    ASSERT_EQ(joy_state.lX, 256);
    plat_test_sdl_joystick_detach(stick);
    // Already detached above, so TearDown must not detach it again.
    attached.clear();
    EXPECT_EQ(DI_Read_Joystick(), 0);
    // The failed read leaves the last position in place, so only the return value tells of the
    // loss.
    EXPECT_EQ(joy_state.lX, 256);
}

TEST_F(SdlJoystick, AJoystickPluggedBackInIsReadAgainButNoOtherTakesItsPlace) {
    const int first = attach("Twin Stick", 2, 2, 0, false);
    const int twin = attach("Twin Stick", 2, 2, 0, false);
    ASSERT_GE(first, 0);
    ASSERT_GE(twin, 0);
    ASSERT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 1);
    plat_test_sdl_joystick_axis(first, 0, 32767);
    ASSERT_EQ(DI_Read_Joystick(), 1);
    ASSERT_EQ(joy_state.lX, 256);

    plat_test_sdl_joystick_detach(first);
    // Half way, which would read as about 128, so the 256 checked below shows that neither
    // newcomer reached the snapshot.
    plat_test_sdl_joystick_axis(twin, 0, 16384);
    EXPECT_EQ(DI_Read_Joystick(), 0) << "its twin, attached all along, is not taken";
    const int other = attach("Other Stick", 2, 2, 0, false);
    ASSERT_GE(other, 0);
    plat_test_sdl_joystick_axis(other, 0, 16384);
    EXPECT_EQ(DI_Read_Joystick(), 0) << "nor another kind plugged in";
    EXPECT_EQ(joy_state.lX, 256);

    const int back = attach("Twin Stick", 2, 2, 0, false);
    ASSERT_GE(back, 0);
    // The opposite end from the snapshot kept so far, so -256 can only come from a fresh read.
    // DI_Init_Joystick is not called again: the read itself picks the stick up.
    plat_test_sdl_joystick_axis(back, 0, -32768);
    ASSERT_EQ(DI_Read_Joystick(), 1) << "plugged back in";
    EXPECT_EQ(joy_state.lX, -256) << "in the game's range, as before";
}

}  // namespace
