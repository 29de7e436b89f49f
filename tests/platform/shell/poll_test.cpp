// A blocking screen's keyboard polls: at most about 60 a second live, a key tapped between two
// of them still shows, and a replay at normal speed keeps the recording's pace, whether its
// header says how far apart its polls were or only its calendar does. All on virtual clocks.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/platform/demo.h"
#include "engine/platform/record/format.h"
#include "engine/platform/util/bytes.h"
#include "support/headless.h"

namespace {

constexpr std::uint64_t SECOND_US = 1000000;

class Polls : public ::testing::Test {
protected:
    void SetUp() override {
        test_headless();
        plat_test_use_injected_input();
        ASSERT_EQ(DInput_Init(), 1);
        ASSERT_EQ(DI_Init_Keyboard(), 1);
        plat_test_pace_polls(true);
    }
    void TearDown() override {
        plat_demo_finish();
        plat_test_pace_polls(false);
        plat_test_use_real_calendar();
        release_input();
        for (const std::string& path : files) std::remove(path.c_str());
    }
    std::string file_of(const std::string& name, const std::vector<UCHAR>& bytes) {
        const std::string path = ::testing::TempDir() + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        files.push_back(path);
        return path;
    }
    // The title screen's pass: the calendar, then the keyboard.
    static void title_pass() {
        plat_calendar_seconds();
        DI_Read_Keyboard();
    }
    std::vector<std::string> files;
};

// A recording of a title screen: passes calendar reads (one each) over the seconds from
// first_second, as many in each second as the list says, each with a keyboard read.
DemoFile title_recording(long first_second, const std::vector<std::uint32_t>& reads_per_second) {
    DemoFile file;
    std::uint32_t passes = 0;
    for (std::size_t i = 0; i < reads_per_second.size(); ++i) {
        UCHAR second[8];
        write_le(second, 0, 8, static_cast<std::uint64_t>(first_second + static_cast<long>(i)));
        demo_push_run(file, DEMO_CALENDAR, reads_per_second[i], 1, second, sizeof second);
        passes += reads_per_second[i];
    }
    demo_push_run(file, DEMO_KEYBOARD, passes, 1, nullptr, 0);
    return file;
}

// The file as a recorder that wrote no poll spacing made it.
std::vector<UCHAR> version_2_bytes(const DemoFile& file) {
    std::vector<UCHAR> out = {'Z', 'O', 'R', 'B', 'D', 'E', 'M', 'O'};
    append_le32(out, 2);
    append_le32(out, file.first_tick);
    demo_put_segments(out, file);
    return out;
}

TEST_F(Polls, LiveABlockingScreenPollsAtMostAbout60TimesASecond) {
    int polls = 0;
    while (plat_test_poll_clock_us() < 3 * SECOND_US) {
        title_pass();
        ++polls;
    }
    EXPECT_LE(polls, 3 * 61 + 1);
    EXPECT_GE(polls, 3 * 50) << "slower than the game's frames";
}

TEST_F(Polls, AFramesReadAfterItsWaitIsNeverHeldBack) {
    DI_Read_Keyboard();
    DI_Read_Keyboard();
    const std::uint64_t before = plat_test_poll_clock_us();
    EXPECT_GT(before, 0u) << "the second poll was not spaced";
    plat_wait_until(plat_ticks() + 20);
    DI_Read_Keyboard();
    EXPECT_EQ(plat_test_poll_clock_us(), before);
}

TEST_F(Polls, AKeyTappedBetweenTwoSpacedPollsShowsInTheNextOnce) {
    plat_test_use_real_input();
    DI_Read_Keyboard();
    plat_test_window_key_tap("C");
    const std::uint64_t before = plat_test_poll_clock_us();
    DI_Read_Keyboard();
    EXPECT_GT(plat_test_poll_clock_us(), before) << "the poll was not spaced";
    EXPECT_EQ(keyboard_state[DIK_C], 0x80);
    DI_Read_Keyboard();
    EXPECT_EQ(keyboard_state[DIK_C], 0);
}

TEST_F(Polls, ANormalSpeedReplayKeepsTheSpacingItsHeaderGives) {
    constexpr std::uint32_t spacing = 23456;
    constexpr int passes = 41;
    DemoFile file = title_recording(7000, {passes});
    file.poll_spacing_us = spacing;
    const std::string path = file_of("spaced.zdemo", plat_demo_serialize(file));
    std::string why;
    ASSERT_TRUE(plat_demo_play(path.c_str(), false, DI_SNAPSHOT_SIZES, &why)) << why;
    for (int i = 0; i < passes; ++i) title_pass();
    EXPECT_EQ(plat_test_poll_clock_us(), std::uint64_t{spacing} * (passes - 1));
}

TEST_F(Polls, ANormalSpeedReplayOfAnOlderRecordingLastsAsItsCalendarSays) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> reads_per_second;
        std::uint64_t lasted_us;  // as recorded: the whole seconds and the parts of the first and last
    };
    const Case cases[] = {
        {"busy-polled, 3000 a second", {1200, 3000, 3000, 3000, 3000, 3000, 800}, 5 * SECOND_US + 666667},
        {"a millisecond apart", {300, 1000, 1000, 1000, 450}, 3 * SECOND_US + 750000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file_of("older.zdemo", version_2_bytes(title_recording(123456, c.reads_per_second)));
        std::string why;
        ASSERT_TRUE(plat_demo_play(path.c_str(), false, DI_SNAPSHOT_SIZES, &why)) << why;
        plat_test_pace_polls(true);
        std::uint32_t passes = 0;
        for (std::uint32_t n : c.reads_per_second) passes += n;
        for (std::uint32_t i = 0; i < passes; ++i) title_pass();
        const double lasted = static_cast<double>(plat_test_poll_clock_us());
        EXPECT_NEAR(lasted, static_cast<double>(c.lasted_us), 0.01 * static_cast<double>(c.lasted_us));
        plat_demo_finish();
    }
}

TEST_F(Polls, ARecordingMadeLiveReplaysAtItsOwnPace) {
    constexpr int passes = 37;
    const std::string path = ::testing::TempDir() + "live.zdemo";
    files.push_back(path);
    std::string why;
    plat_test_set_calendar_seconds(4000);
    ASSERT_TRUE(plat_demo_record(path.c_str(), DI_SNAPSHOT_SIZES, &why)) << why;
    plat_ticks();
    for (int i = 0; i < passes; ++i) title_pass();
    ASSERT_TRUE(plat_demo_finish(&why)) << why;
    const std::uint64_t recorded = plat_test_poll_clock_us();

    // Replayed at normal speed on a poll clock begun again.
    plat_test_pace_polls(true);
    ASSERT_TRUE(plat_demo_play(path.c_str(), false, DI_SNAPSHOT_SIZES, &why)) << why;
    plat_ticks();
    for (int i = 0; i < passes; ++i) title_pass();
    EXPECT_EQ(plat_test_poll_clock_us(), recorded);
    EXPECT_GT(recorded, 0u) << "the recorded polls were not spaced";
}

}  // namespace
