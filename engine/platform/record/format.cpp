// The recording file's format: little-endian numbers, run counts as variable-length integers.
#include "engine/platform/record/format.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <span>

#include "engine/platform/util/bytes.h"
#include "engine/platform/util/error.h"

namespace {

constexpr char MAGIC[8] = {'Z', 'O', 'R', 'B', 'D', 'E', 'M', 'O'};
// Version 3 added the poll spacing to the header; version 2 is read still, without it.
constexpr std::uint32_t VERSION = 3;
constexpr std::uint32_t OLDEST_VERSION = 2;
constexpr std::size_t VERSION_2_HEADER_BYTES = sizeof MAGIC + 8;
static_assert(DEMO_HEADER_BYTES == VERSION_2_HEADER_BYTES + 4);

// The calendar's values: a little-endian 64-bit count of seconds.
constexpr std::size_t CALENDAR_BYTES = 8;
// A run's value length is held in 16 bits.
constexpr std::size_t MAX_SNAPSHOT_BYTES = 0xFFFF;
// Recorded results are 0 or 1; anything else marks a foreign file.
constexpr int MAX_RESULT = 1;

void put_varint(std::vector<UCHAR>& out, std::uint32_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<UCHAR>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<UCHAR>(v));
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
        if (left() < 4) {
            p = end;
            ok = false;
            return 0;
        }
        p += 4;
        return le32({p - 4, 4}, 0);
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

// One stream's runs of a segment, added to file; reads counts the segment's reads. Without
// a file, only checked and counted into file_runs and file_bytes.
bool parse_runs(Reader& in, int s, const DemoSnapshotSizes& snapshot_sizes, DemoFile* file, std::size_t* file_runs,
                std::size_t* file_bytes, std::uint64_t* reads, std::string* error) {
    const char* damaged = "truncated or damaged recording";
    const std::uint32_t runs = in.u32();
    // Every run takes at least two bytes: a count cannot promise more runs than that.
    if (!in.ok || runs > in.left() / 2) return plat_fail(error, damaged);
    for (std::uint32_t r = 0; r < runs; ++r) {
        const std::uint32_t count = in.varint();
        const UCHAR result = in.byte();
        if (!in.ok || count == 0 || result > MAX_RESULT) return plat_fail(error, damaged);
        *reads += count;
        if (*reads > DEMO_SEGMENT_READS) return plat_fail(error, "a segment holds more reads than a recording can");
        std::size_t bytes = demo_value_bytes(snapshot_sizes, s);
        if (s == DEMO_KEYBOARD) {
            const std::uint32_t held = in.u32();
            if (!in.ok || held > bytes || held * 2 > in.left()) return plat_fail(error, damaged);
            // As the recorder writes them: codes rising and inside the snapshot, each with a
            // value that is not 0.
            for (std::uint32_t k = 0; k < held; ++k)
                if (in.p[2 * k] >= bytes || in.p[2 * k + 1] == 0 || (k > 0 && in.p[2 * k] <= in.p[2 * k - 2]))
                    return plat_fail(error, damaged);
            bytes = held * 2;
        }
        if (in.left() < bytes) return plat_fail(error, damaged);
        if (file) demo_push_run(*file, s, count, result, in.p, bytes);
        ++*file_runs;
        *file_bytes += bytes;
        in.p += bytes;
    }
    return true;
}

}  // namespace

std::size_t demo_value_bytes(const DemoSnapshotSizes& s, int stream) {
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
bool demo_sizes_fit(const DemoSnapshotSizes& s, std::string* error) {
    if (s.keyboard > DEMO_MAX_KEYBOARD_BYTES) return plat_fail(error, "a keyboard snapshot too large to record");
    if (s.mouse > MAX_SNAPSHOT_BYTES || s.joystick > MAX_SNAPSHOT_BYTES)
        return plat_fail(error, "an input snapshot too large to record");
    return true;
}

void demo_push_run(DemoFile& file, int stream, std::uint32_t count, UCHAR result, const UCHAR* value,
                   std::size_t bytes) {
    std::vector<UCHAR>& values = file.values[stream];
    file.streams[stream].push_back(
        {count, static_cast<std::uint32_t>(values.size()), static_cast<std::uint16_t>(bytes), result});
    values.insert(values.end(), value, value + bytes);
}

std::size_t demo_held_keys(const UCHAR* keys, std::size_t size, UCHAR* pairs) {
    std::size_t n = 0;
    for (std::size_t k = 0; k < size; ++k)
        if (keys[k]) {
            pairs[n++] = static_cast<UCHAR>(k);
            pairs[n++] = keys[k];
        }
    return n;
}

void demo_put_header(std::vector<UCHAR>& out, DWORD first_tick, std::uint32_t poll_spacing_us) {
    out.insert(out.end(), MAGIC, MAGIC + sizeof MAGIC);
    append_le32(out, VERSION);
    append_le32(out, first_tick);
    append_le32(out, poll_spacing_us);
}

// A run is split where a segment fills.
void demo_put_segments(std::vector<UCHAR>& out, const DemoFile& file) {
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
            append_le32(out, 0);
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
                if (s == DEMO_KEYBOARD) append_le32(out, run.bytes / 2u);
                const UCHAR* value = file.values[s].data() + run.offset;
                out.insert(out.end(), value, value + run.bytes);
            }
            write_le(out, count_at, 4, runs);
        }
    }
}

