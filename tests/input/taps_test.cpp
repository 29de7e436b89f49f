// Keys tapped between two reads of the keyboard: each shows held in the next snapshot, once,
// from the window system's events and from the events a backend hands the core, and a
// recording keeps the snapshot as the read gave it.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/input/input.h"
#include "engine/platform/core/start.h"
#include "engine/platform/device/device.h"
#include "engine/platform/shell/pump.h"
#include "engine/platform/util/keys.h"
#include "support/headless.h"

namespace {

class Taps : public ::testing::Test {
protected:
    void SetUp() override {
        test_headless();
        plat_test_use_injected_input();
        ASSERT_EQ(DInput_Init(), 1);
        ASSERT_EQ(DI_Init_Keyboard(), 1);
    }
    void TearDown() override {
        release_input();
        std::memset(keyboard_state, 0, sizeof keyboard_state);
    }
    // The backend's word that these keys went down since its last pump.
    static void pressed(std::initializer_list<int> keys) {
        BackendEvents events;
        for (int k : keys) events.keys_down.push_back({key_by_dik(k)->usb});
        plat_handle_events(events);
    }
    static int held_count() {
        int n = 0;
        for (UCHAR k : keyboard_state) n += k == 0x80;
        return n;
    }
};

TEST_F(Taps, ATappedKeyShowsHeldInTheNextReadOnce) {
    struct Case {
        const char* what;
        std::initializer_list<int> tapped;
        int still_held;  // a key held down through both reads, or 0
    };
    const Case cases[] = {
        {"P alone", {DIK_P}, 0},
        {"two keys in the same moment", {DIK_SPACE, DIK_C}, 0},
        {"a tap while another key is held", {DIK_P}, DIK_X},
        {"a key pressed and still held", {DIK_Z}, DIK_Z},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat_test_release_keys();
        if (c.still_held) plat_test_key(c.still_held, true);
        DI_Read_Keyboard();
        pressed(c.tapped);
        ASSERT_EQ(DI_Read_Keyboard(), 1);
        for (int k : c.tapped) EXPECT_EQ(keyboard_state[k], 0x80) << "key " << k;
        DI_Read_Keyboard();
        for (int k : c.tapped) {
            if (k == c.still_held) continue;
            EXPECT_EQ(keyboard_state[k], 0) << "key " << k << " shown twice";
        }
        EXPECT_EQ(held_count(), c.still_held ? 1 : 0);
    }
}

TEST_F(Taps, AKeyTappedBetweenTwoPumpsOfTheWindowSystemIsNotLost) {
    // The real devices: SDL's keyboard state never saw the key down, only its two events.
    plat_test_use_real_input();
    DI_Read_Keyboard();
    const int p = plat_test_dik_for_key_name("P");
    ASSERT_EQ(p, DIK_P);
    plat_test_window_key_tap("P");
    DI_Read_Keyboard();
    EXPECT_EQ(keyboard_state[DIK_P], 0x80);
    DI_Read_Keyboard();
    EXPECT_EQ(keyboard_state[DIK_P], 0) << "the tap shows once";
}

TEST_F(Taps, ARecordingKeepsTheTapAndItsReplayGivesItBack) {
    const std::string path = ::testing::TempDir() + "tap.zdemo";
    std::remove(path.c_str());
    std::string why;
    ASSERT_TRUE(plat_demo_record(path.c_str(), DI_SNAPSHOT_SIZES, &why)) << why;
    DI_Read_Keyboard();
    pressed({DIK_P});
    DI_Read_Keyboard();
    DI_Read_Keyboard();
    ASSERT_TRUE(plat_demo_finish(&why)) << why;

    // Replayed while another key is held: the snapshots are the recorded ones.
    ASSERT_TRUE(plat_demo_play(path.c_str(), true, DI_SNAPSHOT_SIZES, &why)) << why;
    plat_test_key(DIK_X, true);
    const UCHAR expected[] = {0, 0x80, 0};
    for (UCHAR p : expected) {
        DI_Read_Keyboard();
        EXPECT_EQ(keyboard_state[DIK_P], p);
        EXPECT_EQ(held_count(), p ? 1 : 0);
    }
    plat_demo_finish();
    std::remove(path.c_str());
}

}  // namespace
