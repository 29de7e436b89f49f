// The read hooks every input, calendar and tick-count read passes through: kept while
// recording, given back from the recording while replaying, untouched otherwise.
#include <cstdint>

#include "engine/platform/record/recorder.h"
#include "engine/platform/record/replay.h"
#include "engine/platform/record/session.h"
#include "engine/platform/util/bytes.h"

void plat_demo_input(DemoStream stream, void* snapshot, std::size_t bytes, int* result) {
    const DemoMode mode = demo_session.mode;
    if (mode == DemoMode::off || stream < 0 || stream >= DEMO_CALENDAR || bytes != demo_session_input_bytes(stream))
        return;
    if (mode == DemoMode::record) {
        demo_record_read(stream, static_cast<const UCHAR*>(snapshot), *result ? 1 : 0);
    } else {
        demo_replay_input(stream, static_cast<UCHAR*>(snapshot), bytes, result);  // its size, as checked above
    }
}

long plat_demo_calendar(long seconds) {
    const DemoMode mode = demo_session.mode;
    if (mode == DemoMode::off) return seconds;
    if (mode != DemoMode::record) return demo_replay_calendar();
    UCHAR value[8];
    write_le(value, 0, 8, static_cast<std::uint64_t>(static_cast<std::int64_t>(seconds)));
    demo_record_read(DEMO_CALENDAR, value, 1);
    return seconds;
}

DWORD plat_demo_ticks(DWORD ticks) {
    DemoSession& s = demo_session;
    if (s.mode == DemoMode::off) return ticks;
    if (!s.first_tick_seen) {
        s.first_tick_seen = true;
        if (s.mode == DemoMode::record) {
            s.demo.first_tick = ticks;
            demo_record_header();
        } else {
            // The replay's clock runs from the recorded first tick, so the seed is the same.
            s.tick_offset = s.demo.first_tick - ticks;
        }
    }
    return ticks + s.tick_offset;
}
