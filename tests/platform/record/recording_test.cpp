// Recordings of the engine's reads: the file format keeps each input stream's snapshots at
// the sizes the engine gives, and never writes a key past the keyboard snapshot's end.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/platform/platform_demo.h"
#include "support/headless.h"

namespace {

// Adds a run whose value is as the file holds it: held keys as code, value pairs for the
// keyboard, the whole snapshot for the others.
void add_run(DemoFile& file, int stream, std::uint32_t count, UCHAR result, const std::vector<UCHAR>& value) {
    demo_push_run(file, stream, count, result, value.data(), value.size());
}

std::vector<UCHAR> value_of(const DemoFile& file, int stream, const DemoRun& run) {
    const UCHAR* v = file.values[stream].data() + run.offset;
    return {v, v + run.bytes};
}

TEST(Recording, KeepsSnapshotsAtTheSizesTheEngineGives) {
    const DemoSnapshotSizes sizes{12, 5, 3};
    DemoFile file;
    file.first_tick = 0x1234567;
    add_run(file, DEMO_KEYBOARD, 7, 1, {2, 0x80, 9, 0x80});
    add_run(file, DEMO_KEYBOARD, 300, 0, {});
    add_run(file, DEMO_MOUSE, 2, 1, {9, 8, 7, 6, 5});
    add_run(file, DEMO_JOYSTICK, 41, 0, {3, 2, 1});
    add_run(file, DEMO_CALENDAR, 5, 1, {0x10, 0x20, 0, 0, 0, 0, 0, 0});

    const std::vector<UCHAR> bytes = plat_demo_serialize(file);
    DemoFile back;
    std::string why;
    ASSERT_TRUE(plat_demo_parse(bytes.data(), bytes.size(), sizes, &back, &why)) << why;
    EXPECT_EQ(back.first_tick, file.first_tick);
    for (int s = 0; s < DEMO_STREAMS; ++s) {
        SCOPED_TRACE(s);
        ASSERT_EQ(back.streams[s].size(), file.streams[s].size());
        for (size_t r = 0; r < file.streams[s].size(); ++r) {
            EXPECT_EQ(back.streams[s][r].count, file.streams[s][r].count);
            EXPECT_EQ(back.streams[s][r].result, file.streams[s][r].result);
            EXPECT_EQ(value_of(back, s, back.streams[s][r]), value_of(file, s, file.streams[s][r]));
        }
    }
    // The same bytes read at the engine's sizes are the wrong length for its mouse.
    EXPECT_FALSE(plat_demo_parse(bytes.data(), bytes.size(), DemoSnapshotSizes{12, 16, 3}, &back, &why));
}

TEST(Recording, ReplaysWhatWasRecordedAtTheCallersSizes) {
    const DemoSnapshotSizes sizes{12, 5, 3};
    const std::string path = ::testing::TempDir() + "caller_sizes.zdemo";
    std::remove(path.c_str());
    std::string why;
    ASSERT_TRUE(plat_demo_record(path.c_str(), sizes, &why)) << why;
    UCHAR keys[12] = {};
    keys[11] = 0x80;
    UCHAR mouse[5] = {0xF1, 0xF2, 0xF3, 0xF4, 0xF5};
    UCHAR joystick[3] = {0x33, 0x44, 0x55};
    int result = 1;
    plat_demo_input(DEMO_KEYBOARD, keys, sizeof keys, &result);
    plat_demo_input(DEMO_MOUSE, mouse, sizeof mouse, &result);
    plat_demo_input(DEMO_JOYSTICK, joystick, sizeof joystick, &result);
    ASSERT_TRUE(plat_demo_finish(&why)) << why;

    ASSERT_TRUE(plat_demo_play(path.c_str(), true, sizes, &why)) << why;
    UCHAR keys_back[12];
    UCHAR mouse_back[5] = {};
    UCHAR joystick_back[3] = {};
    std::memset(keys_back, 0x7E, sizeof keys_back);
    result = 0;
    plat_demo_input(DEMO_KEYBOARD, keys_back, sizeof keys_back, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(std::vector<UCHAR>(keys_back, keys_back + 12), std::vector<UCHAR>(keys, keys + 12));
    plat_demo_input(DEMO_MOUSE, mouse_back, sizeof mouse_back, &result);
    EXPECT_EQ(std::vector<UCHAR>(mouse_back, mouse_back + 5), std::vector<UCHAR>(mouse, mouse + 5));
    plat_demo_input(DEMO_JOYSTICK, joystick_back, sizeof joystick_back, &result);
    EXPECT_EQ(std::vector<UCHAR>(joystick_back, joystick_back + 3), std::vector<UCHAR>(joystick, joystick + 3));
    plat_demo_finish();
    std::remove(path.c_str());
}

TEST(Recording, ReplaysTheCalendarReadByReadAndAfreshInTheNextReplay) {
    const std::string path = ::testing::TempDir() + "calendar.zdemo";
    // One recording after another: a standing calendar, then runs of it, a step back, a
    // leap and a return to an earlier value.
    const std::vector<std::vector<long>> recordings = {
        {-5, -5},
        {1700000007, 1700000007, 1700000007, 1700000008, 1700000006, -5, -5, 2000000000, 1700000007},
        {1700000007},
    };
    for (const std::vector<long>& seconds : recordings) {
        SCOPED_TRACE(seconds.front());
        std::remove(path.c_str());
        std::string why;
        ASSERT_TRUE(plat_demo_record(path.c_str(), DI_SNAPSHOT_SIZES, &why)) << why;
        for (long s : seconds) EXPECT_EQ(plat_demo_calendar(s), s);
        ASSERT_TRUE(plat_demo_finish(&why)) << why;

        ASSERT_TRUE(plat_demo_play(path.c_str(), true, DI_SNAPSHOT_SIZES, &why)) << why;
        std::vector<long> back;
        for (std::size_t i = 0; i < seconds.size(); ++i) back.push_back(plat_demo_calendar(99));
        EXPECT_EQ(back, seconds);
        plat_demo_finish();
    }
    std::remove(path.c_str());
}

TEST(Recording, RefusesAHeldKeyBeyondTheKeyboardSnapshot) {
    // Made with the engine's 256-byte keyboard, read back by one that has only 100 keys.
    DemoFile file;
    add_run(file, DEMO_KEYBOARD, 3, 1, {DIK_UP, 0x80});  // 0xC8: past the smaller snapshot
    const std::vector<UCHAR> bytes = plat_demo_serialize(file);

    DemoFile back;
    std::string why;
    EXPECT_TRUE(plat_demo_parse(bytes.data(), bytes.size(), DI_SNAPSHOT_SIZES, &back, &why)) << why;
    EXPECT_FALSE(plat_demo_parse(bytes.data(), bytes.size(), DemoSnapshotSizes{100, 16, 80}, &back, &why));
    EXPECT_EQ(why, "truncated or damaged recording");
    // A keyboard the format cannot index is refused before anything is read.
    why.clear();
    EXPECT_FALSE(plat_demo_parse(bytes.data(), bytes.size(), DemoSnapshotSizes{257, 16, 80}, &back, &why));
    EXPECT_EQ(why, "a keyboard snapshot too large to record");
}

TEST(Recording, CannotStartForAKeyboardTooLargeToStore) {
    const std::string path = ::testing::TempDir() + "too_large.zdemo";
    std::remove(path.c_str());
    std::string why;
    EXPECT_FALSE(plat_demo_record(path.c_str(), DemoSnapshotSizes{300, 16, 80}, &why));
    EXPECT_EQ(why, "a keyboard snapshot too large to record");
    EXPECT_EQ(plat_demo_mode(), DemoMode::off);
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(fp, nullptr);  // nothing created
    if (fp) std::fclose(fp);
}

// Every mode counts the frames shown; only a timed replay fingerprints the pages, the one
// mode that reports the fingerprint.
TEST(Recording, OnlyATimedReplayFingerprintsThePages) {
    const std::string empty = ::testing::TempDir() + "empty.zdemo";
    {
        const std::vector<UCHAR> bytes = plat_demo_serialize(DemoFile{});
        std::FILE* fp = std::fopen(empty.c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
        std::fclose(fp);
    }
    const std::string recorded = ::testing::TempDir() + "recorded.zdemo";
    std::vector<UCHAR> page(64 * 3, 0);
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<UCHAR>(i * 7 + 3);

    struct Case {
        DemoMode mode;
        bool fingerprinted;
    };
    for (const Case& c : {Case{DemoMode::record, false}, Case{DemoMode::play, false}, Case{DemoMode::timedemo, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        std::string why;
        if (c.mode == DemoMode::record)
            ASSERT_TRUE(plat_demo_record(recorded.c_str(), DI_SNAPSHOT_SIZES, &why)) << why;
        else
            ASSERT_TRUE(plat_demo_play(empty.c_str(), c.mode == DemoMode::timedemo, DI_SNAPSHOT_SIZES, &why)) << why;
        const std::uint64_t before = plat_demo_page_hash();
        plat_demo_note_page(page.data(), 60, 3, 64, true);
        plat_demo_note_page(page.data(), 60, 3, 64, true);
        plat_demo_note_page(page.data(), 60, 3, 64, false);  // a transition's page: no frame
        EXPECT_EQ(plat_demo_frames(), 2u);
        EXPECT_EQ(plat_demo_page_hash() != before, c.fingerprinted);
        EXPECT_TRUE(plat_demo_finish());
    }
    std::remove(empty.c_str());
    std::remove(recorded.c_str());
}

}  // namespace
