// The cost of showing a frame: the 8-bit front page converted through the palette into the
// window, against the plain byte work of a frame. Runs on the dummy video driver unless a
// display is given (DISPLAY set and SDL_VIDEODRIVER unset), in a 640 x 480 window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/display/display.h"
#include "engine/platform/test_support.h"

namespace {

void display_up() {
    static bool up = false;
    if (up) return;
    if (!std::getenv("DISPLAY") || std::getenv("SDL_VIDEODRIVER")) plat_test_headless();
    PlatformOptions options;
    options.windowed = true;
    plat_init(options);
    DD_Init(640, 480, 8);
    // Something other than a flat colour, so the conversion does real lookups.
    UCHAR* p = DD_Lock_Primary_Surface();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) p[y * primary_lpitch + x] = static_cast<UCHAR>(x ^ y);
    DD_Unlock_Primary_Surface();
    up = true;
}

void BM_PresentFrontPage(benchmark::State& state) {
    display_up();
    for (auto _ : state) plat_present_now();
}
BENCHMARK(BM_PresentFrontPage)->Unit(benchmark::kMicrosecond);

void BM_FlipAndPresent(benchmark::State& state) {
    display_up();
    for (auto _ : state) {
        DD_Flip();
        plat_present_now();
    }
}
BENCHMARK(BM_FlipAndPresent)->Unit(benchmark::kMicrosecond);

void BM_FillPage(benchmark::State& state) {
    display_up();
    for (auto _ : state) DD_Fill_Surface(lpddsback, static_cast<int>(state.iterations() & 0xFF));
}
BENCHMARK(BM_FillPage)->Unit(benchmark::kMicrosecond);

void BM_CopyPageFloor(benchmark::State& state) {
    std::vector<UCHAR> a(640 * 480, 1), b(640 * 480);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_CopyPageFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
