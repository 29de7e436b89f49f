// The frame clock: a millisecond tick count, a start mark and a wait from it.
#include "engine/display/display.h"
#include "engine/platform/platform.h"

DWORD start_clock_count = 0;

namespace {

// The deadline the last wait ended on; pace_known while the next start mark may count from it.
DWORD last_deadline = 0;
bool pace_known = false;
// Lateness made up at most: a longer stall is not run through at speed afterwards.
constexpr DWORD MOST_CAUGHT_UP_MS = 100;

}  // namespace

DWORD Get_Clock() { return plat_ticks(); }

DWORD Start_Clock() {
    const DWORD now = Get_Clock();
    start_clock_count = now;
    // On the real clock a mark set a little after the last wait's deadline (a system whose
    // timers wake late) counts from that deadline: the lateness is made up in the frames that
    // follow, so they keep their rate. A wait that ends on its deadline changes nothing.
    if (pace_known && !plat_clock_is_virtual() && now - last_deadline <= MOST_CAUGHT_UP_MS)
        start_clock_count = last_deadline;
    pace_known = false;
    return start_clock_count;
}

DWORD Wait_Clock(DWORD count) {
    // Unsigned difference: correct across the wrap of the 32-bit tick count.
    while (Get_Clock() - start_clock_count < count) plat_wait_until(start_clock_count + count);
    last_deadline = start_clock_count + count;
    pace_known = true;
    return Get_Clock();
}
