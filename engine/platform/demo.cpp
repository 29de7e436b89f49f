// Recorded games: the recorder and its file, the replay, and the recording file's format.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "engine/platform/os.h"
#include "engine/platform/platform_demo.h"
#include "engine/platform/platform_file.h"

namespace {

constexpr char MAGIC[8] = {'Z', 'O', 'R', 'B', 'D', 'E', 'M', 'O'};
constexpr std::uint32_t VERSION = 2;
constexpr std::size_t HEADER_BYTES = sizeof MAGIC + 8;

// The calendar's values: a little-endian 64-bit count of seconds.
constexpr std::size_t CALENDAR_BYTES = 8;
// The keyboard's snapshot is stored as its held keys, each with its one-byte code.
constexpr std::size_t MAX_KEYBOARD_BYTES = 256;
// A run's value length is held in 16 bits.
constexpr std::size_t MAX_SNAPSHOT_BYTES = 0xFFFF;
// Recorded results are 0 or 1; anything else marks a foreign file.
constexpr int MAX_RESULT = 1;
// Play between two writes of a recording: what a game cut short can lose at most. The
// clock is looked at every few reads: the game's own may be virtual, or not read at all
// while a blocking screen polls the keyboard.
constexpr auto FLUSH_INTERVAL = std::chrono::seconds(2);
constexpr unsigned READS_PER_CLOCK_LOOK = 16;

DemoMode mode = DemoMode::off;
DemoSnapshotSizes sizes{};  // of the recording or replay under way
// Replaying: the whole recording. Recording: the reads since the last write.
DemoFile demo;
bool first_tick_seen = false;
DWORD tick_offset = 0;

// Replay position: the run in each stream and how many of its reads have been given.
std::size_t run_index[DEMO_STREAMS];
std::uint32_t run_used[DEMO_STREAMS];
bool exhausted = false;
void (*end_handler)() = nullptr;

std::uint64_t page_hash = 0xcbf29ce484222325ull;
unsigned long frames = 0;

void report_to_stderr(const char* message) { std::fprintf(stderr, "%s\n", message); }
void (*report)(const char* message) = report_to_stderr;

// The recorder's file.
struct Recorder {
    std::string path;       // where the recording goes
    std::string temp_path;  // the new file until its first write replaces path; then ""
    int fd = -1;
    bool device = false;  // a device such as /dev/null: written straight, never renamed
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

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Bytes of each stream's values: the engine's snapshots, and the calendar's.
std::size_t value_bytes(const DemoSnapshotSizes& s, int stream) {
    switch (stream) {
        case DEMO_KEYBOARD:
            return s.keyboard;
        case DEMO_MOUSE:
            return s.mouse;
        case DEMO_JOYSTICK:
            return s.joystick;
        default:
            return CALENDAR_BYTES;
    }
}

// Sizes the format can hold: a keyboard its one-byte codes can index, values of 16 bits' length.
bool sizes_fit(const DemoSnapshotSizes& s, std::string* error) {
    if (s.keyboard > MAX_KEYBOARD_BYTES) return fail(error, "a keyboard snapshot too large to record");
    if (s.mouse > MAX_SNAPSHOT_BYTES || s.joystick > MAX_SNAPSHOT_BYTES)
        return fail(error, "an input snapshot too large to record");
    return true;
}

// ---------------------------------------------------------------------------------------
// Runs and their values.

void push_run(DemoFile& file, int stream, std::uint32_t count, UCHAR result, const UCHAR* value, std::size_t bytes) {
    std::vector<UCHAR>& values = file.values[stream];
    file.streams[stream].push_back(
        {count, static_cast<std::uint32_t>(values.size()), static_cast<std::uint16_t>(bytes), result});
    values.insert(values.end(), value, value + bytes);
}

// The held keys of a keyboard snapshot as code, value pairs, codes rising.
std::size_t held_keys(const UCHAR* keys, std::size_t size, UCHAR* pairs) {
    std::size_t n = 0;
    for (std::size_t k = 0; k < size; ++k)
        if (keys[k]) {
            pairs[n++] = static_cast<UCHAR>(k);
            pairs[n++] = keys[k];
        }
    return n;
}

// The snapshot a run gives back.
void expand(int stream, const DemoRun& run, UCHAR* snapshot) {
    const UCHAR* value = demo.values[stream].data() + run.offset;
    if (stream == DEMO_KEYBOARD) {
        std::memset(snapshot, 0, value_bytes(sizes, stream));
        for (std::size_t i = 0; i + 1 < run.bytes; i += 2) snapshot[value[i]] = value[i + 1];
    } else {
        std::memcpy(snapshot, value, value_bytes(sizes, stream));
    }
}

// The next recorded read of a stream, or null once the stream has run out.
const DemoRun* next_run(DemoStream stream) {
    auto& runs = demo.streams[stream];
    while (run_index[stream] < runs.size() && run_used[stream] >= runs[run_index[stream]].count) {
        ++run_index[stream];
        run_used[stream] = 0;
    }
    if (run_index[stream] >= runs.size()) return nullptr;
    ++run_used[stream];
    return &runs[run_index[stream]];
}

void ran_out() {
    if (exhausted) return;
    exhausted = true;
    if (end_handler) end_handler();
}

// ---------------------------------------------------------------------------------------
// The file format: little-endian numbers, run counts as variable-length integers.

void put_u32(std::vector<UCHAR>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<UCHAR>(v >> (8 * i)));
}

void put_varint(std::vector<UCHAR>& out, std::uint32_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<UCHAR>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<UCHAR>(v));
}

