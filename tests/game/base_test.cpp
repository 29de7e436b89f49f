// The base cannon: steering by mouse, keys and joystick, the demo pilot, volleys and the
// firing cycle, the ship hit, the dying sequence and the sparks.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/game_fixture.h"

namespace zorblets {
namespace {

// A game in progress on the first frame of a wave that neither releases spiders nor ends,
// with injected input and a silent sound table that records what plays.
class ShipFrame : public LoadedShipTest {
protected:
    // The base set-up runs first because it loads the sounds. A negative hit_sound stops the test
    // here, before it relies on a sound table that did not load.
    void SetUp() override {
        LoadedShipTest::SetUp();
        ASSERT_GE(hit_sound, 0);
    }
    void TearDown() override {
        // These tests may attach a joystick.
        DI_Release_Joystick();
        LoadedShipTest::TearDown();
    }

    // The stick has to be attached before DI_Init_Joystick, which must report success with 1. Both
    // axes are scaled to -256..256, the units in which the ship compares them with its threshold.
    // A failed ASSERT leaves this helper but not the calling test.
    static void attach_joystick() {
        plat_test_joystick_attach("Stick");
        ASSERT_EQ(DI_Init_Joystick(-256, 256, -256, 256), 1);
    }
    // Whether the sound started since the last call; each call stops it again.
    static bool started(int id) {
        // The status is read before the stop, which would clear it. Stopping the sound means that
        // one still ringing from an earlier frame is not taken for a new start.
        const bool playing = (Status_Sound(id) & DSBSTATUS_PLAYING) != 0;
        Stop_Sound(id);
        return playing;
    }
    // Slot numbers come out in ascending order, so a result can be compared directly with a list
    // such as {0}.
    static std::vector<int> live_shots() {
        std::vector<int> slots;
        for (int i = 0; i < NUM_BASE_FIRE; ++i)
            if (base_fire[i].isAlive()) slots.push_back(i);
        return slots;
    }
    // One step of the demo pilot from a fresh ship at (x, y) flying at (vx, vy).
    static void pilot_from(int x, int y, int vx, int vy) {
        base_ship.reset();
        base_ship.setX(x);
        base_ship.setY(y);
        // The pilot's velocity survives a reset of the objects, so both parts are set here;
        // otherwise a step would inherit them from the step before.
        base_ship.demo_vel_x = vx;
        base_ship.demo_vel_y = vy;
        // Calling move directly instead of running a frame keeps other users of the random numbers
        // out of the sequence.
        base_ship.move(DEMO_ON);
    }
    // A falling shot where the ship will test it this frame.
    static void drop_shot_on_ship(int slot) {
        base_fire[slot].start_new_base_fire(base_ship.getX() + 4, base_ship.getY(), 0);
        // A launched shot starts out rising, and a rising shot passes the ship without harm. The
        // speed is therefore overwritten after the launch to make it fall.
        base_fire[slot].the_BOB.yv = -2;
    }
};

// ---------------------------------------------------------------------------------------
// Volleys.

TEST_F(ShipFrame, HoldingFireGivesAVolleyEveryNineFramesLeftBarrelFirst) {
    struct Row {
        int base_firing;  // after the frame
        int ship_frame;   // the ship's picture
        int shots;        // in flight
        bool sound;       // started this frame
    };
    // The launch frame takes base_firing from 0 to 2; it then counts up to 9 and returns to 0,
    // nine frames in all. The right barrel fires two frames after the left, when the count reaches
    // 4. The ship's picture is back at 0 after five frames, while the count still blocks a new
    // volley.
    const Row timeline[] = {
        {2, 1, 1, true},  {3, 2, 1, false}, {4, 3, 2, false}, {5, 4, 2, false}, {6, 5, 2, false},  // 0-4
        {7, 0, 2, false}, {8, 0, 2, false}, {9, 0, 2, false}, {0, 0, 2, false},                    // 5-8
        {2, 1, 3, true},  {3, 2, 3, false}, {4, 3, 4, false}, {5, 4, 4, false}, {6, 5, 4, false},  // 9-13
        {7, 0, 4, false}, {8, 0, 4, false}, {9, 0, 4, false}, {0, 0, 4, false},                    // 14-17
        {2, 1, 5, true},  {3, 2, 5, false}, {4, 3, 6, false},                                      // 18-20
    };
    plat_test_key(DIK_SPACE, true);
    int f = 0;
    for (const Row& row : timeline) {
        frame();
        EXPECT_EQ(base_ship.base_firing, row.base_firing) << "frame " << f;
        EXPECT_EQ(base_ship.the_BOB.curr_frame, row.ship_frame) << "frame " << f;
        EXPECT_EQ(static_cast<int>(live_shots().size()), row.shots) << "frame " << f;
        EXPECT_EQ(started(fire_sound), row.sound) << "frame " << f;
        ++f;
    }
    // Slots in order; each shot left its barrel at the ship's y - 4 and has made one move
    // for every frame since (15 pixels a frame).
    struct Shot {
        int slot, x, launched;
    };
    // With the ship at x 320 the left barrel is at 320 - 1 = 319 and the right one at 320 + 25 =
    // 345. Volleys begin in frames 0, 9 and 18, and their second shots follow two frames later.
    const Shot shots[] = {{0, 319, 0}, {1, 345, 2}, {2, 319, 9}, {3, 345, 11}, {4, 319, 18}, {5, 345, 20}};
    for (const Shot& s : shots) {
        EXPECT_EQ(base_fire[s.slot].getX(), s.x) << "slot " << s.slot;
        EXPECT_EQ(base_fire[s.slot].getXV(), 0) << "slot " << s.slot;
        // The launch frame already includes a move, hence the + 1: the shot launched in frame 18
        // has moved 20 - 18 + 1 = 3 times and is at 425 - 45 = 380.
        const int frames = 20 - s.launched + 1;
        // The plain product holds for the first seven moves; after them gravity cuts the speed
        // from 15 to 12.
        if (frames <= 7) {
            EXPECT_EQ(base_fire[s.slot].getY(), 425 - 15 * frames) << "slot " << s.slot;
        }
    }
    // Slot 0 has made 21 moves by now: seven of 15, eight of 12 and six of 9 pixels, which puts it
    // at 425 - 105 - 96 - 54 = 170.
    EXPECT_EQ(base_fire[0].getY(), 425 - 7 * 15 - 8 * 12 - 6 * 9);
}

TEST_F(ShipFrame, EveryFireControlStartsAVolley) {
    attach_joystick();
    enum Control { SPACE, MOUSE_BUTTON, JOY_BUTTON };
    for (Control c : {SPACE, MOUSE_BUTTON, JOY_BUTTON}) {
        // A new game for each control clears the previous volley. A shot left in flight would make
        // the list {0, 1}, and a cycle still running would block the new volley.
        init_game();
        game_status = in_progress;
        if (c == SPACE) plat_test_key(DIK_SPACE, true);
        if (c == MOUSE_BUTTON) plat_test_mouse_button(0, true);
        if (c == JOY_BUTTON) plat_test_joystick_button(0, true);
        frame();
        EXPECT_EQ(live_shots(), std::vector<int>{0}) << "control " << c;
        EXPECT_TRUE(started(fire_sound)) << "control " << c;
        plat_test_key(DIK_SPACE, false);
        plat_test_mouse_button(0, false);
        plat_test_joystick_button(0, false);
    }
}

TEST_F(ShipFrame, WithEverySlotBusyAVolleySoundsAndAnimatesButLaunchesNothing) {
    for (int i = 0; i < NUM_BASE_FIRE; ++i) {
        base_fire[i].start_new_base_fire(20 + 20 * i, 200, 0);
        // Without vertical speed the shots stay near y 200 for the few frames tested, so none ends
        // and frees its slot. The different x of each slot would give away a relaunch.
        base_fire[i].the_BOB.yv = 0;
    }
    plat_test_key(DIK_SPACE, true);
    frame();
    EXPECT_TRUE(started(fire_sound));
    EXPECT_EQ(base_ship.base_firing, 2);
    EXPECT_EQ(base_ship.the_BOB.curr_frame, 1);
    // 99 in base_fire2 means that no slot was reserved for the right barrel.
    EXPECT_EQ(base_ship.base_fire2, 99);
    // These two frames carry the cycle to the point where the right barrel would fire, so a launch
    // into a busy slot would show in the positions below.
    frame();
    frame();
    for (int i = 0; i < NUM_BASE_FIRE; ++i) {
        EXPECT_TRUE(base_fire[i].isAlive());
        EXPECT_EQ(base_fire[i].getX(), 20 + 20 * i) << "slot " << i << " was not relaunched";
    }
}

TEST_F(ShipFrame, WithOneSlotFreeOnlyTheLeftBarrelFires) {
    for (int i = 0; i < NUM_BASE_FIRE; ++i) {
        if (i == 7) continue;
        base_fire[i].start_new_base_fire(20 + 20 * i, 200, 0);
        base_fire[i].the_BOB.yv = 0;
    }
    plat_test_key(DIK_SPACE, true);
    frame();
    EXPECT_TRUE(base_fire[7].isAlive());
    EXPECT_EQ(base_fire[7].getX(), 319);
    EXPECT_EQ(base_fire[7].getY(), 410);
    // The right barrel's slot is chosen in the launch frame. The left shot has just taken the last
    // free one, so the value is 99 even though the barrel is not due for two more frames.
    EXPECT_EQ(base_ship.base_fire2, 99);
    // Frames 1 to 8 finish the nine-frame cycle, including frame 2, in which the right barrel
    // would have fired.
    for (int f = 1; f < 9; ++f) frame();
    for (int i = 0; i < NUM_BASE_FIRE; ++i) {
        if (i != 7) {
            EXPECT_EQ(base_fire[i].getX(), 20 + 20 * i) << "slot " << i;
        }
    }
}

TEST_F(ShipFrame, NoVolleyWhileTheWaveEndsACycleRunsOrTheShipIsDown) {
    enum Case { WAVE_ENDING, CYCLE_RUNNING, DYING, DEAD };
    for (Case c : {WAVE_ENDING, CYCLE_RUNNING, DYING, DEAD}) {
        init_game();
        game_status = in_progress;
        if (c == WAVE_ENDING) end_of_wave_nigh = 1;
        // 9 is the last count of a cycle. This frame takes it back to 0 and starts no volley
        // although fire is held, which is why the case can share the expected 0 with the others.
        if (c == CYCLE_RUNNING) base_ship.base_firing = 9;
        if (c == DYING) base_ship.setDying();
        if (c == DEAD) base_ship.setDead();
        plat_test_key(DIK_SPACE, true);
        frame();
        EXPECT_TRUE(live_shots().empty()) << "case " << c;
        EXPECT_FALSE(started(fire_sound)) << "case " << c;
        EXPECT_EQ(base_ship.base_firing, 0) << "case " << c;
        // Cleared so that an ending wave cannot be the reason why a later case has no volley.
        end_of_wave_nigh = 0;
    }
}

TEST_F(ShipFrame, ShotsLeanWithTheShipAndTheRightBarrelUsesItsLaunchFrame) {
    plat_test_key(DIK_SPACE, true);
    plat_test_key(DIK_Z, true);
    frame();  // ship to 314, left shot from 313 leaning left
    EXPECT_EQ(base_fire[0].getXV(), -2);
    EXPECT_EQ(base_fire[0].getX(), 313 - 2);
    plat_test_key(DIK_Z, false);
    plat_test_key(DIK_X, true);
    frame();  // 320
    frame();  // 326: the right barrel fires leaning right
    EXPECT_EQ(base_fire[1].getXV(), 2);
    // 326 for the ship, 25 for the right barrel and 2 for the first leaning move make 353.
    // Position and lean come from this frame; taken from the start of the volley, they would give
    // 314 + 25 and a lean to the left.
    EXPECT_EQ(base_fire[1].getX(), 326 + 25 + 2);
}

TEST_F(ShipFrame, AShipHitDuringTheCycleStillFiresTheRightBarrelStraight) {
    plat_test_key(DIK_SPACE, true);
    plat_test_key(DIK_Z, true);
    frame();
    // The hit falls between the two barrels: the left shot has gone and the right one is due two
    // frames later. Z stays held, so a ship that still steered would have left 314 by then.
    ship_hit();
    frame();
    frame();
    ASSERT_TRUE(base_fire[1].isAlive());
    EXPECT_EQ(base_fire[1].getX(), base_ship.getX() + 25) << "from where the dying ship stands";
    EXPECT_EQ(base_fire[1].getXV(), 0) << "a dying ship gives no lean";
    EXPECT_EQ(base_ship.getX(), 314) << "a dying ship does not steer";
}

// ---------------------------------------------------------------------------------------
// Steering.

TEST_F(ShipFrame, MouseKeysAndJoystickAddUpThenTheShipIsClamped) {
    attach_joystick();
    // The joystick values are in the device's own range and are scaled before the ship reads them.
    // lean is the expected ship_fire_move, the sideways speed a shot would be given in that frame.
    struct Case {
        const char* name;
        int x0, y0;
        int mouse_dx, mouse_dy;
        bool z, x, k, m;
        LONG joy_x, joy_y;  // device range
        int want_x, want_y, lean;
    };
    constexpr LONG L = PLAT_JOY_AXIS_MIN, R = PLAT_JOY_AXIS_MAX;
    // Mouse movement counts pixel for pixel and a key or the stick adds 6, with the clamp applied
    // to the sum: 600 + 4 + 6 = 610 becomes 605. The lean does not follow the net movement.
    // Joystick left with X stays at 320 yet leans right, while Z with joystick right also stays at
    // 320 and has no lean. Being clamped does not cancel the lean.
    const Case cases[] = {
        {"still", 320, 429, 0, 0, false, false, false, false, 0, 0, 320, 429, 0},
        {"Z", 320, 429, 0, 0, true, false, false, false, 0, 0, 314, 429, -2},
        {"X", 320, 429, 0, 0, false, true, false, false, 0, 0, 326, 429, 2},
        {"Z and X", 320, 429, 0, 0, true, true, false, false, 0, 0, 320, 429, 0},
        {"Z and joystick right", 320, 429, 0, 0, true, false, false, false, R, 0, 320, 429, 0},
        {"joystick left and X", 320, 429, 0, 0, false, true, false, false, L, 0, 320, 429, 2},
        {"joystick left", 320, 429, 0, 0, false, false, false, false, L, 0, 314, 429, -2},
        {"K", 320, 400, 0, 0, false, false, true, false, 0, 0, 320, 394, 0},
        {"M", 320, 400, 0, 0, false, false, false, true, 0, 0, 320, 406, 0},
        {"joystick up", 320, 400, 0, 0, false, false, false, false, 0, L, 320, 394, 0},
        {"joystick down", 320, 400, 0, 0, false, false, false, false, 0, R, 320, 406, 0},
        {"K and M", 320, 400, 0, 0, false, false, true, true, 0, 0, 320, 400, 0},
        {"mouse left", 320, 400, -1, 0, false, false, false, false, 0, 0, 319, 400, -2},
        {"mouse right", 320, 400, 5, 0, false, false, false, false, 0, 0, 325, 400, 2},
        {"mouse up and down only", 320, 400, 0, -7, false, false, false, false, 0, 0, 320, 393, 0},
        {"mouse right, joystick left", 320, 400, 3, 0, false, false, false, false, L, 0, 317, 400, -2},
        {"mouse left, X", 320, 400, -3, 0, false, true, false, false, 0, 0, 323, 400, 2},
        {"mouse and X past the right", 600, 400, 4, 0, false, true, false, false, 0, 0, 605, 400, 2},
        {"mouse and Z past the left", 5, 400, -1, 0, true, false, false, false, 0, 0, 3, 400, -2},
        {"mouse and K past the top", 320, 362, 0, -5, false, false, true, false, 0, 0, 320, 360, 0},
        {"mouse and M past the bottom", 320, 425, 0, 3, false, false, false, true, 0, 0, 320, 429, 0},
        {"far mouse", 320, 400, -1000, 1000, false, false, false, false, 0, 0, 3, 429, -2},
    };
    for (const Case& c : cases) {
        init_game();
        game_status = in_progress;
        base_ship.setX(c.x0);
        base_ship.setY(c.y0);
        // Each key and axis is set in each case, also to false or 0, so that nothing held in the
        // previous case carries over.
        plat_test_key(DIK_Z, c.z);
        plat_test_key(DIK_X, c.x);
        plat_test_key(DIK_K, c.k);
        plat_test_key(DIK_M, c.m);
        plat_test_joystick_axis(0, c.joy_x);
        plat_test_joystick_axis(1, c.joy_y);
        plat_test_mouse_move(c.mouse_dx, c.mouse_dy);
        frame();
        EXPECT_EQ(base_ship.getX(), c.want_x) << c.name;
        EXPECT_EQ(base_ship.getY(), c.want_y) << c.name;
        EXPECT_EQ(base_ship.ship_fire_move, c.lean) << c.name;
    }
}

TEST_F(ShipFrame, TheJoystickCountsOnlyPastTwoHundredAndThirty) {
    struct Case {
        LONG lx, ly;
        int dx, dy;
    };
    // The threshold itself does not count: 230 leaves the ship where it is and 231 moves it by the
    // full 6 pixels, on both axes and in both directions.
    const Case cases[] = {{-230, 0, 0, 0}, {-231, 0, -6, 0}, {230, 0, 0, 0}, {231, 0, 6, 0},
                          {0, -230, 0, 0}, {0, -231, 0, -6}, {0, 230, 0, 0}, {0, 231, 0, 6}};
    // No frame runs in this test, so the ship reads these state variables as they stand. Leftover
    // keys or mouse movement would add to the joystick's step.
    std::memset(keyboard_state, 0, sizeof keyboard_state);
    std::memset(&mouse_state, 0, sizeof mouse_state);
    for (const Case& c : cases) {
        base_ship.reset();
        // Height 400 leaves room for 6 pixels either way. At the starting height of 429 a step
        // down would be clamped and look like no movement.
        base_ship.setY(400);
        joy_state.lX = c.lx;
        joy_state.lY = c.ly;
        base_ship.move(DEMO_OFF);
        EXPECT_EQ(base_ship.getX() - 320, c.dx) << c.lx << "," << c.ly;
        EXPECT_EQ(base_ship.getY() - 400, c.dy) << c.lx << "," << c.ly;
    }
    // The stick was written straight into the shared state, so it is centred again for whatever
    // reads it next.
    std::memset(&joy_state, 0, sizeof joy_state);
}

TEST_F(ShipFrame, ADyingOrDeadShipIsNotSteered) {
    // With Z held, a live ship would move to 314 and lean by -2, so the unchanged values below
    // show that the input was ignored.
    plat_test_key(DIK_Z, true);
    base_ship.setDying();
    frame();
    EXPECT_EQ(base_ship.getX(), 320);
    EXPECT_EQ(base_ship.ship_fire_move, 0);
}

// ---------------------------------------------------------------------------------------
// The demo pilot.

TEST_F(ShipFrame, TheDemoPilotStaysInItsStripFiresSilentlyAndStraight) {
    demo = DEMO_ON;
    int volleys = 0, min_x = 999, max_x = 0, min_y = 999, max_y = 0;
    for (int f = 0; f < 5000; ++f) {
        // Taken before the frame so that the step from 0 to 2, which marks the start of a volley,
        // can be recognised afterwards.
        const int firing_before = base_ship.base_firing;
        frame();
        ASSERT_EQ(game_status, in_progress);
        ASSERT_GE(base_ship.getX(), 3);
        ASSERT_LE(base_ship.getX(), 605);
        ASSERT_GE(base_ship.getY(), 360);
        ASSERT_LE(base_ship.getY(), 429);
        // These limits follow from the pilot's draws: 6 minus 0..12 gives -6..6 across, and 3
        // minus 0..6 gives -3..3 up and down. The turns at the edges stay within the same ranges.
        ASSERT_GE(base_ship.demo_vel_x, -6);
        ASSERT_LE(base_ship.demo_vel_x, 6);
        ASSERT_GE(base_ship.demo_vel_y, -3);
        ASSERT_LE(base_ship.demo_vel_y, 3);
        ASSERT_EQ(base_ship.ship_fire_move, 0);
        for (int i : live_shots()) ASSERT_EQ(base_fire[i].getXV(), 0);
        ASSERT_FALSE(started(fire_sound)) << "frame " << f;
        ASSERT_TRUE(base_ship.isAlive()) << "frame " << f;
        if (firing_before == 0 && base_ship.base_firing == 2) ++volleys;
        min_x = std::min(min_x, base_ship.getX());
        max_x = std::max(max_x, base_ship.getX());
        min_y = std::min(min_y, base_ship.getY());
        max_y = std::max(max_y, base_ship.getY());
    }
    // A loose lower bound, since the pilot does not fire at fixed times. Cycles of nine frames
    // without a pause would give 556 volleys in 5000 frames.
    EXPECT_GT(volleys, 100);
    // A ship that stood still would pass the range checks above, so it must also have moved along
    // both axes.
    EXPECT_LT(min_x, max_x);
    EXPECT_LT(min_y, max_y);
    EXPECT_EQ(player_lives, 3) << "the demo ship is never harmed";
}

// The draws of one step of the demo pilot, in the order the pilot makes them.
struct PilotStep {
    int x, y, vx, vy;
};
// A separate model of the pilot to compare with. The order of its statements is part of what is
// tested: a draw that is added, dropped or moved changes the numbers that all later draws receive.
PilotStep reference_pilot(PilotStep s) {
    s.x += s.vx;
    s.y += s.vy;
    // The first draw decides, with one chance in twenty, whether a second one is made for the new
    // speed. A step in mid-field therefore uses between two and four numbers.
    if (plat_rand() % 20 == 0) s.vx = 6 - plat_rand() % 13;
    if (plat_rand() % 20 == 0) s.vy = 3 - plat_rand() % 7;
    // The edge tests see the position before the clamp and overrule a velocity just drawn. From x
    // 605 at speed 6 the ship reaches 611, gets a speed of -6..-1 and is then put back to 605.
    if (s.x <= 0) s.vx = plat_rand() % 6 + 1;
    if (s.x >= 609) s.vx = -(plat_rand() % 6 + 1);
    // The vertical tests use the clamp limits themselves, so just reaching 360 or 429 turns the
    // ship. Across, it has to go past the limits of 3 and 605, as far as 0 or 609.
    if (s.y <= 360) s.vy = plat_rand() % 3 + 1;
    if (s.y >= 429) s.vy = -(plat_rand() % 3 + 1);
    s.x = std::min(std::max(s.x, 3), 605);
    s.y = std::min(std::max(s.y, 360), 429);
    return s;
}

TEST_F(ShipFrame, TheDemoPilotDrawsEachNumberOnlyWhenItsTestIsReached) {
    // The starts cover open field, each edge just reached or just missed, and two corners. From
    // (3, 360) at (-6, -3) both the left and the top test apply, so both make their draw.
    const PilotStep starts[] = {{320, 400, 0, 0},  {4, 400, -6, 0},   {3, 400, -2, 1},  {605, 400, 6, -1},
                                {603, 400, 5, 0},  {320, 360, 0, -3}, {320, 429, 0, 3}, {320, 362, 2, -2},
                                {320, 427, -2, 2}, {3, 360, -6, -3},  {605, 429, 6, 3}, {100, 380, 4, 0}};
    // 200 seeds with 12 starts give 2400 steps, enough for the one-in-twenty turns to come up many
    // times on both axes.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        for (const PilotStep& s : starts) {
            plat_srand(seed);
            const PilotStep expected = reference_pilot(s);
            // The number that follows the model's last draw. If the pilot uses more or fewer
            // numbers than the model, its next draw comes from another place in the sequence and
            // the last check below exposes it.
            const int next_draw = plat_rand();

            plat_srand(seed);
            pilot_from(s.x, s.y, s.vx, s.vy);
            ASSERT_EQ(base_ship.getX(), expected.x) << seed;
            ASSERT_EQ(base_ship.getY(), expected.y) << seed;
            ASSERT_EQ(base_ship.demo_vel_x, expected.vx) << seed << " from " << s.x << "," << s.y;
            ASSERT_EQ(base_ship.demo_vel_y, expected.vy) << seed << " from " << s.x << "," << s.y;
            ASSERT_EQ(plat_rand(), next_draw) << "as many draws as the pilot's tests reached";
        }
    }
}

