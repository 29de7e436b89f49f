// The recording or replay under way, as the recorder, the replay and the read hooks share
// it. Only the files of this folder include it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/demo.h"
#include "engine/platform/record/format.h"

struct DemoSession {
    DemoMode mode = DemoMode::off;
    DemoSnapshotSizes sizes{};  // of the recording or replay under way
    // Replaying: the whole recording. Recording: the reads since the last write.
    DemoFile demo;
    // Replaying: how far apart a blocking screen's polls are kept at normal speed.
    std::uint32_t poll_spacing_us = 0;
    // The first tick count: seen yet, and how far the replay's clock is shifted from it.
    bool first_tick_seen = false;
    DWORD tick_offset = 0;
    // Replaying: the run in each stream and how many of its reads have been given, and
    // whether the recording ran out.
    std::size_t run_index[DEMO_STREAMS] = {};
    std::uint32_t run_used[DEMO_STREAMS] = {};
    bool exhausted = false;
    // The seconds of the calendar run last given back, by its index: a blocking screen reads
    // the calendar at every poll, thousands of times within one run.
    std::size_t calendar_run = SIZE_MAX;
    long calendar_seconds = 0;
};
extern DemoSession demo_session;

// A new recording or replay at these sizes: no runs, the replay's place and the clock's shift
// back at their start (the mode is the caller's to set), and one more session counted.
void demo_session_reset(const DemoSnapshotSizes& sizes);
// The snapshot size of an input stream (keyboard, mouse or joystick) under way, read in place:
// every input read checks it.
inline std::size_t demo_session_input_bytes(DemoStream stream) {
    const DemoSnapshotSizes& s = demo_session.sizes;
    return stream == DEMO_KEYBOARD ? s.keyboard : stream == DEMO_MOUSE ? s.mouse : s.joystick;
}
