// The frame clock: start mark, busy-wait, and the wrap of the 32-bit tick count.
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/display/display.h"
#include "support/headless.h"

namespace {

TEST(FrameClock, WaitEndsAfterTheCountEvenAcrossTheWrap) {
    test_headless();
    struct Case {
        DWORD start;
        DWORD count;
    };
    const Case cases[] = {{1000, 20}, {0xFFFFFFF0u, 20}, {0xFFFFFFFFu, 1}, {0xFFFFFFFFu, 0}, {5, 960}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        plat_test_use_virtual_clock(c.start, 1);
        const DWORD started = Start_Clock();
        EXPECT_EQ(started, c.start);
        EXPECT_EQ(start_clock_count, c.start);
        const DWORD ended = Wait_Clock(c.count);
        EXPECT_GE(static_cast<DWORD>(ended - started), c.count);
        EXPECT_LE(static_cast<DWORD>(ended - started), c.count + 2) << "no longer than needed";
    }
}

TEST(FrameClock, WaitOfZeroReturnsAtOnce) {
    test_headless();
    plat_test_use_virtual_clock(500, 1);
    Start_Clock();
    const unsigned long long reads = plat_test_tick_reads();
    Wait_Clock(0);
    EXPECT_LE(plat_test_tick_reads() - reads, 2u);
}

TEST(FrameClock, RealClockWaitsRealMilliseconds) {
    test_headless();
    plat_test_use_real_clock();
    const DWORD a = Start_Clock();
    const DWORD b = Wait_Clock(3);
    EXPECT_GE(static_cast<DWORD>(b - a), 3u);
    plat_test_use_virtual_clock(1000, 1);
}

TEST(FrameClock, OnTheRealClockAFrameBegunLateCountsFromTheLastDeadline) {
    test_headless();
    plat_test_use_real_clock();
    struct Case {
        DWORD late_ms;
        bool caught_up;
    };
    // A few milliseconds late (a system timer that woke late) are made up; a long stall is not.
    const Case cases[] = {{0, true}, {3, true}, {150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.late_ms);
        const DWORD first = Start_Clock();
        Wait_Clock(5);
        const DWORD deadline = first + 5;
        while (Get_Clock() - deadline < c.late_ms) plat_sleep(1);
        const DWORD start = Start_Clock();
        if (c.caught_up) {
            EXPECT_EQ(start, deadline);
        } else {
            EXPECT_GE(static_cast<DWORD>(start - deadline), c.late_ms);
        }
    }
    plat_test_use_virtual_clock(1000, 1);
}

TEST(FrameClock, OnTheVirtualClockEveryMarkIsTheTimeRead) {
    test_headless();
    plat_test_use_virtual_clock(7000, 1);
    Start_Clock();
    Wait_Clock(20);
    const DWORD before = plat_test_peek_ticks();
    EXPECT_EQ(Start_Clock(), before);
}

// Reading the clock only reads it: a close waiting in the window system is taken by the next
// waiting place (here the frame clock's wait), never by a read of the time.
bool closed = false;
void note_close() { closed = true; }

class ClockAndWaits : public DisplayTest {};

TEST_F(ClockAndWaits, ReadingTheClockTakesNoEventsTheWaitTakesThem) {
    closed = false;
    plat_set_quit_handler(note_close);
    std::raise(SIGINT);  // SDL turns the signal into a close request
    // Past the millisecond in which the waiting places last heard the window system.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    for (int i = 0; i < 5000; ++i) Get_Clock();
    EXPECT_FALSE(closed) << "the clock handled a window event";
    Start_Clock();
    Wait_Clock(7);
    plat_set_quit_handler(nullptr);
    EXPECT_TRUE(closed) << "the wait did not hear the close";
}

}  // namespace
