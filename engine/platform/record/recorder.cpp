// The recorder: the recording's file, written a segment at a time as the game goes, put in
// place of an earlier one only once it holds something, and finished at exit however it comes.
#include "engine/platform/record/recorder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/record/recording_file.h"
#include "engine/platform/record/session.h"
#include "engine/platform/util/error.h"
#include "engine/platform/util/os.h"

bool recording_write_all(int fd, const UCHAR* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

// Play between two writes of a recording: what a game cut short can lose at most. The
// clock is looked at every few reads: the game's own may be virtual, or not read at all
// while a blocking screen polls the keyboard.
constexpr auto FLUSH_INTERVAL = std::chrono::seconds(2);
constexpr unsigned READS_PER_CLOCK_LOOK = 16;

// How far apart the shell keeps a blocking screen's polls, for the header.
std::uint32_t live_poll_spacing_us = 0;

void report_to_stderr(const char* message) { std::fprintf(stderr, "%s\n", message); }
void (*report)(const char* message) = report_to_stderr;

// The recorder's file.
struct Recorder {
    std::string path;       // where the recording goes
    std::string temp_path;  // the new file's own name until its first segment replaces path; then ""
    bool placed = false;    // the new file has replaced path
    int fd = -1;            // unnamed until the header is written, where the system allows
    bool device = false;    // a device such as /dev/null: written straight, never renamed
    bool header_written = false;
    std::chrono::steady_clock::time_point last_flush = std::chrono::steady_clock::now();
    unsigned reads_since_clock = 0;
    long written = 0;  // bytes in the file: the header and whole segments only
    std::uint32_t pending_reads = 0;
    bool failed = false;
    std::string failure;
    // Each stream's last snapshot in full, to tell a repeated read at once.
    std::vector<UCHAR> last_value[DEMO_STREAMS];
};
Recorder rec;

// Ends the recording after a failed write: the file keeps only whole segments, a new file
// that never replaced an earlier one goes, and the game goes on unrecorded.
void stop_recording(const std::string& reason) {
    rec.failed = true;
    rec.failure = "cannot write the recording " + rec.path + ": " + reason;
    if (rec.fd >= 0) {
        // Only whole segments stay: a replay refuses a torn one.
        if (rec.placed && ftruncate(rec.fd, rec.written) != 0)
            rec.failure += " (and its last, partial write could not be cut off)";
        close(rec.fd);
        rec.fd = -1;
    }
    if (!rec.temp_path.empty()) os_unlink(rec.temp_path.c_str());
    rec.temp_path.clear();
    demo_session.mode = DemoMode::off;
    report((rec.failure + "; the game goes on without recording").c_str());
}

// The header, written as soon as the first tick count (the game's seed) is known, and made
// durable: from then on the new file replays, if only to its start.
void write_header() {
    std::vector<UCHAR> out;
    demo_put_header(out, demo_session.demo.first_tick, live_poll_spacing_us);
    const bool written =
        rec.device ? recording_write_all(rec.fd, out.data(), out.size())
                   : recording_publish(rec.path, os_process_id(), &rec.fd, out.data(), out.size(), &rec.temp_path);
    if (!written) {
        stop_recording(std::strerror(errno));
        return;
    }
    rec.written = static_cast<long>(out.size());
    rec.header_written = true;
}

// Another game recording to the same path puts its file there: this one's writes would go
// to a file no longer in any folder, so the player is told at once.
void check_still_in_place() {
    if (demo_session.mode == DemoMode::record && rec.placed && rec.fd >= 0 && !os_names_file(rec.path.c_str(), rec.fd))
        stop_recording("it was removed, or another file replaced it");
}

// Appends the reads since the last write as a segment, makes it durable and, the first
// time, puts the new file in place of any earlier one.
void flush_recording() {
    if (demo_session.mode != DemoMode::record || rec.pending_reads == 0) return;
    check_still_in_place();
    if (demo_session.mode != DemoMode::record) return;
    // Reads before any tick count (not the game's way, but a caller's): the seed is 0.
    if (!rec.header_written) write_header();
    if (demo_session.mode != DemoMode::record) return;
    std::vector<UCHAR> out;
    demo_put_segments(out, demo_session.demo);
    if (rec.written + static_cast<long>(out.size()) > DEMO_MAX_FILE_BYTES) {
        stop_recording("it has reached the longest recording a replay reads");
        return;
    }
    if (!recording_write_all(rec.fd, out.data(), out.size())) {
        stop_recording(std::strerror(errno));
        return;
    }
    rec.written += static_cast<long>(out.size());
    rec.last_flush = std::chrono::steady_clock::now();
    rec.pending_reads = 0;
    for (int s = 0; s < DEMO_STREAMS; ++s) {
        demo_session.demo.streams[s].clear();
        demo_session.demo.values[s].clear();
    }
    if (rec.device) return;
    if (!rec.placed) {
        // On disk before it replaces the earlier file, so a crash cannot leave an empty one.
        if (!os_sync(rec.fd) || !os_rename_over(rec.temp_path.c_str(), rec.path.c_str())) {
            stop_recording(std::strerror(errno));
            return;
        }
        rec.temp_path.clear();
        rec.placed = true;
        recording_sync_folder(rec.path);
    } else if (!os_sync(rec.fd)) {
        stop_recording(std::strerror(errno));
    }
}

}  // namespace