bool demo_check_header(const UCHAR* data, std::size_t size, std::string* error, std::size_t* bytes) {
    if (size < VERSION_2_HEADER_BYTES) return plat_fail(error, "too short to be a recording");
    if (std::memcmp(data, MAGIC, sizeof MAGIC) != 0) return plat_fail(error, "not a Rogue Zorblets recording");
    const std::span<const UCHAR> header{data, std::min(size, DEMO_HEADER_BYTES)};
    const std::uint32_t version = le32(header, sizeof MAGIC);
    if (version < OLDEST_VERSION)
        return plat_fail(error, "a recording in an older format, which this version cannot replay");
    if (version > VERSION) return plat_fail(error, "a recording of an unknown version");
    const std::size_t length = version == OLDEST_VERSION ? VERSION_2_HEADER_BYTES : DEMO_HEADER_BYTES;
    if (size < length) return plat_fail(error, "too short to be a recording");
    if (version > OLDEST_VERSION && le32(header, VERSION_2_HEADER_BYTES) > DEMO_MAX_POLL_SPACING_US)
        return plat_fail(error, "a recording whose keyboard polls are further apart than any recorder keeps them");
    if (bytes) *bytes = length;
    return true;
}

std::vector<UCHAR> plat_demo_serialize(const DemoFile& file) {
    std::vector<UCHAR> out;
    demo_put_header(out, file.first_tick, file.poll_spacing_us);
    demo_put_segments(out, file);
    return out;
}

bool plat_demo_parse(const UCHAR* data, std::size_t size, const DemoSnapshotSizes& snapshot_sizes, DemoFile* out,
                     std::string* error) {
    if (!demo_sizes_fit(snapshot_sizes, error)) return false;
    if (!data) return plat_fail(error, "too short to be a recording");
    std::size_t header_bytes = 0;
    if (!demo_check_header(data, size, error, &header_bytes)) return false;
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
            if (header_bytes > VERSION_2_HEADER_BYTES) file.poll_spacing_us = in.u32();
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
        return plat_fail(error, "not enough memory to hold the recording");
    }
}

std::uint32_t demo_calendar_poll_spacing(const DemoFile& file) {
    // The reads of one second, runs of the same second joined (a segment's end splits a run).
    struct Span {
        std::uint64_t second;
        std::uint64_t reads;
    };
    Span window[3] = {};  // the last three spans, oldest first
    std::uint64_t spans = 0, whole_seconds = 0, whole_reads = 0, longest = 0;
    auto add = [&](const Span& span) {
        longest = std::max(longest, span.reads);
        window[0] = window[1];
        window[1] = window[2];
        window[2] = span;
        // Read all through: the calendar was read in the second before it and the one after.
        if (++spans >= 3 && window[0].second == window[1].second - 1 && window[2].second == window[1].second + 1) {
            ++whole_seconds;
            whole_reads += window[1].reads;
        }
    };
    Span open{0, 0};
    for (const DemoRun& run : file.streams[DEMO_CALENDAR]) {
        const std::uint64_t second = le64({file.values[DEMO_CALENDAR].data() + run.offset, run.bytes}, 0);
        if (open.reads > 0 && second == open.second) {
            open.reads += run.count;
            continue;
        }
        if (open.reads > 0) add(open);
        open = {second, run.count};
    }
    if (open.reads > 0) add(open);
    if (whole_seconds > 0) return static_cast<std::uint32_t>(1000000 * whole_seconds / whole_reads);
    if (longest == 0) return 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(1000, 1000000 / longest));
}