// A seed whose first two draws leave the pilot's velocity alone.
unsigned quiet_seed() {
    // When neither number is divisible by 20, the pilot makes exactly one draw for each axis, so a
    // and b are the very numbers its two tests will see. The search itself uses up draws, so the
    // caller has to seed again with the result.
    for (unsigned seed = 1;; ++seed) {
        plat_srand(seed);
        const int a = plat_rand() % 20;
        const int b = plat_rand() % 20;
        if (a != 0 && b != 0) return seed;
    }
}

TEST_F(ShipFrame, TheDemoPilotTurnsAtItsBoundsAsTheyStandBeforeTheClamp) {
    struct Case {
        int x, y, vx, vy;
        // A turn picks a random speed, so a range is checked. Where no turn is due both ends are
        // equal, which demands an unchanged velocity.
        int lo_vx, hi_vx, lo_vy, hi_vy;  // the velocity afterwards
        int x_after, y_after;
    };
    const Case cases[] = {
        {3, 400, -3, 0, 1, 6, 0, 0, 3, 400},       // x 0: turns right
        {4, 400, -3, 0, -3, -3, 0, 0, 3, 400},     // x 1, not past 0: keeps going, clamped
        {605, 400, 4, 0, -6, -1, 0, 0, 605, 400},  // x 609: turns left
        {605, 400, 3, 0, 3, 3, 0, 0, 605, 400},    // x 608: keeps pressing on the clamp
        {320, 362, 0, -2, 0, 0, 1, 3, 320, 360},   // y 360 counts: turns down
        {320, 363, 0, -2, 0, 0, -2, -2, 320, 361}, {320, 427, 0, 2, 0, 0, -3, -1, 320, 429},  // y 429 counts: turns up
        {320, 426, 0, 2, 0, 0, 2, 2, 320, 428},
    };
    for (const Case& c : cases) {
        // With the random turns kept quiet, a change of velocity can come only from the edge
        // tests.
        plat_srand(quiet_seed());
        pilot_from(c.x, c.y, c.vx, c.vy);
        EXPECT_GE(base_ship.demo_vel_x, c.lo_vx) << c.x << "," << c.y;
        EXPECT_LE(base_ship.demo_vel_x, c.hi_vx) << c.x << "," << c.y;
        EXPECT_GE(base_ship.demo_vel_y, c.lo_vy) << c.x << "," << c.y;
        EXPECT_LE(base_ship.demo_vel_y, c.hi_vy) << c.x << "," << c.y;
        EXPECT_EQ(base_ship.getX(), c.x_after) << c.x << "," << c.y;
        EXPECT_EQ(base_ship.getY(), c.y_after) << c.x << "," << c.y;
    }
}

