// The real program against damaged data files and recordings: each case builds a data
// folder beside a copy of the executable (or a recording) with one file damaged, runs the
// game headless, and checks the message and the exit code. Nothing may crash, hang or be
// played with a file that was refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/util/bytes.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void put16(Bytes& b, std::uint32_t v) { append_le16(b, v); }
void put32(Bytes& b, std::uint32_t v) { append_le32(b, v); }

// An uncompressed BMP of the given size and depth, rows unpadded (widths used are multiples of 4).
Bytes bmp(int width, int height, int bits) {
    const std::uint32_t palette = bits == 8 ? 1024 : 0;
    const std::uint32_t pixels = static_cast<std::uint32_t>(width * height * (bits / 8));
    Bytes b = {'B', 'M'};
    put32(b, 54 + palette + pixels);
    put32(b, 0);
    put32(b, 54 + palette);
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(width));
    put32(b, static_cast<std::uint32_t>(height));
    put16(b, 1);
    put16(b, static_cast<std::uint32_t>(bits));
    put32(b, 0);
    put32(b, pixels);
    for (int i = 0; i < 4; ++i) put32(b, 0);
    b.resize(b.size() + palette + pixels, 0x11);
    return b;
}

// The program's run: its exit code (128 + signal when killed), what it printed, and whether
// it had to be stopped.
struct GameRun {
    int exit_code = -1;
    std::string out, err;
    bool timed_out = false;
};

// A condition a test waits for while the game runs (a file appears, a message is printed).
using Ready = std::function<bool()>;

// How long a run may take before it counts as hung: generous, for a loaded machine and the
// sanitizer build. Nothing waits for it unless the game hangs.
constexpr auto HUNG_AFTER = std::chrono::seconds(120);

// Where the game's standard output goes: a file the test reads, a full device, or nowhere
// (closed).
enum class Output { file, full, closed };

// How a run is started and stopped: once ready() holds (when given) it is sent the signal.
struct Launch {
    Ready ready;
    int signal = 0;
    Output output = Output::file;
    rlim_t file_size_limit = RLIM_INFINITY;  // as prlimit --fsize sets it
};