void put_header(std::vector<UCHAR>& out, DWORD first_tick) {
    out.insert(out.end(), MAGIC, MAGIC + sizeof MAGIC);
    put_u32(out, VERSION);
    put_u32(out, first_tick);
}

// The runs of file as segments of at most DEMO_SEGMENT_READS reads each, a run split where
// a segment fills. Nothing at all for a file without runs.
void put_segments(std::vector<UCHAR>& out, const DemoFile& file) {
    std::size_t index[DEMO_STREAMS] = {};
    std::uint32_t used[DEMO_STREAMS] = {};
    auto runs_left = [&] {
        for (int s = 0; s < DEMO_STREAMS; ++s)
            if (index[s] < file.streams[s].size()) return true;
        return false;
    };
    while (runs_left()) {
        std::uint32_t budget = DEMO_SEGMENT_READS;
        for (int s = 0; s < DEMO_STREAMS; ++s) {
            const std::size_t count_at = out.size();
            put_u32(out, 0);
            std::uint32_t runs = 0;
            while (index[s] < file.streams[s].size() && budget > 0) {
                const DemoRun& run = file.streams[s][index[s]];
                const std::uint32_t take = std::min(run.count - used[s], budget);
                budget -= take;
                used[s] += take;
                if (used[s] == run.count) {
                    ++index[s];
                    used[s] = 0;
                }
                ++runs;
                put_varint(out, take);
                out.push_back(run.result);
                if (s == DEMO_KEYBOARD) put_u32(out, run.bytes / 2u);
                const UCHAR* value = file.values[s].data() + run.offset;
                out.insert(out.end(), value, value + run.bytes);
            }
            for (int i = 0; i < 4; ++i) out[count_at + i] = static_cast<UCHAR>(runs >> (8 * i));
        }
    }
}

struct Reader {
    const UCHAR* p;
    const UCHAR* end;
    bool ok = true;