TEST_F(ShipFrame, TheDemoPilotsVelocityOutlivesTheShip) {
    base_ship.demo_vel_x = -4;
    base_ship.demo_vel_y = 2;
    reset_all_objects();
    EXPECT_EQ(base_ship.demo_vel_x, -4);
    EXPECT_EQ(base_ship.demo_vel_y, 2);
}

// ---------------------------------------------------------------------------------------
// The ship hit and the dying sequence.

TEST_F(ShipFrame, AShipHitStopsTheSoundsCostsALifeAndStartsTheExplosion) {
    Play_Sound(fire_sound, 0, 0, 0, 0);
    // A picture other than 0 makes it visible that the hit switches the animation but leaves the
    // current picture alone.
    base_ship.the_BOB.curr_frame = 3;
    ship_hit();
    EXPECT_TRUE(base_ship.isDying());
    EXPECT_EQ(player_lives, 2);
    EXPECT_EQ(base_ship.the_BOB.curr_animation, 1);
    EXPECT_EQ(base_ship.the_BOB.curr_frame, 3) << "the picture changes at the next animation step";
    EXPECT_FALSE(started(fire_sound));
}

TEST_F(ShipFrame, InADemoAShipHitDoesNothing) {
    demo = DEMO_ON;
    // Started beforehand so that the last check can show that a demo hit skips the stopping of
    // sounds as well.
    Play_Sound(fire_sound, 0, 0, 0, 0);
    ship_hit();
    EXPECT_TRUE(base_ship.isAlive());
    EXPECT_EQ(player_lives, 3);
    EXPECT_EQ(base_ship.the_BOB.curr_animation, 0);
    EXPECT_TRUE(started(fire_sound));
}

