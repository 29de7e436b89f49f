// The replay: loading a recording, and the read hooks every input, calendar and tick-count
// read passes through, which keep reads while recording and give recorded ones back while
// replaying.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

#include "engine/platform/record/session.h"
#include "engine/platform/util/bytes.h"
#include "engine/platform/util/file.h"

DemoSession demo_session;

namespace {

bool first_tick_seen = false;
DWORD tick_offset = 0;
unsigned sessions_started = 0;

// Replay position: the run in each stream and how many of its reads have been given.
std::size_t run_index[DEMO_STREAMS];
std::uint32_t run_used[DEMO_STREAMS];
bool exhausted = false;
// The seconds of the calendar run last given back, by its index: a blocking screen reads
// the calendar at every poll, thousands of times within one run.
std::size_t calendar_run = SIZE_MAX;
long calendar_seconds = 0;
void (*end_handler)() = nullptr;

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// The snapshot a run gives back, bytes long (the stream's snapshot size).
void expand(int stream, const DemoRun& run, UCHAR* snapshot, std::size_t bytes) {
    const UCHAR* value = demo_session.demo.values[stream].data() + run.offset;
    if (stream == DEMO_KEYBOARD) {
        std::memset(snapshot, 0, bytes);
        for (std::size_t i = 0; i + 1 < run.bytes; i += 2) snapshot[value[i]] = value[i + 1];
    } else {
        std::memcpy(snapshot, value, bytes);
    }
}

// The snapshot size of an input stream, read in place: every input read checks it.
std::size_t input_bytes(DemoStream stream) {
    const DemoSnapshotSizes& s = demo_session.sizes;
    return stream == DEMO_KEYBOARD ? s.keyboard : stream == DEMO_MOUSE ? s.mouse : s.joystick;
}

// The next recorded read of a stream, or null once the stream has run out.
inline const DemoRun* next_run(DemoStream stream) {
    const auto& runs = demo_session.demo.streams[stream];
    std::size_t& at = run_index[stream];
    std::uint32_t& used = run_used[stream];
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

void ran_out() {
    if (exhausted) return;
    exhausted = true;
    if (end_handler) end_handler();
}

// Reads the recording at path, its header checked before the rest is read, and never more
// than the file's size.
bool read_recording(const char* path, std::vector<UCHAR>* bytes, std::string* error) {
    long length = 0;
    std::string why;
    std::FILE* fp = plat_open_regular(path, DEMO_MAX_FILE_BYTES, &length, &why);
    if (!fp) return fail(error, why);
    UCHAR header[DEMO_HEADER_BYTES];
    const std::size_t got = std::fread(header, 1, std::min<std::size_t>(DEMO_HEADER_BYTES, length), fp);
    bool ok = demo_check_header(header, got, error);
    if (ok) {
        // The longest header was asked for: a shorter one's segments begin among these bytes.
        bytes->resize(static_cast<std::size_t>(length));
        std::memcpy(bytes->data(), header, got);
        const std::size_t rest = bytes->size() - got;
        ok = std::fread(bytes->data() + got, 1, rest, fp) == rest || fail(error, "the file shrank while it was read");
    }
    std::fclose(fp);
    return ok;
}

}  // namespace

void demo_session_reset(const DemoSnapshotSizes& sizes) {
    demo_session.demo = DemoFile{};
    demo_session.sizes = sizes;
    demo_session.poll_spacing_us = 0;
    first_tick_seen = false;
    tick_offset = 0;
    exhausted = false;
    calendar_run = SIZE_MAX;
    for (int s = 0; s < DEMO_STREAMS; ++s) {
        run_index[s] = 0;
        run_used[s] = 0;
    }
    ++sessions_started;
}

unsigned plat_demo_sessions() { return sessions_started; }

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
        return fail(error, "not enough memory to hold the recording");
    }
}

DemoMode plat_demo_mode() { return demo_session.mode; }

std::uint32_t plat_demo_poll_spacing_us() { return demo_session.poll_spacing_us; }

void plat_demo_set_end_handler(void (*handler)()) { end_handler = handler; }

// ---------------------------------------------------------------------------------------
// The hooks.

void plat_demo_input(DemoStream stream, void* snapshot, std::size_t bytes, int* result) {
    const DemoMode mode = demo_session.mode;
    if (mode == DemoMode::off || stream < 0 || stream >= DEMO_CALENDAR || bytes != input_bytes(stream)) return;
    if (mode == DemoMode::record) {
        demo_record_read(stream, static_cast<const UCHAR*>(snapshot), *result ? 1 : 0);
        return;
    }
    const DemoRun* run = next_run(stream);
    if (!run) {
        // Past the end: nothing held, no motion, and the run ends.
        std::memset(snapshot, 0, bytes);
        *result = 0;
        ran_out();
        return;
    }
    expand(stream, *run, static_cast<UCHAR*>(snapshot), bytes);  // the stream's size, as checked above
    *result = run->result;
}

long plat_demo_calendar(long seconds) {
    const DemoMode mode = demo_session.mode;
    if (mode == DemoMode::off) return seconds;
    if (mode == DemoMode::record) {
        UCHAR value[8];
        write_le(value, 0, 8, static_cast<std::uint64_t>(static_cast<std::int64_t>(seconds)));
        demo_record_read(DEMO_CALENDAR, value, 1);
        return seconds;
    }
    const DemoRun* run = next_run(DEMO_CALENDAR);
    if (!run) {
        ran_out();
        return 0;
    }
    if (run_index[DEMO_CALENDAR] != calendar_run) {
        UCHAR value[8];
        expand(DEMO_CALENDAR, *run, value, sizeof value);
        calendar_seconds = static_cast<long>(static_cast<std::int64_t>(le64(value, 0)));
        calendar_run = run_index[DEMO_CALENDAR];
    }
    return calendar_seconds;
}

DWORD plat_demo_ticks(DWORD ticks) {
    const DemoMode mode = demo_session.mode;
    if (mode == DemoMode::off) return ticks;
    if (!first_tick_seen) {
        first_tick_seen = true;
        if (mode == DemoMode::record) {
            demo_session.demo.first_tick = ticks;
            demo_record_header();
        } else {
            // The replay's clock runs from the recorded first tick, so the seed is the same.
            tick_offset = demo_session.demo.first_tick - ticks;
        }
    }
    return ticks + tick_offset;
}
