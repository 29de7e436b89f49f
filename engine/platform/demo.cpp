// Recorded games: the recorder, the replay, and the recording file's format.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/platform/platform_demo.h"

namespace {

constexpr char MAGIC[8] = {'Z', 'O', 'R', 'B', 'D', 'E', 'M', 'O'};
constexpr unsigned VERSION = 1;

// The calendar's values: a little-endian 64-bit count of seconds.
constexpr std::size_t CALENDAR_BYTES = 8;
// The keyboard's values are stored as their non-zero bytes, each with its one-byte index.
constexpr std::size_t MAX_KEYBOARD_BYTES = 256;
// Recorded results are 0 or 1; anything else marks a foreign file.
constexpr int MAX_RESULT = 1;

DemoMode mode = DemoMode::off;
DemoSnapshotSizes sizes{};  // of the recording or replay under way
std::string record_path;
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

void append_run(DemoStream stream, const UCHAR* value, int result) {
    auto& runs = demo.streams[stream];
    const std::size_t bytes = value_bytes(sizes, stream);
    if (!runs.empty() && runs.back().result == result && runs.back().count < 0xFFFFFFFFu &&
        std::memcmp(runs.back().value.data(), value, bytes) == 0) {
        ++runs.back().count;
        return;
    }
    runs.push_back({1, result, std::vector<UCHAR>(value, value + bytes)});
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

bool fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::vector<UCHAR> plat_demo_serialize(const DemoFile& file) {
    std::vector<UCHAR> out(MAGIC, MAGIC + sizeof MAGIC);
    put_u32(out, VERSION);
    put_u32(out, file.first_tick);
    for (int s = 0; s < DEMO_STREAMS; ++s) {
        put_u32(out, static_cast<std::uint32_t>(file.streams[s].size()));
        for (const DemoRun& run : file.streams[s]) {
            put_varint(out, run.count);
            out.push_back(static_cast<UCHAR>(run.result));
            if (s == DEMO_KEYBOARD) {
                // Held keys only: their count, then code and value of each.
                std::vector<UCHAR> held;
                for (std::size_t k = 0; k < run.value.size() && k < MAX_KEYBOARD_BYTES; ++k)
                    if (run.value[k]) {
                        held.push_back(static_cast<UCHAR>(k));
                        held.push_back(run.value[k]);
                    }
                put_u32(out, static_cast<std::uint32_t>(held.size() / 2));
                out.insert(out.end(), held.begin(), held.end());
            } else {
                out.insert(out.end(), run.value.begin(), run.value.end());
            }
        }
    }
    return out;
}

bool plat_demo_parse(const UCHAR* data, std::size_t size, const DemoSnapshotSizes& snapshot_sizes, DemoFile* out,
                     std::string* error) {
    if (snapshot_sizes.keyboard > MAX_KEYBOARD_BYTES) return fail(error, "a keyboard snapshot too large to record");
    if (!data || size < sizeof MAGIC + 8) return fail(error, "too short to be a recording");
    if (std::memcmp(data, MAGIC, sizeof MAGIC) != 0) return fail(error, "not a Rogue Zorblets recording");
    Reader in{data + sizeof MAGIC, data + size};
    if (in.u32() != VERSION) return fail(error, "a recording of an unknown version");
    DemoFile file;
    file.first_tick = in.u32();
    for (int s = 0; s < DEMO_STREAMS; ++s) {
        const std::uint32_t runs = in.u32();
        // Every run takes at least two bytes: a count cannot promise more runs than that.
        if (!in.ok || runs > in.left() / 2) return fail(error, "truncated or damaged recording");
        file.streams[s].reserve(runs);
        for (std::uint32_t r = 0; r < runs; ++r) {
            DemoRun run;
            run.count = in.varint();
            run.result = in.byte();
            if (!in.ok || run.count == 0 || run.result > MAX_RESULT)
                return fail(error, "truncated or damaged recording");
            const std::size_t bytes = value_bytes(snapshot_sizes, s);
            run.value.assign(bytes, 0);
            if (s == DEMO_KEYBOARD) {
                const std::uint32_t held = in.u32();
                if (!in.ok || held > bytes || held * 2 > in.left())
                    return fail(error, "truncated or damaged recording");
                for (std::uint32_t k = 0; k < held; ++k) {
                    const UCHAR code = in.byte();
                    if (code >= bytes) return fail(error, "truncated or damaged recording");
                    run.value[code] = in.byte();
                }
            } else {
                if (in.left() < bytes) return fail(error, "truncated or damaged recording");
                if (bytes) std::memcpy(run.value.data(), in.p, bytes);
                in.p += bytes;
            }
            file.streams[s].push_back(std::move(run));
        }
    }
    if (!in.ok) return fail(error, "truncated or damaged recording");
    if (in.left() != 0) return fail(error, "unexpected data after the recording");
    if (out) *out = std::move(file);
    return true;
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

bool plat_demo_record(const char* path, const DemoSnapshotSizes& snapshot_sizes) {
    if (!path || snapshot_sizes.keyboard > MAX_KEYBOARD_BYTES) return false;
    // Create the file now, so a bad path is reported before the game starts.
    std::FILE* fp = std::fopen(path, "wb");
    if (!fp) return false;
    std::fclose(fp);
    reset_state();
    sizes = snapshot_sizes;
    record_path = path;
    mode = DemoMode::record;
    return true;
}

bool plat_demo_play(const char* path, bool timedemo, const DemoSnapshotSizes& snapshot_sizes, std::string* error) {
    std::ifstream in(path ? path : "", std::ios::binary);
    if (!in) return fail(error, "cannot open the recording");
    std::vector<UCHAR> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DemoFile file;
    if (!plat_demo_parse(bytes.data(), bytes.size(), snapshot_sizes, &file, error)) return false;
    reset_state();
    sizes = snapshot_sizes;
    demo = std::move(file);
    mode = timedemo ? DemoMode::timedemo : DemoMode::play;
    return true;
}

DemoMode plat_demo_mode() { return mode; }

bool plat_demo_finish() {
    const DemoMode was = mode;
    mode = DemoMode::off;
    if (was != DemoMode::record) return true;
    const std::vector<UCHAR> bytes = plat_demo_serialize(demo);
    std::FILE* fp = std::fopen(record_path.c_str(), "wb");
    if (!fp) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    return std::fclose(fp) == 0 && ok;
}

void plat_demo_set_end_handler(void (*handler)()) { end_handler = handler; }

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
    std::memcpy(snapshot, run->value.data(), bytes);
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
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(run->value[i]) << (8 * i);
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