TEST_F(ShipFrame, TheDeathSequenceRunsTwentyNineFramesThenTheShipIsBack) {
    base_ship.setX(200);
    drop_shot_on_ship(0);
    // These three are still climbing 29 frames after their launch, and leaving the top of the
    // screen does not end a shot. Their disappearance at the end can thus be put down to the
    // reset.
    for (int i = 1; i <= 3; ++i) base_fire[i].start_new_base_fire(100 * i, 100, 0);
    frame();  // the frame of the hit
    ASSERT_TRUE(base_ship.isDying());
    EXPECT_EQ(player_lives, 2);
    EXPECT_EQ(player_lives_disp, 3) << "the status line still shows the life being lost";
    // The dying pass runs before the shots are tested against the ship, so the frame of the hit
    // does not count itself. Counting starts with the next frame.
    EXPECT_EQ(base_ship.dead_cycle_count, 0);
    for (int k = 1; k <= 28; ++k) {
        frame();
        ASSERT_TRUE(base_ship.isDying()) << "frame " << k;
        EXPECT_EQ(base_ship.dead_cycle_count, k);
        // No step in the first frame; then the explosion runs 7, 8, 9, 10, 11, 6, 7, ...
        const int picture = k == 1 ? 0 : 6 + (k - 1) % 6;
        EXPECT_EQ(base_ship.the_BOB.curr_frame, picture) << "frame " << k;
        EXPECT_EQ(base_ship.getX(), 200);
        EXPECT_EQ(player_lives_disp, 3);
    }
    EXPECT_EQ(live_shots().size(), 3u);
    // The count does not show 29: in this frame the explosion ends, the objects are reset and the
    // status line catches up with the life lost.
    frame();  // the 29th
    EXPECT_TRUE(base_ship.isAlive());
    EXPECT_EQ(base_ship.getX(), 320);
    EXPECT_EQ(base_ship.getY(), 429);
    EXPECT_EQ(base_ship.dead_cycle_count, 0);
    EXPECT_EQ(base_ship.the_BOB.curr_animation, 0);
    EXPECT_TRUE(live_shots().empty()) << "the reset clears every shot";
    EXPECT_EQ(player_lives, 2);
    EXPECT_EQ(player_lives_disp, 2);
    EXPECT_EQ(game_status, in_progress);
}