// Starts game with args in cwd, headless drivers, as launch says; its process.
pid_t start(const fs::path& game, const std::vector<std::string>& args, const fs::path& cwd, const Launch& launch) {
    const Output output = launch.output;
    const fs::path out_file = cwd / "stdout.txt", err_file = cwd / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(120);
        const int out =
            open(output == Output::full ? "/dev/full" : out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (output == Output::closed) close(1);
        const rlimit fsize{launch.file_size_limit, launch.file_size_limit};
        if (launch.file_size_limit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &fsize) != 0) _exit(122);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv{const_cast<char*>(game.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(game.c_str(), argv.data());
        _exit(121);
    }
    return pid;
}

// Runs game with args in cwd, headless drivers, as launch says; anything still running after
// HUNG_AFTER is killed and marked timed out.
GameRun run(const fs::path& game, const std::vector<std::string>& args, const fs::path& cwd, const Launch& launch) {
    const fs::path out_file = cwd / "stdout.txt", err_file = cwd / "stderr.txt";
    const pid_t pid = start(game, args, cwd, launch);
    GameRun result;
    const auto start = std::chrono::steady_clock::now();
    bool signalled = false;
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (launch.signal && !signalled && (!launch.ready || launch.ready())) {
            kill(pid, launch.signal);
            signalled = true;
        }
        if (std::chrono::steady_clock::now() - start >= HUNG_AFTER) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const Bytes out = read_bytes(out_file), err = read_bytes(err_file);
    result.out.assign(out.begin(), out.end());
    result.err.assign(err.begin(), err.end());
    return result;
}

// Conditions to wait for.
Ready appears(const fs::path& path) {
    return [path] {
        std::error_code ignored;
        return fs::exists(path, ignored);
    };
}
// Waits until ready() holds, at most HUNG_AFTER; whether it held.
bool wait_for(const Ready& ready) {
    const auto start = std::chrono::steady_clock::now();
    while (!ready()) {
        if (std::chrono::steady_clock::now() - start >= HUNG_AFTER) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
Ready says(const fs::path& file, const std::string& text) {
    return [file, text] {
        const Bytes b = read_bytes(file);
        return std::string(b.begin(), b.end()).find(text) != std::string::npos;
    };
}

// A scratch folder: the executable in bin/ with every generated data file in bin/data/, and
// an empty folder to run in, so that bin/data/ is the one the game takes.
class Scratch {
public:
    explicit Scratch(const std::string& name) {
        root_ = fs::temp_directory_path() / ("zorblets-cli-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin" / "data");
        fs::create_directories(root_ / "run");
        std::error_code linked;
        fs::create_hard_link(ZORBLETS_GAME, game(), linked);
        if (linked) fs::copy_file(ZORBLETS_GAME, game());
        for (const auto& entry : fs::directory_iterator(ZORBLETS_DATA_DIR))
            fs::copy_file(entry.path(), data() / entry.path().filename());
    }
    ~Scratch() { fs::remove_all(root_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    fs::path game() const { return root_ / "bin" / "zorblets"; }
    fs::path data() const { return root_ / "bin" / "data"; }
    fs::path dir() const { return root_ / "run"; }
    GameRun play(const std::vector<std::string>& args, const Launch& launch = {}) const {
        return run(game(), args, dir(), launch);
    }
    // A game left running, in a folder of its own under the scratch folder.
    pid_t start_in(const fs::path& cwd, const std::vector<std::string>& args) const {
        return start(game(), args, cwd, {});
    }

private:
    fs::path root_;
};

// ---------------------------------------------------------------------------------------
// Recordings, built by hand.

Bytes recording_header(std::uint32_t version) {
    Bytes b = {'Z', 'O', 'R', 'B', 'D', 'E', 'M', 'O'};
    put32(b, version);
    put32(b, 4321);  // first tick
    return b;
}

void put_varint(Bytes& b, std::uint32_t v) {
    while (v >= 0x80) {
        b.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    b.push_back(static_cast<std::uint8_t>(v));
}

// One run: count, result 1, then the value as stored (a keyboard run's held-key count first).
void put_run(Bytes& b, std::uint32_t count, const Bytes& value, bool keyboard) {
    put_varint(b, count);
    b.push_back(1);
    if (keyboard) put32(b, static_cast<std::uint32_t>(value.size() / 2));
    b.insert(b.end(), value.begin(), value.end());
}

Bytes le32s(std::initializer_list<std::int32_t> values, std::size_t size) {
    Bytes b;
    for (std::int32_t v : values) put32(b, static_cast<std::uint32_t>(v));
    b.resize(size, 0);
    return b;
}

// A game chosen at the title screen ("1"), then count reads of every device with the mouse
// and joystick at the given extremes.
Bytes extreme_input_recording(std::int32_t mouse, std::int32_t joystick, std::uint32_t count) {
    Bytes b = recording_header(2);
    put32(b, 2);
    put_run(b, 1, {0x02, 0x80}, true);
    put_run(b, count, {}, true);
    put32(b, 1);
    put_run(b, count, le32s({mouse, mouse, mouse}, 16), false);
    put32(b, 1);
    put_run(b, count, le32s({joystick, joystick, joystick, joystick, joystick, joystick}, 80), false);
    put32(b, 1);
    put_run(b, count * 4, le32s({1000000}, 8), false);
    return b;
}

// Every stream one run of the largest count: more reads than any segment may hold.
Bytes endless_recording() {
    Bytes b = recording_header(2);
    put32(b, 1);
    put_run(b, 0xFFFFFFFFu, {}, true);
    put32(b, 1);
    put_run(b, 0xFFFFFFFFu, Bytes(16, 0), false);
    put32(b, 1);
    put_run(b, 0xFFFFFFFFu, Bytes(80, 0), false);
    put32(b, 1);
    put_run(b, 0xFFFFFFFFu, Bytes(8, 0), false);
    return b;
}

fs::path demo_path(const char* name) { return fs::path(ZORBLETS_SOURCE_DIR) / "tests" / "demos" / name; }

// ---------------------------------------------------------------------------------------
// Damaged data files: each case changes one file of an otherwise whole data folder.

struct DataCase {
    const char* name;
    const char* file;
    std::function<void(const fs::path&)> damage;  // given the file's path
    const char* message;                          // a part of what the program must say
};

void replace_with(const fs::path& path, const Bytes& bytes) { write_bytes(path, bytes); }
void patch(const fs::path& path, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    Bytes b = read_bytes(path);
    std::size_t i = at;
    for (std::uint8_t v : bytes) b.at(i++) = v;
    write_bytes(path, b);
}

const DataCase data_cases[] = {
    {"backdrop_24_bit", "backdrop.bmp", [](const fs::path& p) { replace_with(p, bmp(640, 480, 24)); },
     "backdrop.bmp\": not an 8-bit (256-colour) picture"},
    {"backdrop_too_small", "backdrop.bmp", [](const fs::path& p) { replace_with(p, bmp(320, 200, 8)); },
     "a picture of 320 x 200 pixels; the backdrop must be 640 x 480"},
    {"backdrop_truncated", "backdrop.bmp",
     [](const fs::path& p) {
         Bytes b = read_bytes(p);
         b.resize(5000);
         replace_with(p, b);
     },
     "backdrop.bmp\": a damaged or unsupported BMP picture"},
    {"backdrop_not_a_picture", "backdrop.bmp", [](const fs::path& p) { replace_with(p, Bytes(700, 'x')); },
     "backdrop.bmp\": not a BMP picture"},
    {"backdrop_bytes_after_pixels", "backdrop.bmp",
     [](const fs::path& p) {
         Bytes b = read_bytes(p);
         b.resize(b.size() + 640, 0x22);
         for (int i = 0; i < 4; ++i) b[2 + i] = static_cast<std::uint8_t>(b.size() >> (8 * i));
         replace_with(p, b);
     },
     "backdrop.bmp\": its header does not describe the file: its pixels, from byte 1078, end at byte 308278 of "
     "308918"},
    {"backdrop_wrong_size", "backdrop.bmp",
     [](const fs::path& p) {
         patch(p, 2, {0x39, 0x30, 0, 0});
     },
     "backdrop.bmp\": its header does not describe the file: it gives the file's size as 12345 bytes, not 308278"},
    {"backdrop_empty", "backdrop.bmp", [](const fs::path& p) { replace_with(p, {}); },
     "cannot read data file \"backdrop.bmp\": empty; looked in "},
    {"spider_missing", "spider.bmp", [](const fs::path& p) { fs::remove(p); },
     "cannot read data file \"spider.bmp\": No such file or directory; looked in "},
    {"spider_a_device", "spider.bmp",
     [](const fs::path& p) {
         fs::remove(p);
         fs::create_symlink("/dev/zero", p);
     },
     "cannot read data file \"spider.bmp\": not a regular file; looked in "},
    {"spider_sheet_too_small", "spider.bmp", [](const fs::path& p) { replace_with(p, bmp(64, 40, 8)); },
     "spider.bmp\": a sprite sheet of 64 x 40 pixels, too small for its frames (at least 231 x 99 needed)"},
    {"base_fire_compressed", "base_fire.bmp", [](const fs::path& p) { patch(p, 30, {1}); },
     "base_fire.bmp\": a damaged or unsupported BMP picture"},
    {"spider_fire_a_directory", "spider_fire.bmp",
     [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
     },
     "cannot read data file \"spider_fire.bmp\": a directory, not a file; looked in "},
    {"base_hit_a_named_pipe", "base_hit.voc",
     [](const fs::path& p) {
         fs::remove(p);
         mkfifo(p.c_str(), 0644);
     },
     "cannot read data file \"base_hit.voc\": not a regular file; looked in "},
    {"extra_life_foreign", "extra_life.voc", [](const fs::path& p) { patch(p, 0, {'X'}); },
     "extra_life.voc\": not a Creative Voice File"},
    {"spider_hit_packed", "spider_hit.voc", [](const fs::path& p) { patch(p, 26, {2}); },
     "spider_hit.voc\": its first block is not 8-bit unpacked sound data"},
    {"spider_start_block_past_end", "spider_start.voc",
     [](const fs::path& p) {
         patch(p, 27, {0xFF, 0xFF, 0x7F});
     },
     "spider_start.voc\": its first sound block is truncated or damaged"},
    {"base_fire_rate_too_high", "base_fire.voc", [](const fs::path& p) { patch(p, 30, {250}); },
     "base_fire.voc\": its sample rate is too high to play"},
    {"spider_launch_one_sample", "spider_launch.voc",
     [](const fs::path& p) {
         patch(p, 27, {3, 0, 0});
     },
     "spider_launch.voc\": holds too few samples to play"},
    {"spider_fire_short", "spider_fire.voc", [](const fs::path& p) { replace_with(p, Bytes(12, 0x1A)); },
     "spider_fire.voc\": too short to be a sound file"},
};

class DamagedData : public ::testing::TestWithParam<DataCase> {};

TEST_P(DamagedData, StopsBeforeTheDisplayNamingTheFileAndTheFault) {
    const DataCase& c = GetParam();
    Scratch scratch(c.name);
    c.damage(scratch.data() / c.file);
    // A replay that would end at once: a folder that passed would exit 0 with its figures.
    const GameRun r = scratch.play({"--headless", "--timedemo", demo_path("demo.zdemo").string()});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("frames"), std::string::npos) << "the game ran: " << r.out;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedData, ::testing::ValuesIn(data_cases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(WholeData, PlaysTheRegressionDemo) {
    Scratch scratch("whole");
    const GameRun r = scratch.play({"--headless", "--timedemo", demo_path("demo.zdemo").string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("frames 1527 "), std::string::npos) << r.out;
}

// A timed replay's figures that cannot be written: an error with the reason, not success.
TEST(WholeData, AResultLineThatCannotBeWrittenIsAnError) {
    Scratch scratch("result");
    const struct {
        Output output;
        const char* reason;
    } rows[] = {{Output::full, "No space left on device"}, {Output::closed, "Bad file descriptor"}};
    for (const auto& row : rows) {
        const GameRun r =
            scratch.play({"--headless", "--timedemo", demo_path("demo.zdemo").string()}, {.output = row.output});
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find(std::string("cannot write the replay's figures: ") + row.reason), std::string::npos)
            << r.err;
    }
}

// ---------------------------------------------------------------------------------------
// Recordings that cannot be replayed.

struct RecordingCase {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;  // builds the fixture, gives its path
    const char* message;
};

fs::path file_of(const fs::path& dir, const Bytes& bytes) {
    write_bytes(dir / "case.zdemo", bytes);
    return dir / "case.zdemo";
}

const RecordingCase recording_cases[] = {
    {"missing", [](const fs::path& d) { return d / "nothing.zdemo"; }, "No such file or directory"},
    {"directory", [](const fs::path& d) { return d; }, "a directory, not a file"},
    {"named_pipe",
     [](const fs::path& d) {
         mkfifo((d / "pipe").c_str(), 0644);
         return d / "pipe";
     },
     "not a regular file"},
    {"system_file_without_size", [](const fs::path&) { return fs::path("/proc/self/mem"); },
     "too short to be a recording"},
    {"short",
     [](const fs::path& d) {
         return file_of(d, {'Z', 'O', 'R', 'B', 'D'});
     },
     "too short to be a recording"},
    {"foreign", [](const fs::path& d) { return file_of(d, Bytes(4096, 'Q')); }, "not a Rogue Zorblets recording"},
    {"older_format", [](const fs::path& d) { return file_of(d, recording_header(1)); },
     "a recording in an older format"},
    {"unknown_version", [](const fs::path& d) { return file_of(d, recording_header(7)); },
     "a recording of an unknown version"},
    {"polls_further_apart_than_recorded",
     [](const fs::path& d) {
         Bytes b = recording_header(3);
         put32(b, 2500000);  // microseconds between two polls
         return file_of(d, b);
     },
     "a recording whose keyboard polls are further apart than any recorder keeps them"},
    {"spacing_cut_short",
     [](const fs::path& d) {
         Bytes b = recording_header(3);
         b.push_back(0x10);
         return file_of(d, b);
     },
     "too short to be a recording"},
    {"truncated",
     [](const fs::path& d) {
         Bytes b = read_bytes(demo_path("demo.zdemo"));
         b.resize(b.size() - 7);
         return file_of(d, b);
     },
     "truncated or damaged recording"},
    {"held_keys_out_of_order",
     [](const fs::path& d) {
         Bytes b = recording_header(2);
         put32(b, 1);
         put_run(b, 3, {0x20, 0x80, 0x10, 0x80}, true);
         for (int s = 0; s < 3; ++s) put32(b, 0);
         return file_of(d, b);
     },
     "truncated or damaged recording"},
    {"endless_runs", [](const fs::path& d) { return file_of(d, endless_recording()); },
     "a segment holds more reads than a recording can"},
    {"idle_runs_of_millions",
     [](const fs::path& d) {
         // At the title, no key and a calendar that stands still, for 2^27 reads: more in
         // each segment than a game makes between two writes.
         Bytes b = recording_header(2);
         for (int segment = 0; segment < 32; ++segment) {
             put32(b, 1);
             put_run(b, 1u << 22, {}, true);
             put32(b, 0);
             put32(b, 0);
             put32(b, 1);
             put_run(b, 1u << 22, le32s({1000000}, 8), false);
         }
         return file_of(d, b);
     },
     "a segment holds more reads than a recording can"},
    {"too_large",
     [](const fs::path& d) {
         // Sparse: the size alone must refuse it, before anything is read.
         const fs::path p = file_of(d, recording_header(2));
         fs::resize_file(p, 1L << 30);
         return p;
     },
     "too large (1073741824 bytes"},
};

class BadRecording : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(BadRecording, IsRefusedWithItsReason) {
    const RecordingCase& c = GetParam();
    Scratch scratch(std::string("rec_") + c.name);
    const fs::path path = c.make(scratch.dir());
    const GameRun r = scratch.play({"--headless", "--timedemo", path.string()});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("cannot replay " + path.string() + ": " + c.message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Files, BadRecording, ::testing::ValuesIn(recording_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// Mouse and joystick at the ends of their range for hundreds of frames: the cannon stays in
// its strip and the replay ends normally (under the sanitizers, without undefined behaviour).
TEST(ExtremeInput, ReplaysToItsEnd) {
    Scratch scratch("extreme");
    for (const std::int32_t v : {INT_MAX, INT_MIN}) {
        const fs::path path = file_of(scratch.dir(), extreme_input_recording(v, ~v, 600));
        const GameRun r = scratch.play({"--headless", "--timedemo", path.string()});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.out.find("wave 1 "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("frames 0 "), std::string::npos) << r.out;
    }
}

// A calendar that leaps from one end of its range to the other at the title screen: the
// countdown neither overflows nor starts the self-playing demo.
TEST(ExtremeInput, CalendarLeapsAtTheTitle) {
    Scratch scratch("calendar");
    Bytes b = recording_header(2);
    put32(b, 1);
    put_run(b, 40, {}, true);
    put32(b, 0);
    put32(b, 0);
    put32(b, 2);
    Bytes low(8, 0), high(8, 0xFF);
    low[7] = 0x80;
    high[7] = 0x7F;
    put_run(b, 1, low, false);
    put_run(b, 40, high, false);
    const fs::path path = file_of(scratch.dir(), b);
    const GameRun r = scratch.play({"--headless", "--timedemo", path.string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("frames 0 "), std::string::npos) << r.out;
}

// ---------------------------------------------------------------------------------------
// Recording: cut short, kept safe, and failing writes.

// Files in dir other than the run's own output and those named.
std::vector<fs::path> other_files(const fs::path& dir, const std::vector<std::string>& known) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != "stdout.txt" && name != "stderr.txt" && std::find(known.begin(), known.end(), name) == known.end())
            found.push_back(e.path());
    }
    return found;
}

// A recording game, stopped by each signal once its file holds its first write: the file
// replays.
TEST(InterruptedRecording, LeavesAPlayableFile) {
    Scratch scratch("interrupted");
    for (const int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGKILL}) {
        const fs::path path = scratch.dir() / ("cut" + std::to_string(sig) + ".zdemo");
        const GameRun rec = scratch.play({"--headless", "--record", path.string()}, {appears(path), sig});
        EXPECT_FALSE(rec.timed_out);
        EXPECT_EQ(rec.exit_code, sig == SIGKILL ? 128 + SIGKILL : 0) << rec.err;
        const GameRun replay = scratch.play({"--headless", "--timedemo", path.string()});
        EXPECT_EQ(replay.exit_code, 0) << "signal " << sig << ": " << replay.err;
        EXPECT_NE(replay.out.find("frames "), std::string::npos);
        // Nothing is left beside it.
        for (const fs::path& other : other_files(scratch.dir(), {}))
            EXPECT_EQ(other.extension(), ".zdemo") << "signal " << sig << ": " << other;
    }
}

// A game killed before its first write leaves an earlier recording at its path as it was:
// killed as soon as its new file appears beside the earlier one, the path holds either the
// earlier file or, if the new one already replaced it, a recording that replays.
TEST(InterruptedRecording, KeepsTheEarlierFileUntilTheFirstWrite) {
    Scratch scratch("earlier");
    const fs::path path = scratch.dir() / "kept.zdemo";
    const Bytes earlier = read_bytes(demo_path("demo.zdemo"));
    write_bytes(path, earlier);
    const Ready new_file = [&] { return !other_files(scratch.dir(), {"kept.zdemo"}).empty(); };
    const GameRun rec = scratch.play({"--headless", "--record", path.string()}, {new_file, SIGKILL});
    EXPECT_EQ(rec.exit_code, 128 + SIGKILL);
    if (read_bytes(path) != earlier) {
        const GameRun replay = scratch.play({"--headless", "--timedemo", path.string()});
        EXPECT_EQ(replay.exit_code, 0) << replay.err;
    }
}

// Killed at each of these moments, found by watching its folder, a recording game leaves
// one file, under its own name or its temporary one, and that file replays.
TEST(InterruptedRecording, AKillAtAnyMomentLeavesAFileThatReplays) {
    Scratch scratch("moments");
    const fs::path path = scratch.dir() / "cut.zdemo";
    const auto any_file = [&] { return !other_files(scratch.dir(), {}).empty(); };
    std::uintmax_t first_size = 0;
    const auto grown = [&] {
        std::error_code none;
        const std::uintmax_t size = fs::file_size(path, none);
        if (none) return false;
        if (first_size == 0) first_size = size;
        return size > first_size;
    };
    const struct {
        const char* moment;
        Ready ready;
    } moments[] = {{"its file appears", any_file}, {"it takes its name", appears(path)}, {"its next write", grown}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.moment);
        const GameRun rec = scratch.play({"--headless", "--record", path.string()}, {m.ready, SIGKILL});
        EXPECT_EQ(rec.exit_code, 128 + SIGKILL) << rec.err;
        const std::vector<fs::path> left = other_files(scratch.dir(), {});
        ASSERT_EQ(left.size(), 1u);
        const GameRun replay = scratch.play({"--headless", "--timedemo", left[0].string()});
        EXPECT_EQ(replay.exit_code, 0) << left[0] << ": " << replay.err;
        EXPECT_NE(replay.out.find("frames "), std::string::npos);
        fs::remove(left[0]);
    }
}

// A temporary file whose game is gone is removed by the next recording to the same path;
// one whose game still lives (here stopped) is left alone.
TEST(InterruptedRecording, TheNextRecordingRemovesAStaleTemporaryFileNeverALiveOne) {
    Scratch scratch("stale");
    const fs::path path = scratch.dir() / "shared.zdemo";
    const fs::path first_dir = scratch.dir() / "first";
    fs::create_directory(first_dir);
    const pid_t first = scratch.start_in(first_dir, {"--headless", "--record", path.string()});
    std::vector<fs::path> temporary;
    ASSERT_TRUE(wait_for([&] { return !(temporary = other_files(scratch.dir(), {"first"})).empty(); }));
    kill(first, SIGSTOP);
    const fs::path live = temporary[0];
    if (fs::exists(path)) {
        // Too late: the first game's file has taken its name already.
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
        GTEST_SKIP() << "the temporary file was renamed before the game could be stopped";
    }
    // A second game, while the first lives: the first one's file stays.
    const GameRun second = scratch.play({"--headless", "--record", path.string()}, {appears(path), SIGTERM});
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_TRUE(fs::exists(live)) << live;
    // The first game gone, a third removes its file before making its own.
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    const auto own_file = [&] {
        for (const fs::path& p : other_files(scratch.dir(), {"first", "shared.zdemo"}))
            if (p != live) return true;
        return false;
    };
    const GameRun third = scratch.play({"--headless", "--record", path.string()}, {own_file, SIGTERM});
    EXPECT_EQ(third.exit_code, 0) << third.err;
    EXPECT_FALSE(fs::exists(live)) << live;
}

// The longest name a folder takes is a name a recording can have: the temporary file's
// name is short whatever the recording's.
TEST(Recording, TakesTheLongestFileName) {
    Scratch scratch("long_name");
    const fs::path path = scratch.dir() / (std::string(244, 'r') + ".zdemo");
    const GameRun rec = scratch.play({"--headless", "--record", path.string()}, {appears(path), SIGTERM});
    EXPECT_EQ(rec.exit_code, 0) << rec.err;
    const GameRun replay = scratch.play({"--headless", "--timedemo", path.string()});
    EXPECT_EQ(replay.exit_code, 0) << replay.err;
}

// A file-size limit reached mid-write: reported as a failed write, the game goes on, and
// the file keeps its whole segments and replays.
TEST(FailingRecording, AFileSizeLimitKeepsTheWholeSegments) {
    Scratch scratch("fsize");
    const fs::path path = scratch.dir() / "limited.zdemo";
    const std::string message = "cannot write the recording " + path.string() + ": File too large; the game goes on";
    const GameRun r = scratch.play({"--headless", "--record", path.string()},
                                   {says(scratch.dir() / "stderr.txt", message), SIGTERM, Output::file, 400});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    ASSERT_TRUE(fs::exists(path));
    EXPECT_LE(fs::file_size(path), 400u);
    const GameRun replay = scratch.play({"--headless", "--timedemo", path.string()});
    EXPECT_EQ(replay.exit_code, 0) << replay.err;
}

// A full device: the failure is told at the first write, with the system's reason; the game
// goes on, and ends (here by SIGTERM) with exit 1.
TEST(FailingRecording, IsReportedAtOnceAndTheGameGoesOn) {
    Scratch scratch("full");
    const std::string message = "cannot write the recording /dev/full: No space left on device; the game goes on";
    const GameRun r =
        scratch.play({"--headless", "--record", "/dev/full"}, {says(scratch.dir() / "stderr.txt", message), SIGTERM});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
}

// A recording that cannot be made is refused before the game starts, with the system's
// reason, whatever the reason: the player learns at once that there will be none.
TEST(FailingRecording, RefusesAtStartARecordingItCannotMake) {
    Scratch scratch("nodir");
    const fs::path locked = scratch.dir() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    std::string deep = scratch.dir().string();
    while (deep.size() < 6000) deep += "/d";
    const struct {
        std::string path, reason;
        bool as_root;  // whether the row holds for root too, whom permissions do not stop
    } rows[] = {
        {(scratch.dir() / "no" / "such" / "x.zdemo").string(), "No such file or directory", true},
        {scratch.dir().string(), "a directory, not a file", true},
        {(scratch.dir() / (std::string(5000, 'r') + ".zdemo")).string(), "File name too long", true},
        {(scratch.dir() / std::string(100000, 'r')).string(), "File name too long", true},
        {deep + "/x.zdemo", "File name too long", true},
        {(locked / "x.zdemo").string(), "Permission denied", false},
    };
    for (const auto& row : rows) {
        if (!row.as_root && geteuid() == 0) continue;
        const GameRun r = scratch.play({"--headless", "--record", row.path});
        EXPECT_FALSE(r.timed_out) << row.reason;
        EXPECT_EQ(r.exit_code, 1) << row.reason;
        EXPECT_NE(r.err.find("cannot record into " + row.path + ": " + row.reason), std::string::npos)
            << row.reason << ": " << r.err.substr(0, 300);
    }
    fs::permissions(locked, fs::perms::owner_all);
}

// Two games recording to one path: the later one's file takes the path, and the earlier
// game, whose writes would now go to a file in no folder, says so and ends with an error.
TEST(FailingRecording, AGameWhoseRecordingIsReplacedSaysSo) {
    Scratch scratch("replaced");
    const fs::path path = scratch.dir() / "shared.zdemo";
    const fs::path first_dir = scratch.dir() / "first";
    fs::create_directory(first_dir);
    const pid_t first = scratch.start_in(first_dir, {"--headless", "--record", path.string()});
    ASSERT_TRUE(wait_for(appears(path)));
    struct stat first_file {};
    ASSERT_EQ(stat(path.c_str(), &first_file), 0);
    const auto replaced = [&] {
        struct stat now {};
        return stat(path.c_str(), &now) == 0 && now.st_ino != first_file.st_ino;
    };
    const GameRun second = scratch.play({"--headless", "--record", path.string()}, {replaced, SIGTERM});
    EXPECT_EQ(second.exit_code, 0) << second.err;
    const std::string message =
        "cannot write the recording " + path.string() + ": it was removed, or another file replaced it";
    EXPECT_TRUE(wait_for(says(first_dir / "stderr.txt", message)));
    kill(first, SIGTERM);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const GameRun replay = scratch.play({"--headless", "--timedemo", path.string()});
    EXPECT_EQ(replay.exit_code, 0) << replay.err;
}

// Without --headless, and with only a driver that shows nothing, the game says so instead of
// running unseen.
TEST(NoDisplay, IsRefusedWithTheWayToRunHeadless) {
    Scratch scratch("nodisplay");
    const GameRun r = scratch.play({"--nosound"});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.err.find("no display to show the game on"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("run with --headless"), std::string::npos) << r.err;
}

// A start that fails (no display, a data folder that does not exist, an option mistake)
// leaves the player's settings byte for byte as they were, and makes none where there were
// none.
TEST(FailedStart, LeavesTheSettingsAsTheyWere) {
    Scratch scratch("failed_start");
    const fs::path data_home = scratch.dir() / "data_home";
    const fs::path settings = data_home / "rogue-zorblets" / "settings.txt";
    fs::create_directories(settings.parent_path());
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string saved_value = saved ? saved : "";
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    const std::string mine = "# mine\nvolume 40\nkey_continue V\nkey_left Nowhere\ncolour red";
    const std::vector<std::string> starts[] = {
        {"--nosound"}, {"--nosound", "--data", "/no/such/folder"}, {"--windowd"}};
    for (const bool had_file : {true, false}) {
        for (const auto& args : starts) {
            fs::remove(settings);
            if (had_file) std::ofstream(settings, std::ios::binary) << mine;
            const GameRun r = scratch.play(args);
            EXPECT_NE(r.exit_code, 0) << args.back();
            EXPECT_EQ(fs::exists(settings), had_file) << args.back();
            if (had_file) {
                const Bytes b = read_bytes(settings);
                EXPECT_EQ(std::string(b.begin(), b.end()), mine) << args.back();
            }
        }
    }
    if (saved) {
        setenv("XDG_DATA_HOME", saved_value.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
