// What the recorder and the replay share: the recording or replay under way. Only the files
// of this folder include it.
#pragma once

#include "engine/platform/platform_demo.h"

struct DemoSession {
    DemoMode mode = DemoMode::off;
    DemoSnapshotSizes sizes{};  // of the recording or replay under way
    // Replaying: the whole recording. Recording: the reads since the last write.
    DemoFile demo;
    // Replaying: how far apart a blocking screen's polls are kept at normal speed.
    std::uint32_t poll_spacing_us = 0;
};
extern DemoSession demo_session;

// A new recording or replay at these sizes: no runs, the replay's place and the clock's shift
// back at their start (the mode is the caller's to set).
void demo_session_reset(const DemoSnapshotSizes& sizes);
// The recorder's side of the read hooks: keeps a read, result 0 or 1.
void demo_record_read(DemoStream stream, const UCHAR* value, int result);
// The recorder's side of the first tick count: the seed known, the header is written.
void demo_record_header();
