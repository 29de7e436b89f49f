// The replay: loading a recording, and giving its reads back in the order they were made.
#include "engine/platform/record/replay.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

#include "engine/platform/record/session.h"
#include "engine/platform/util/error.h"
#include "engine/platform/util/file.h"

namespace {

void (*end_handler)() = nullptr;

}  // namespace

void demo_replay_ran_out() {
    if (demo_session.exhausted) return;
    demo_session.exhausted = true;
    if (end_handler) end_handler();
}

namespace {

// Reads the recording at path, its header checked before the rest is read, and never more
// than the file's size.
bool read_recording(const char* path, std::vector<UCHAR>* bytes, std::string* error) {
    long length = 0;
    std::string why;
    std::FILE* fp = plat_open_regular(path, DEMO_MAX_FILE_BYTES, &length, &why);
    if (!fp) return plat_fail(error, why);
    UCHAR header[DEMO_HEADER_BYTES];
    const std::size_t got = std::fread(header, 1, std::min<std::size_t>(DEMO_HEADER_BYTES, length), fp);
    bool ok = demo_check_header(header, got, error);
    if (ok) {
        // The longest header was asked for: a shorter one's segments begin among these bytes.
        bytes->resize(static_cast<std::size_t>(length));
        std::memcpy(bytes->data(), header, got);
        const std::size_t rest = bytes->size() - got;
        ok = std::fread(bytes->data() + got, 1, rest, fp) == rest ||
             plat_fail(error, "the file shrank while it was read");
    }
    std::fclose(fp);
    return ok;
}

}  // namespace

bool plat_demo_play(const char* path, bool timedemo, const DemoSnapshotSizes& snapshot_sizes, std::string* error) {
    try {
        std::vector<UCHAR> bytes;
        if (!read_recording(path, &bytes, error)) return false;
        DemoFile file;
        if (!plat_demo_parse(bytes.data(), bytes.size(), snapshot_sizes, &file, error)) return false;
        bytes = std::vector<UCHAR>();
        demo_session_reset(snapshot_sizes);
        // A recording that does not say how far apart its polls were says it by its calendar.
        demo_session.poll_spacing_us = file.poll_spacing_us ? file.poll_spacing_us : demo_calendar_poll_spacing(file);
        demo_session.demo = std::move(file);
        demo_session.mode = timedemo ? DemoMode::timedemo : DemoMode::play;
        return true;
    } catch (const std::exception&) {
        return plat_fail(error, "not enough memory to hold the recording");
    }
}

std::uint32_t plat_demo_poll_spacing_us() { return demo_session.poll_spacing_us; }

void plat_demo_set_end_handler(void (*handler)()) { end_handler = handler; }