TEST_F(ShipFrame, LosingTheLastLifeEndsTheGameOnTheFrameAfterTheExplosion) {
    // The displayed number lags behind the real one until the explosion is over, so both are set
    // to start in step.
    player_lives = player_lives_disp = 1;
    drop_shot_on_ship(0);
    frame();
    ASSERT_TRUE(base_ship.isDying());
    EXPECT_EQ(player_lives, 0);
    // 28 frames of explosion, then the one that brings the displayed lives to 0. The game is still
    // in progress after that frame, and the next one ends it.
    for (int k = 1; k <= 29; ++k) {
        frame();
        ASSERT_EQ(game_status, in_progress) << "frame " << k;
    }
    EXPECT_EQ(player_lives_disp, 0);
    frame();
    EXPECT_EQ(game_status, game_over);
}

TEST_F(ShipFrame, AtTheEndOfAWaveADeadShipStaysDeadAndNothingIsReset) {
    base_ship.setDying();
    // With the count at 28, a single call of the dying pass is the 29th and finishes the
    // explosion.
    base_ship.dead_cycle_count = 28;
    base_fire[4].start_new_base_fire(100, 100, 0);
    player_lives = 1;
    player_lives_disp = 2;
    // No spiders are left to come or on the screen, and the wave is marked as ending. This is what
    // separates the case from the usual one, where the ship returns and the shots are cleared.
    cSpider::this_wave = 0;
    cSpider::currently_alive = 0;
    end_of_wave_nigh = 2;
    check_ship_hit_and_process_dying();
    EXPECT_TRUE(base_ship.isDead());
    EXPECT_TRUE(base_fire[4].isAlive());
    EXPECT_EQ(player_lives_disp, 1);
    EXPECT_EQ(game_status, in_progress);
}

