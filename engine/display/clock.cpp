// The frame clock: a millisecond tick count, a start mark and a wait from it.
#include "engine/display/display.h"
#include "engine/platform/platform.h"

DWORD start_clock_count = 0;

DWORD Get_Clock() { return plat_ticks(); }

DWORD Start_Clock() {
    start_clock_count = Get_Clock();
    return start_clock_count;
}

DWORD Wait_Clock(DWORD count) {
    // Unsigned difference: correct across the wrap of the 32-bit tick count.
    while (Get_Clock() - start_clock_count < count) plat_wait_until(start_clock_count + count);
    return Get_Clock();
}
