// The cost of showing a frame: the 8-bit front page converted through the palette into the
// window, against the plain byte work of a frame. Runs on the dummy video driver unless a
// display is given (DISPLAY set and SDL_VIDEODRIVER unset), in a window at the largest
// whole-number scale of 640 x 480 that fits the screen (bench/callgrind_present counts its
// instructions at each scale).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/display/display.h"
#include "engine/platform/core/start.h"
#include "engine/platform/device/device.h"
#include "engine/platform/shell/pump.h"
#include "engine/platform/testing/test_support.h"

namespace {

void display_up() {
    static bool up = false;
    if (up) return;
    if (!std::getenv("DISPLAY") || std::getenv("SDL_VIDEODRIVER")) plat_test_headless();
    PlatformOptions options;
    options.windowed = true;
    plat_init(options);
    DD_Init(640, 480, 8);
    // The test support's copy of each page shown is no part of a present.
    plat_set_present_observer(nullptr);
    // Something other than a flat colour, so the conversion does real lookups.
    UCHAR* p = DD_Lock_Primary_Surface();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) p[y * primary_lpitch + x] = static_cast<UCHAR>(x ^ y);
    DD_Unlock_Primary_Surface();
    // The back page differs from it in every row, for the presents that flip the two.
    UCHAR* b = DD_Lock_Back_Surface();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) b[y * back_lpitch + x] = static_cast<UCHAR>((x ^ y) + 1);
    DD_Unlock_Back_Surface();
    up = true;
}

// The floor of a present: the window's picture written once, a 32-bit copy of as many
// pixels as the present puts on the screen, 32 bytes at a time where the processor can.
// Never inlined: bench/callgrind_present picks out its calls by name.
#if defined(__x86_64__)
[[gnu::noinline, gnu::target("avx2")]] void present_floor_avx2(const Uint32* from, Uint32* to, size_t n) {
    size_t i = 0;
#pragma GCC unroll 4
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i)));
    for (; i < n; ++i) to[i] = from[i];
}
#endif
[[gnu::noinline]] void present_floor(const Uint32* from, Uint32* to, size_t n) {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) return present_floor_avx2(from, to, n);
#endif
    std::memcpy(to, from, n * 4);
}

// Each present against the same run's floor. What is shown each time is set by change():
// the whole page new (the other page flipped in), nothing, or a banner's rows.
template <typename Change>
void present_against_floor(benchmark::State& state, Change change) {
    display_up();
    int w = 640, h = 480;
    if (SDL_Window* window = SDL_GetWindowFromID(1)) SDL_GetWindowSize(window, &w, &h);
    const size_t k = static_cast<size_t>(std::max(1, std::min(w / 640, h / 480)));
    std::vector<Uint32> picture(640 * 480 * k * k, 0x123456), copy(picture.size());
    double present_seconds = 0, floor_seconds = 0;
    for (auto _ : state) {
        change();
        const auto t0 = std::chrono::steady_clock::now();
        plat_present_now();
        const auto t1 = std::chrono::steady_clock::now();
        present_floor(picture.data(), copy.data(), picture.size());
        benchmark::DoNotOptimize(copy.data());
        const auto t2 = std::chrono::steady_clock::now();
        present_seconds += std::chrono::duration<double>(t1 - t0).count();
        floor_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["scale"] = static_cast<double>(k);
    state.counters["floor_us"] = floor_seconds / static_cast<double>(state.iterations()) * 1e6;
    state.counters["per_floor"] = floor_seconds > 0 ? present_seconds / floor_seconds : 0;
}

// Every row new at every present: the two pages differ everywhere, and each present shows
// the other.
void BM_PresentFrontPage(benchmark::State& state) {
    present_against_floor(state, [] { DD_Flip(); });
}
BENCHMARK(BM_PresentFrontPage)->Unit(benchmark::kMicrosecond);

// The page as it was: nothing to convert or hand over.
void BM_PresentUnchanged(benchmark::State& state) {
    present_against_floor(state, [] {});
}
BENCHMARK(BM_PresentUnchanged)->Unit(benchmark::kMicrosecond);

// The paused screen: a banner redrawn in the next colour, the rest of the page as it was.
void BM_PresentBanner(benchmark::State& state) {
    static int colour = 0;
    present_against_floor(state, [] {
        Draw_Text_GDI("< <   G A M E   P A U S E D   > >", 220, 200, 64 + (colour++ & 15), lpddsprimary);
    });
}
BENCHMARK(BM_PresentBanner)->Unit(benchmark::kMicrosecond);

void BM_FlipAndPresent(benchmark::State& state) {
    display_up();
    for (auto _ : state) {
        DD_Flip();
        plat_present_now();
    }
}
BENCHMARK(BM_FlipAndPresent)->Unit(benchmark::kMicrosecond);

// The dissolve painted into the front page, shown at each display refresh while it runs
// when a display is given: held against the same run without one (the dummy driver), it
// tells what showing it costs the unpaced effect.
void BM_Dissolve(benchmark::State& state) {
    display_up();
    for (auto _ : state) {
        UCHAR* p = DD_Lock_Primary_Surface();
        Screen_Transitions(TRANSITION_DISSOLVE, p, primary_lpitch);
        DD_Unlock_Primary_Surface();
    }
}
BENCHMARK(BM_Dissolve)->Unit(benchmark::kMillisecond);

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
