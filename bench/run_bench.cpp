// The whole program, timed from outside: start-up to the first title frame (headless, and
// windowed when a display is given), and timed replays of the regression demos, each held
// against as many floors of a frame (replay_floor.h) timed in the same run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/replay_floor.h"
#include "engine/platform/demo.h"
#include "engine/platform/record/format.h"

extern char** environ;

namespace {

// Runs the game with args, headless or in a window on the display given; its standard
// output is returned.
std::string run_game(const std::string& args, bool headless = true) {
    const std::string drivers = headless ? "SDL_VIDEODRIVER=dummy " : "env -u SDL_VIDEODRIVER ";
    const std::string command = drivers + "SDL_AUDIODRIVER=dummy " + ZORBLETS_GAME +
                                (headless ? " --headless " : " --windowed ") + args + " 2>/dev/null";
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, p)) out += line;
        pclose(p);
    }
    return out;
}

// A recording that ends at the title screen's first keyboard read: the run stops as soon as
// the first title frame is up.
std::string title_only_recording() {
    const std::string path = std::filesystem::temp_directory_path() / "zorblets-title-only.zdemo";
    DemoFile file;
    file.first_tick = 1;
    const std::vector<UCHAR> bytes = plat_demo_serialize(file);
    if (std::FILE* fp = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
        std::fclose(fp);
    }
    return path;
}

// Processor time of the finished children so far (user and system), in seconds.
double children_cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Wall time and processor time of the whole process up to the first title frame.
void start_up(benchmark::State& state, bool headless) {
    if (!headless && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    const std::string demo = title_only_recording();
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = children_cpu_seconds();
        const auto start = std::chrono::steady_clock::now();
        run_game("--timedemo " + demo, headless);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu += children_cpu_seconds() - cpu0;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}

void BM_StartUpToTitle(benchmark::State& state) { start_up(state, true); }
BENCHMARK(BM_StartUpToTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// In a window on the display given (DISPLAY, e.g. under Xvfb); the goal is 60 ms cpu_ms.
void BM_StartUpToTitleWindowed(benchmark::State& state) { start_up(state, false); }
BENCHMARK(BM_StartUpToTitleWindowed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A timed replay's own figure (frames, seconds) against as many floors timed right after
// it; goal: at most 2 x the floor.
void BM_TimeDemo(benchmark::State& state, const char* name) {
    if (!replay_floor::set_up()) {
        state.SkipWithError("no display for the floor");
        return;
    }
    const std::string demo = std::string(ZORBLETS_SOURCE_DIR) + "/tests/demos/" + name + ".zdemo";
    double fps = 0, replay_seconds = 0, floor_seconds = 0;
    for (auto _ : state) {
        const std::string out = run_game("--timedemo " + demo);
        unsigned long frames = 0;
        double seconds = 0;
        std::sscanf(out.c_str(), "frames %lu seconds %lf fps %lf", &frames, &seconds, &fps);
        const auto start = std::chrono::steady_clock::now();
        replay_floor::frames(frames);
        const double floor = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        replay_seconds += seconds;
        floor_seconds += floor;
    }
    state.counters["fps"] = fps;
    state.counters["floor_ms"] = floor_seconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["per_floor"] = floor_seconds > 0 ? replay_seconds / floor_seconds : 0;
}
BENCHMARK_CAPTURE(BM_TimeDemo, trainee, "trainee")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_TimeDemo, demo, "demo")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_TimeDemo, pro, "pro")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
