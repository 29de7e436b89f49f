// Recordings of the engine's reads: the file format keeps each input stream's snapshots at
// the sizes the engine gives, and never writes a key past the keyboard snapshot's end.
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/platform/platform_demo.h"
#include "support/headless.h"

namespace {

DemoRun run(std::uint32_t count, int result, std::vector<UCHAR> value) { return {count, result, std::move(value)}; }

TEST(Recording, KeepsSnapshotsAtTheSizesTheEngineGives) {
    const DemoSnapshotSizes sizes{12, 5, 3};
    DemoFile file;
    file.first_tick = 0x1234567;
    std::vector<UCHAR> keys(12, 0);
    keys[9] = 0x80;
    keys[2] = 0x80;
    file.streams[DEMO_KEYBOARD] = {run(7, 1, keys), run(300, 0, std::vector<UCHAR>(12, 0))};
    file.streams[DEMO_MOUSE] = {run(2, 1, {9, 8, 7, 6, 5})};
    file.streams[DEMO_JOYSTICK] = {run(41, 0, {3, 2, 1})};
    file.streams[DEMO_CALENDAR] = {run(5, 1, {0x10, 0x20, 0, 0, 0, 0, 0, 0})};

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
            EXPECT_EQ(back.streams[s][r].value, file.streams[s][r].value);
        }
    }
}

TEST(Recording, RefusesAHeldKeyBeyondTheKeyboardSnapshot) {
    // Made with the engine's 256-byte keyboard, read back by one that has only 100 keys.
    DemoFile file;
    std::vector<UCHAR> keys(DI_SNAPSHOT_SIZES.keyboard, 0);
    keys[DIK_UP] = 0x80;  // 0xC8: past the smaller snapshot
    file.streams[DEMO_KEYBOARD] = {run(3, 1, keys)};
    const std::vector<UCHAR> bytes = plat_demo_serialize(file);

    DemoFile back;
    std::string why;
    EXPECT_TRUE(plat_demo_parse(bytes.data(), bytes.size(), DI_SNAPSHOT_SIZES, &back, &why)) << why;
    EXPECT_FALSE(plat_demo_parse(bytes.data(), bytes.size(), DemoSnapshotSizes{100, 16, 80}, &back, &why));
    EXPECT_EQ(why, "truncated or damaged recording");
    // A keyboard the format cannot index is refused before anything is read.
    EXPECT_FALSE(plat_demo_parse(bytes.data(), bytes.size(), DemoSnapshotSizes{257, 16, 80}, &back, &why));
}

TEST(Recording, CannotStartForAKeyboardTooLargeToStore) {
    const std::string path = ::testing::TempDir() + "too_large.zdemo";
    EXPECT_FALSE(plat_demo_record(path.c_str(), DemoSnapshotSizes{300, 16, 80}));
    EXPECT_EQ(plat_demo_mode(), DemoMode::off);
}

}  // namespace
