// The whole program, timed from outside: start-up to the first title frame, and timed
// replays of the regression demos (frames per second). Runs zorblets --headless.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/platform_demo.h"

extern char** environ;

namespace {

// Runs the game with args; its standard output is returned.
std::string run_game(const std::string& args) {
    const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + ZORBLETS_GAME +
                                " --headless " + args + " 2>/dev/null";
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

void BM_StartUpToTitle(benchmark::State& state) {
    const std::string demo = title_only_recording();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        run_game("--timedemo " + demo);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_StartUpToTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TimeDemo(benchmark::State& state, const char* name) {
    const std::string demo = std::string(ZORBLETS_SOURCE_DIR) + "/tests/demos/" + name + ".zdemo";
    double fps = 0;
    for (auto _ : state) {
        const std::string out = run_game("--timedemo " + demo);
        unsigned long frames = 0;
        double seconds = 0;
        std::sscanf(out.c_str(), "frames %lu seconds %lf fps %lf", &frames, &seconds, &fps);
        state.SetIterationTime(seconds);
    }
    state.counters["fps"] = fps;
}
BENCHMARK_CAPTURE(BM_TimeDemo, trainee, "trainee")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_TimeDemo, demo, "demo")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_TimeDemo, pro, "pro")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
