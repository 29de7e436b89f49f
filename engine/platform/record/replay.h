// The replay's side of the read hooks: the recorded reads given back in order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/platform/record/session.h"
#include "engine/platform/util/bytes.h"

// The snapshot a run gives back, bytes long (the stream's snapshot size).
inline void demo_replay_expand(int stream, const DemoRun& run, UCHAR* snapshot, std::size_t bytes) {
    const UCHAR* value = demo_session.demo.values[stream].data() + run.offset;
    if (stream == DEMO_KEYBOARD) {
        std::memset(snapshot, 0, bytes);
        for (std::size_t i = 0; i + 1 < run.bytes; i += 2) snapshot[value[i]] = value[i + 1];
    } else {
        std::memcpy(snapshot, value, bytes);
    }
}

// The next recorded read of a stream, or null once the stream has run out.
inline const DemoRun* demo_replay_next_run(DemoStream stream) {
    const auto& runs = demo_session.demo.streams[stream];
    std::size_t& at = demo_session.run_index[stream];
    std::uint32_t& used = demo_session.run_used[stream];
    // Within a run, as nearly every read of a busy-polling screen is.
    if (at < runs.size() && used < runs[at].count) {
        ++used;
        return &runs[at];
    }
    while (at < runs.size() && used >= runs[at].count) {
        ++at;
        used = 0;
    }
    if (at >= runs.size()) return nullptr;
    ++used;
    return &runs[at];
}

// The recording has run out: the run ends (once).
void demo_replay_ran_out();

// The next recorded read of an input stream, bytes long (its snapshot size): nothing held
// and result 0 once the recording has run out, which ends the run. Inline: a blocking screen
// reads the keyboard thousands of times a second of replay.
inline void demo_replay_input(DemoStream stream, UCHAR* snapshot, std::size_t bytes, int* result) {
    const DemoRun* run = demo_replay_next_run(stream);
    if (!run) {
        // Past the end: nothing held, no motion, and the run ends.
        std::memset(snapshot, 0, bytes);
        *result = 0;
        demo_replay_ran_out();
        return;
    }
    demo_replay_expand(stream, *run, snapshot, bytes);
    *result = run->result;
}
// The next recorded calendar seconds; 0 once the recording has run out. Inline, as a
// blocking screen reads the calendar at every poll.
inline long demo_replay_calendar() {
    const DemoRun* run = demo_replay_next_run(DEMO_CALENDAR);
    if (!run) {
        demo_replay_ran_out();
        return 0;
    }
    if (demo_session.run_index[DEMO_CALENDAR] != demo_session.calendar_run) {
        UCHAR value[8];
        demo_replay_expand(DEMO_CALENDAR, *run, value, sizeof value);
        demo_session.calendar_seconds = static_cast<long>(static_cast<std::int64_t>(le64(value, 0)));
        demo_session.calendar_run = demo_session.run_index[DEMO_CALENDAR];
    }
    return demo_session.calendar_seconds;
}
