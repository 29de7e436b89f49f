// The waiting point: waits on the tick count end on their millisecond and never before it,
// in the game's ticks during a replay; back-to-back keyboard polls are spaced out on the real
// clock; on the virtual clock nothing sleeps and the clock is not read.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/input/input.h"
#include "engine/platform/demo.h"
#include "engine/platform/record/format.h"
#include "engine/platform/services.h"
#include "support/headless.h"

namespace {

using steady = std::chrono::steady_clock;

long long ms_since(steady::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - start).count();
}

TEST(WaitPoint, RealClockWaitEndsOnItsTickNeverBefore) {
    test_headless();
    plat_test_use_real_clock();
    // Shorter than a nap, several naps, and a frame.
    for (DWORD count : {1u, 3u, 9u, 20u}) {
        SCOPED_TRACE(count);
        const DWORD deadline = plat_ticks() + count;
        plat_wait_until(deadline);
        const DWORD now = plat_ticks();
        EXPECT_GE(static_cast<std::int32_t>(now - deadline), 0) << "ended early";
        // Only a wait that ignores its deadline: a loaded machine may hold the thread a while.
        EXPECT_LT(now - deadline, 30000u) << "not within half a minute of its tick";
    }
    // A deadline already passed returns at once.
    const DWORD past = plat_ticks() - 7;
    const steady::time_point start = steady::now();
    plat_wait_until(past);
    EXPECT_LT(ms_since(start), 30000) << "taken for a deadline 49 days ahead";
    plat_test_use_virtual_clock(1000, 1);
}

TEST(WaitPoint, ReplayWaitsCountInTheRecordedTicks) {
    test_headless();
    plat_test_use_real_clock();
    // A recording whose clock started a quarter of the tick range before ours: a deadline
    // taken for the raw clock would have passed long ago, and the wait end at once.
    DemoFile file;
    file.first_tick = plat_ticks() - 0x40000000u;
    const std::vector<UCHAR> bytes = plat_demo_serialize(file);
    const std::string path = ::testing::TempDir() + "wait_test.zdemo";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::string error;
    ASSERT_TRUE(plat_demo_play(path.c_str(), false, DI_SNAPSHOT_SIZES, &error)) << error;

    const DWORD start = plat_ticks();
    EXPECT_EQ(start, file.first_tick);
    plat_wait_until(start + 15);
    const DWORD now = plat_ticks();
    EXPECT_GE(now - start, 15u);
    EXPECT_LT(now - start, 30000u);  // not the raw clock's deadline, 12 days ahead
    plat_demo_finish();
    std::remove(path.c_str());
    plat_test_use_virtual_clock(1000, 1);
}

TEST(WaitPoint, BackToBackPollsAreSpacedOnTheRealClock) {
    test_headless();
    plat_test_use_real_clock();
    plat_wait_point(PlatWait::poll);
    const steady::time_point start = steady::now();
    for (int i = 0; i < 6; ++i) plat_wait_point(PlatWait::poll);
    // At most about 60 a second, asleep in between: a spinning poll would do all 6 in far less.
    EXPECT_GE(ms_since(start), 6 * 16);
    plat_test_use_virtual_clock(1000, 1);
}

TEST(WaitPoint, SleepLastsItsTime) {
    test_headless();
    plat_test_use_real_clock();
    const steady::time_point start = steady::now();
    plat_sleep(17);
    EXPECT_GE(ms_since(start), 17);

    plat_test_use_virtual_clock(5000, 1);
    plat_sleep(600);
    EXPECT_EQ(plat_test_peek_ticks(), 5600u);
}

TEST(WaitPoint, VirtualClockNeitherSleepsNorReadsTheClock) {
    test_headless();
    plat_test_use_virtual_clock(2000, 3);
    const unsigned long long reads = plat_test_tick_reads();
    const steady::time_point start = steady::now();
    for (int i = 0; i < 60000; ++i) plat_wait_point(PlatWait::poll);
    for (int i = 0; i < 100; ++i) plat_wait_until(2000 + 50 * static_cast<DWORD>(i));
    EXPECT_EQ(plat_test_tick_reads(), reads);
    EXPECT_EQ(plat_test_peek_ticks(), 2000u);
    // Spaced as on the real clock, the polls alone would take many minutes; unspaced, a few
    // milliseconds, so only a machine stalled for half a minute could blur the two.
    EXPECT_LT(ms_since(start), 30000);
}

}  // namespace