void plat_demo_set_poll_spacing(std::uint32_t us) { live_poll_spacing_us = us; }

void demo_record_header() {
    if (demo_session.mode == DemoMode::record && !rec.header_written) write_header();
}

void demo_record_read(DemoStream stream, const UCHAR* value, int result) {
    if (demo_session.mode != DemoMode::record) return;
    auto& runs = demo_session.demo.streams[stream];
    const std::size_t bytes = demo_value_bytes(demo_session.sizes, stream);
    UCHAR* last = rec.last_value[stream].data();
    if (!runs.empty() && runs.back().result == result && (bytes == 0 || std::memcmp(last, value, bytes) == 0)) {
        ++runs.back().count;
    } else {
        if (bytes) std::memcpy(last, value, bytes);
        if (stream == DEMO_KEYBOARD) {
            UCHAR pairs[2 * DEMO_MAX_KEYBOARD_BYTES];
            demo_push_run(demo_session.demo, stream, 1, static_cast<UCHAR>(result), pairs,
                          demo_held_keys(value, bytes, pairs));
        } else {
            demo_push_run(demo_session.demo, stream, 1, static_cast<UCHAR>(result), value, bytes);
        }
    }
    // A segment never holds more reads than a replay accepts.
    if (++rec.pending_reads >= DEMO_SEGMENT_READS) {
        flush_recording();
    } else if (++rec.reads_since_clock >= READS_PER_CLOCK_LOOK) {
        rec.reads_since_clock = 0;
        const auto now = std::chrono::steady_clock::now();
        if (now - rec.last_flush >= FLUSH_INTERVAL) flush_recording();
    }
}

namespace {

void finish_at_exit() {
    if (demo_session.mode == DemoMode::record) plat_demo_finish(nullptr);
}

}  // namespace

bool plat_demo_record(const char* path, const DemoSnapshotSizes& snapshot_sizes, std::string* why) {
    if (!path || !*path) return plat_fail(why, "no file name");
    if (!demo_sizes_fit(snapshot_sizes, why)) return false;
    demo_session_reset(snapshot_sizes);
    rec = Recorder{};
    for (int s = 0; s < DEMO_STREAMS; ++s) rec.last_value[s].assign(demo_value_bytes(snapshot_sizes, s), 0);
    rec.path = path;
    const OsFileKind kind = os_file_kind(path);
    if (kind != OsFileKind::missing && kind != OsFileKind::regular) {
        if (kind != OsFileKind::device)
            return plat_fail(why, kind == OsFileKind::directory ? "a directory, not a file" : "not a regular file");
        rec.device = true;
        rec.fd = os_open_device(path);
        if (rec.fd < 0) return plat_fail(why, std::strerror(errno));
    } else {
        // A new file beside the old, so the old is kept until the new holds something.
        recording_remove_stale(rec.path);
        if (!recording_name_fits(rec.path) || !recording_open(rec.path, os_process_id(), &rec.fd))
            return plat_fail(why, std::strerror(errno));
    }
#ifdef SIGXFSZ
    // A file-size limit makes a write fail (EFBIG) like a full disk, not end the game.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    static bool at_exit_registered = false;
    if (!at_exit_registered) at_exit_registered = std::atexit(finish_at_exit) == 0;
    demo_session.mode = DemoMode::record;
    return true;
}

bool plat_demo_finish(std::string* why) {
    if (demo_session.mode == DemoMode::record) {
        flush_recording();
        check_still_in_place();
        if (rec.fd >= 0) {
            const bool closed = close(rec.fd) == 0;
            rec.fd = -1;
            if (!closed && !rec.failed) {
                demo_session.mode = DemoMode::record;
                stop_recording(std::strerror(errno));
            }
        }
        // A game that read nothing leaves nothing, and any earlier file as it was.
        if (!rec.temp_path.empty()) os_unlink(rec.temp_path.c_str());
        rec.temp_path.clear();
    }
    demo_session.mode = DemoMode::off;
    if (!rec.failed) return true;
    rec.failed = false;
    return plat_fail(why, rec.failure);
}

void plat_demo_set_report_handler(void (*handler)(const char*)) { report = handler ? handler : report_to_stderr; }
