// The options screen opened and used in the middle of a paused game changes nothing the game
// sees: the recording of that game replays to the same pages as the recording of the same game
// paused as long without it.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/platform/audio.h"
#include "engine/platform/core/start.h"
#include "engine/platform/demo.h"
#include "engine/platform/frontend/options.h"
#include "engine/platform/shell/pump.h"
#include "game/game.h"
#include "support/game_fixture.h"

namespace zorblets {
namespace {

constexpr long PAUSE_AT = 80, PLAY_FRAMES = 260;

bool replay_over = false;

// The keys that went down, as a backend reports them (by place).
void press(std::initializer_list<int> usb) {
    BackendEvents events;
    for (int k : usb) events.keys_down.push_back({k});
    plat_handle_events(events);
}

class OptionsInPlay : public ::testing::Test {
protected:
    void SetUp() override {
        test_headless();
        plat_test_sound_offline(44100);
        char pattern[] = "/tmp/zorblets_options_replay_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        plat_volume_set(PLAT_VOLUME_DEFAULT, false);
        plat_test_sound_offline(0);
        plat_test_use_real_input();
        plat_test_use_real_calendar();
        plat_clock_unpaced(false);
        std::remove((dir_ + "/with.zdemo").c_str());
        std::remove((dir_ + "/without.zdemo").c_str());
        rmdir(dir_.c_str());
        reset_game_state();
    }
    void start() {
        reset_game_state();
        plat_test_use_injected_input();
        plat_test_release_keys();
        load_from_data_dir([] { Game_Init(nullptr); });
    }
    void stop() {
        release_loaded_actors();
        Game_Shutdown(nullptr);
    }

    // A game started with 1, played by a fixed pattern of keys, paused for 40 frames; with the
    // options opened in the pause, moved about in, a setting changed and closed again.
    void record(const std::string& path, bool with_options) {
        plat_test_use_virtual_clock(5000, 1);
        plat_test_set_calendar_seconds(1000000, 5000);
        ASSERT_TRUE(plat_demo_record(path.c_str(), DI_SNAPSHOT_SIZES, nullptr));
        start();
        long frame = 0;
        while (!escape_pressed) {
            plat_test_release_keys();
            if (game_status == start_title) plat_test_key(DIK_1, true);
            if (game_status == game_over) plat_test_key(DIK_ESCAPE, true);
            if (game_status == in_progress) {
                const long t = ++frame - PAUSE_AT;
                if (frame > PLAY_FRAMES) plat_test_key(DIK_ESCAPE, true);
                if (t < 0 || t >= 40) {
                    plat_test_key((frame / 25) % 2 ? DIK_Z : DIK_X, true);
                    if (frame % 7 < 3) plat_test_key(DIK_SPACE, true);
                }
                if (t == 0 || t == 33) plat_test_key(DIK_P, true);  // pause, and resume
                if (with_options && t == 8) {
                    constexpr int F10 = 67, DOWN = 81, UP = 82, LEFT = 80, RIGHT = 79;
                    press({F10});
                    EXPECT_TRUE(plat_options_open());
                    press({DOWN, DOWN, DOWN, DOWN, RIGHT, RIGHT, UP, UP, UP, UP, LEFT});
                    EXPECT_EQ(plat_volume_percent(), 90);
                }
                if (with_options && t == 20) {
                    plat_test_key(DIK_SPACE, true);  // held in the options: never the game's
                    press({41});
                    EXPECT_FALSE(plat_options_open());
                }
            }
            Game_Main(nullptr);
        }
        EXPECT_TRUE(plat_demo_finish());
        stop();
    }

    // The fingerprint of every page a timed replay of the recording shows.
    std::uint64_t replay(const std::string& path) {
        std::string why;
        EXPECT_TRUE(plat_demo_play(path.c_str(), true, DI_SNAPSHOT_SIZES, &why)) << why;
        plat_clock_unpaced(true);
        replay_over = false;
        plat_demo_set_end_handler([] {
            replay_over = true;
            escape_pressed = 1;
        });
        start();
        while (!escape_pressed) Game_Main(nullptr);
        const std::uint64_t hash = plat_demo_page_hash();
        EXPECT_GT(plat_demo_frames(),
                  static_cast<unsigned long>(PLAY_FRAMES - 40));  // a paused frame shows no new page
        plat_demo_finish();
        plat_demo_set_end_handler(nullptr);
        plat_clock_unpaced(false);
        stop();
        return hash;
    }
    std::string dir_;
};

TEST_F(OptionsInPlay, ARecordingWithTheOptionsUsedInThePauseReplaysToTheSamePages) {
    record(dir_ + "/without.zdemo", false);
    record(dir_ + "/with.zdemo", true);
    const std::uint64_t without = replay(dir_ + "/without.zdemo");
    EXPECT_FALSE(replay_over) << "the game ends itself with Escape";
    EXPECT_EQ(replay(dir_ + "/with.zdemo"), without);
}

}  // namespace
}  // namespace zorblets