TEST_F(ShipFrame, TheSpidersOnTheScreenGoBackToTheWaveWhenTheShipIsBack) {
    base_ship.setDying();
    base_ship.dead_cycle_count = 28;
    cSpider::this_wave = 5;
    cSpider::currently_alive = 3;
    check_ship_hit_and_process_dying();
    EXPECT_TRUE(base_ship.isAlive());
    // The 5 still to come plus the 3 on the screen make 8, so losing a ship does not shorten the
    // wave.
    EXPECT_EQ(cSpider::this_wave, 8);
}

// ---------------------------------------------------------------------------------------
// Drawing.

class ShipDrawing : public ShipFrame {
protected:
    // The back page after drawing the ship on a plain background.
    static std::vector<UCHAR> draw_ship() {
        DD_Fill_Surface(lpddsback, 5);
        base_ship.draw();
        std::vector<UCHAR> page(640 * 480);
        UCHAR* b = DD_Lock_Back_Surface();
        // Copied row by row because a row of the surface may be longer than 640 bytes. In the
        // copy, pixel (x, y) is at y * 640 + x.
        for (int y = 0; y < 480; ++y) std::memcpy(&page[y * 640], b + y * back_lpitch, 640);
        DD_Unlock_Back_Surface();
        return page;
    }
};