    std::size_t left() const { return static_cast<std::size_t>(end - p); }
    UCHAR byte() {
        if (p >= end) {
            ok = false;
            return 0;
        }
        return *p++;
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return v;
    }
    std::uint32_t varint() {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const UCHAR b = byte();
            if (shift == 28 && (b & 0xF0)) ok = false;  // more than 32 bits
            v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
};

// The magic and the version, from the first bytes alone.
bool check_header(const UCHAR* data, std::size_t size, std::string* error) {
    if (size < HEADER_BYTES) return fail(error, "too short to be a recording");
    if (std::memcmp(data, MAGIC, sizeof MAGIC) != 0) return fail(error, "not a Rogue Zorblets recording");
    Reader in{data + sizeof MAGIC, data + HEADER_BYTES};
    const std::uint32_t version = in.u32();
    if (version < VERSION) return fail(error, "a recording in an older format, which this version cannot replay");
    if (version != VERSION) return fail(error, "a recording of an unknown version");
    return true;
}

// One stream's runs of a segment, added to file; reads counts the segment's reads. Without
// a file, only checked and counted into file_runs and file_bytes.
bool parse_runs(Reader& in, int s, const DemoSnapshotSizes& snapshot_sizes, DemoFile* file, std::size_t* file_runs,
                std::size_t* file_bytes, std::uint64_t* reads, std::string* error) {
    const char* damaged = "truncated or damaged recording";
    const std::uint32_t runs = in.u32();
    // Every run takes at least two bytes: a count cannot promise more runs than that.
    if (!in.ok || runs > in.left() / 2) return fail(error, damaged);
    for (std::uint32_t r = 0; r < runs; ++r) {
        const std::uint32_t count = in.varint();
        const UCHAR result = in.byte();
        if (!in.ok || count == 0 || result > MAX_RESULT) return fail(error, damaged);
        *reads += count;
        if (*reads > DEMO_SEGMENT_READS) return fail(error, "a segment holds more reads than a recording can");
        std::size_t bytes = value_bytes(snapshot_sizes, s);
        if (s == DEMO_KEYBOARD) {
            const std::uint32_t held = in.u32();
            if (!in.ok || held > bytes || held * 2 > in.left()) return fail(error, damaged);
            // As the recorder writes them: codes rising and inside the snapshot, each with a
            // value that is not 0.
            for (std::uint32_t k = 0; k < held; ++k)
                if (in.p[2 * k] >= bytes || in.p[2 * k + 1] == 0 || (k > 0 && in.p[2 * k] <= in.p[2 * k - 2]))
                    return fail(error, damaged);
            bytes = held * 2;
        }
        if (in.left() < bytes) return fail(error, damaged);
        if (file) push_run(*file, s, count, result, in.p, bytes);
        ++*file_runs;
        *file_bytes += bytes;
        in.p += bytes;
    }
    return true;
}

// Reads the recording at path, its header checked before the rest is read, and never more
// than the file's size.
bool read_recording(const char* path, std::vector<UCHAR>* bytes, std::string* error) {
    long length = 0;
    std::string why;
    std::FILE* fp = plat_open_regular(path, DEMO_MAX_FILE_BYTES, &length, &why);
    if (!fp) return fail(error, why);
    UCHAR header[HEADER_BYTES];
    const std::size_t got = std::fread(header, 1, std::min<std::size_t>(HEADER_BYTES, length), fp);
    bool ok = check_header(header, got, error);
    if (ok) {
        bytes->resize(static_cast<std::size_t>(length));
        std::memcpy(bytes->data(), header, HEADER_BYTES);
        const std::size_t rest = bytes->size() - HEADER_BYTES;
        ok = std::fread(bytes->data() + HEADER_BYTES, 1, rest, fp) == rest ||
             fail(error, "the file shrank while it was read");
    }
    std::fclose(fp);
    return ok;
}

// ---------------------------------------------------------------------------------------
// The recorder's file.

// Writes all of data, or false with errno set.
bool write_all(int fd, const UCHAR* data, std::size_t size) {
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

// Ends the recording after a failed write: the file keeps only whole segments, a new file
// that never replaced an earlier one goes, and the game goes on unrecorded.
void stop_recording(const std::string& reason) {
    rec.failed = true;
    rec.failure = "cannot write the recording " + rec.path + ": " + reason;
    if (rec.fd >= 0) {
        // Only whole segments stay: a replay refuses a torn one.
        if (!rec.device && rec.temp_path.empty() && ftruncate(rec.fd, rec.written) != 0)
            rec.failure += " (and its last, partial write could not be cut off)";
        close(rec.fd);
        rec.fd = -1;
    }
    if (!rec.temp_path.empty()) os_unlink(rec.temp_path.c_str());
    rec.temp_path.clear();
    mode = DemoMode::off;
    report((rec.failure + "; the game goes on without recording").c_str());
}

// Appends the reads since the last write as a segment (the header first, the first time)
// and, the first time, puts the new file in place of any earlier one.
void flush_recording() {
    if (mode != DemoMode::record || rec.fd < 0) return;
    if (rec.pending_reads == 0) return;
    std::vector<UCHAR> out;
    if (!rec.header_written) put_header(out, demo.first_tick);
    put_segments(out, demo);
    if (rec.written + static_cast<long>(out.size()) > DEMO_MAX_FILE_BYTES) {
        stop_recording("it has reached the longest recording a replay reads");
        return;
    }
    if (!write_all(rec.fd, out.data(), out.size())) {
        stop_recording(std::strerror(errno));
        return;
    }
    rec.written += static_cast<long>(out.size());
    rec.last_flush = std::chrono::steady_clock::now();
    rec.header_written = true;
    rec.pending_reads = 0;
    for (int s = 0; s < DEMO_STREAMS; ++s) {
        demo.streams[s].clear();
        demo.values[s].clear();
    }
    if (!rec.temp_path.empty()) {
        // On disk before it replaces the earlier file, so a crash cannot leave an empty one.
        if (!os_sync(rec.fd) || !os_rename_over(rec.temp_path.c_str(), rec.path.c_str())) {
            stop_recording(std::strerror(errno));
            return;
        }
        rec.temp_path.clear();
    }
}

void append_run(DemoStream stream, const UCHAR* value, int result) {
    if (rec.fd < 0) return;
    auto& runs = demo.streams[stream];
    const std::size_t bytes = value_bytes(sizes, stream);
    UCHAR* last = rec.last_value[stream].data();
    if (!runs.empty() && runs.back().result == result && (bytes == 0 || std::memcmp(last, value, bytes) == 0)) {
        ++runs.back().count;
    } else {
        if (bytes) std::memcpy(last, value, bytes);
        if (stream == DEMO_KEYBOARD) {
            UCHAR pairs[2 * MAX_KEYBOARD_BYTES];
            push_run(demo, stream, 1, static_cast<UCHAR>(result), pairs, held_keys(value, bytes, pairs));
        } else {
            push_run(demo, stream, 1, static_cast<UCHAR>(result), value, bytes);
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

void finish_at_exit() {
    if (mode == DemoMode::record) plat_demo_finish(nullptr);
}

}  // namespace

std::vector<UCHAR> plat_demo_serialize(const DemoFile& file) {
    std::vector<UCHAR> out;
    put_header(out, file.first_tick);
    put_segments(out, file);
    return out;
}

bool plat_demo_parse(const UCHAR* data, std::size_t size, const DemoSnapshotSizes& snapshot_sizes, DemoFile* out,
                     std::string* error) {
    if (!sizes_fit(snapshot_sizes, error)) return false;
    if (!data) return fail(error, "too short to be a recording");
    if (!check_header(data, size, error)) return false;
    try {
        // Twice: first checked and counted, then read into memory taken once at its exact
        // size, so that memory stays a small multiple of the file whatever its segments.
        DemoFile file;
        std::size_t runs[DEMO_STREAMS] = {}, bytes[DEMO_STREAMS] = {};
        for (DemoFile* into : {static_cast<DemoFile*>(nullptr), &file}) {
            if (into) {
                for (int s = 0; s < DEMO_STREAMS; ++s) {
                    file.streams[s].reserve(runs[s]);
                    file.values[s].reserve(bytes[s]);
                }
            }
            Reader in{data + sizeof MAGIC + 4, data + size};
            file.first_tick = in.u32();
            while (in.left() > 0) {
                std::uint64_t reads = 0;
                for (int s = 0; s < DEMO_STREAMS; ++s)
                    if (!parse_runs(in, s, snapshot_sizes, into, &runs[s], &bytes[s], &reads, error)) return false;
            }
            if (!out) return true;
        }
        *out = std::move(file);
        return true;
    } catch (const std::exception&) {
        return fail(error, "not enough memory to hold the recording");
    }
}

// ---------------------------------------------------------------------------------------
// Modes.

static void reset_state() {
    demo = DemoFile{};
    first_tick_seen = false;
    tick_offset = 0;
    exhausted = false;
    for (int s = 0; s < DEMO_STREAMS; ++s) {
        run_index[s] = 0;
        run_used[s] = 0;
    }
    page_hash = 0xcbf29ce484222325ull;
    frames = 0;
}

bool plat_demo_record(const char* path, const DemoSnapshotSizes& snapshot_sizes, std::string* why) {
    if (!path || !*path) return fail(why, "no file name");
    if (!sizes_fit(snapshot_sizes, why)) return false;
    reset_state();
    sizes = snapshot_sizes;
    rec = Recorder{};
    for (int s = 0; s < DEMO_STREAMS; ++s) rec.last_value[s].assign(value_bytes(sizes, s), 0);
    rec.path = path;
    const OsFileKind kind = os_file_kind(path);
    if (kind != OsFileKind::missing && kind != OsFileKind::regular) {
        if (kind != OsFileKind::device)
            return fail(why, kind == OsFileKind::directory ? "a directory, not a file" : "not a regular file");
        rec.device = true;
        rec.fd = os_open_device(path);
    } else {
        // A new file beside the old, so the old is kept until the new holds something.
        rec.temp_path = rec.path + "." + std::to_string(os_process_id()) + ".part";
        rec.fd = os_create_new(rec.temp_path.c_str());
        if (rec.fd < 0) rec.temp_path.clear();
    }
    if (rec.fd < 0) return fail(why, std::strerror(errno));
    static bool at_exit_registered = false;
    if (!at_exit_registered) at_exit_registered = std::atexit(finish_at_exit) == 0;
    mode = DemoMode::record;
    return true;
}

bool plat_demo_play(const char* path, bool timedemo, const DemoSnapshotSizes& snapshot_sizes, std::string* error) {
    try {
        std::vector<UCHAR> bytes;
        if (!read_recording(path, &bytes, error)) return false;
        DemoFile file;
        if (!plat_demo_parse(bytes.data(), bytes.size(), snapshot_sizes, &file, error)) return false;
        bytes = std::vector<UCHAR>();
        reset_state();
        sizes = snapshot_sizes;
        demo = std::move(file);
        mode = timedemo ? DemoMode::timedemo : DemoMode::play;
        return true;
    } catch (const std::exception&) {
        return fail(error, "not enough memory to hold the recording");
    }
}

DemoMode plat_demo_mode() { return mode; }

bool plat_demo_finish(std::string* why) {
    if (mode == DemoMode::record) {
        flush_recording();
        if (rec.fd >= 0) {
            const bool closed = close(rec.fd) == 0;
            rec.fd = -1;
            if (!closed && !rec.failed) {
                mode = DemoMode::record;
                stop_recording(std::strerror(errno));
            }
        }
        // A game that read nothing leaves nothing, and any earlier file as it was.
        if (!rec.temp_path.empty()) os_unlink(rec.temp_path.c_str());
        rec.temp_path.clear();
    }
    mode = DemoMode::off;
    if (!rec.failed) return true;
    rec.failed = false;
    return fail(why, rec.failure);
}

void plat_demo_set_end_handler(void (*handler)()) { end_handler = handler; }
void plat_demo_set_report_handler(void (*handler)(const char*)) { report = handler ? handler : report_to_stderr; }

// ---------------------------------------------------------------------------------------
// The hooks.

void plat_demo_input(DemoStream stream, void* snapshot, std::size_t bytes, int* result) {
    if (mode == DemoMode::off || stream < 0 || stream >= DEMO_CALENDAR || bytes != value_bytes(sizes, stream)) return;
    if (mode == DemoMode::record) {
        append_run(stream, static_cast<const UCHAR*>(snapshot), *result ? 1 : 0);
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
    expand(stream, *run, static_cast<UCHAR*>(snapshot));
    *result = run->result;
}

long plat_demo_calendar(long seconds) {
    if (mode == DemoMode::off) return seconds;
    if (mode == DemoMode::record) {
        UCHAR value[8];
        const auto v = static_cast<std::uint64_t>(static_cast<std::int64_t>(seconds));
        for (int i = 0; i < 8; ++i) value[i] = static_cast<UCHAR>(v >> (8 * i));
        append_run(DEMO_CALENDAR, value, 1);
        return seconds;
    }
    const DemoRun* run = next_run(DEMO_CALENDAR);
    if (!run) {
        ran_out();
        return 0;
    }
    UCHAR value[8];
    expand(DEMO_CALENDAR, *run, value);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(value[i]) << (8 * i);
    return static_cast<long>(static_cast<std::int64_t>(v));
}

DWORD plat_demo_ticks(DWORD ticks) {
    if (mode == DemoMode::off) return ticks;
    if (!first_tick_seen) {
        first_tick_seen = true;
        if (mode == DemoMode::record) {
            demo.first_tick = ticks;
        } else {
            // The replay's clock runs from the recorded first tick, so the seed is the same.
            tick_offset = demo.first_tick - ticks;
        }
    }
    return ticks + tick_offset;
}

std::uint64_t plat_demo_page_hash() { return page_hash; }
unsigned long plat_demo_frames() { return frames; }

void plat_demo_note_page(const UCHAR* pixels, int width, int height, int pitch, bool flip) {
    if (mode == DemoMode::off || !pixels) return;
    if (flip) ++frames;
    // Only a timed replay reports the fingerprint: recording and replaying at normal speed
    // leave out its cost, a third of a frame's work.
    if (mode != DemoMode::timedemo) return;
    // Four independent xor-multiply lanes over 32-byte blocks: cheap enough for every frame
    // of a timed replay. Each step is a bijection of the lane, so a page that differs from
    // another in a single word always changes the hash.
    constexpr std::uint64_t PRIME = 0x100000001b3ull;
    std::uint64_t lane[4] = {page_hash, page_hash ^ 1, page_hash ^ 2, page_hash ^ 3};
    for (int y = 0; y < height; ++y) {
        const UCHAR* row = pixels + static_cast<std::size_t>(y) * pitch;
        int x = 0;
        for (; x + 32 <= width; x += 32) {
            for (int i = 0; i < 4; ++i) {
                std::uint64_t w;
                std::memcpy(&w, row + x + 8 * i, 8);
                lane[i] = (lane[i] ^ w) * PRIME;
            }
        }
        for (; x < width; ++x) lane[0] = (lane[0] ^ row[x]) * PRIME;
    }
    std::uint64_t h = page_hash;
    for (std::uint64_t v : lane) h = ((h ^ v) * PRIME) ^ (h >> 31);
    page_hash = h;
}