TEST_F(ShipDrawing, ADeadShipIsNotDrawn) {
    base_ship.setDead();
    const std::vector<UCHAR> page = draw_ship();
    for (UCHAR c : page) ASSERT_EQ(c, 5);
}

TEST_F(ShipDrawing, ADyingShipThrowsTenMoreSparksEachFrameInsideItsFrame) {
    base_ship.setX(100);
    base_ship.setY(400);
    // The ship without sparks, used below for the pixels no spark covers. No animation step runs
    // in this test, so the dying ship keeps the same picture.
    const std::vector<UCHAR> plain = draw_ship();
    int ship_pixels = 0;
    for (UCHAR c : plain) ship_pixels += c != 5;
    EXPECT_GT(ship_pixels, 0) << "the ship itself is drawn";

    base_ship.setDying();
    // Ten sparks for each count: none at 0, then 10, 30 and, at 28, the highest count of the
    // explosion, 280.
    for (int cycle : {0, 1, 3, 28}) {
        base_ship.dead_cycle_count = cycle;
        plat_srand(77);
        const std::vector<UCHAR> page = draw_ship();
        // The draw that follows the sparks, compared below with the model's next draw to catch a
        // spark that uses more or fewer than three numbers.
        const int after = plat_rand();

        // Each spark: colour, then y offset, then x offset; later sparks cover earlier ones.
        plat_srand(77);
        // -1 marks a pixel without a spark; 0 would not do, as it is one of the colours a spark
        // can have.
        std::vector<int> expected(640 * 480, -1);
        for (int i = 0; i < cycle * 10; ++i) {
            const int colour = plat_rand() % 256;
            const int dy = plat_rand() % 24;
            const int dx = plat_rand() % 24;
            // The offsets 0..23 start 4 pixels in from the ship's corner, so with the ship at
            // (100, 400) the sparks fall within x 104..127 and y 404..427.
            expected[(400 + 4 + dy) * 640 + 100 + 4 + dx] = colour;
        }
        EXPECT_EQ(plat_rand(), after) << "three draws a spark, no more";
        for (int i = 0; i < 640 * 480; ++i) {
            const int want = expected[i] >= 0 ? expected[i] : plain[i];
            ASSERT_EQ(page[i], want) << "cycle " << cycle << " at " << i % 640 << "," << i / 640;
        }
    }
}

TEST_F(ShipFrame, TheShipIsNotDrawnInAFrameThatEndsTheGame) {
    // The front page holds the frame last flipped.
    auto ship_shown = [] {
        bool shown = false;
        const UCHAR* front = DD_Lock_Primary_Surface();
        // The ship stands at (300, 429), so this square of 31 by 31 pixels starts at its corner. A
        // single pixel that differs from the background colour 5 counts as the ship.
        for (int y = 429; y < 460; ++y)
            for (int x = 300; x < 331; ++x) shown |= front[y * primary_lpitch + x] != 5;
        DD_Unlock_Primary_Surface();
        return shown;
    };
    base_ship.setX(300);
    // A normal frame first proves that the check can find the ship, without which the negative
    // result at the end would mean little.
    frame();
    EXPECT_TRUE(ship_shown());
    player_lives = 0;
    frame();
    EXPECT_EQ(game_status, game_over);
    EXPECT_FALSE(ship_shown());
}

}  // namespace
}  // namespace zorblets
