// The mixer's cost: one second of output with 42 voices playing (every sound the game
// loads), rendered in device-sized buffers of 512 frames.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/testing/test_support.h"
#include "engine/sound/sound.h"

namespace {

constexpr int RATE = 44100;
constexpr int VOICES = 42;
constexpr int BUFFER_FRAMES = 512;

// A second of a decaying tone at 11025 samples per second, as an unsigned 8-bit .voc file.
std::string write_tone() {
    std::vector<unsigned char> b(26, 0);
    const char sig[] = "Creative Voice File\x1a";
    for (int i = 0; i < 20; ++i) b[i] = static_cast<unsigned char>(sig[i]);
    b[20] = 26;
    const int n = 11025;
    // The block length counts the rate and codec bytes as well as the samples: 11027, stored low
    // byte first as 19, 43, 0.
    const int length = n + 2;
    b.insert(b.end(), {1, static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                       static_cast<unsigned char>(length >> 16), 165, 0});
    for (int i = 0; i < n; ++i) {
        const double v = std::sin(i * 0.07) * std::exp(-i / 4000.0);
        // Silence is 128 and the swing at most 100, so samples stay within 28 to 228 and never
        // wrap the byte.
        b.push_back(static_cast<unsigned char>(128 + std::lround(100 * v)));
    }
    b.push_back(0);
    const std::string path = "/tmp/zorblets_mix_bench_" + std::to_string(getpid()) + ".voc";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    return path;
}

// The offline output is chosen before DSound_Init, and setup stays outside the timed loop. The
// library may call this several times while settling on an iteration count, so each call pairs its
// own init and shutdown.
void BM_MixOneSecond42Voices(benchmark::State& state) {
    plat_test_headless();
    plat_test_sound_offline(RATE);
    if (DSound_Init() != 1) {
        state.SkipWithError("no sound device");
        return;
    }
    const std::string path = write_tone();
    const int master = Load_VOC(path.c_str());
    std::remove(path.c_str());
    // Starts at 1 because the master is itself a voice; the loop below relies on ids 0 to 41.
    for (int i = 1; i < VOICES; ++i) Replicate_Sound(master);
    for (int id = 0; id < VOICES; ++id) {
        // Spreads the voices over -1000 to 1000: id 5 gets 850, id 6 wraps round to -790.
        Set_Sound_Pan(id, (id * 37 % 201) * 10 - 1000);
        Set_Sound_Freq(id, 8000 + id * 331);  // resampled, never a whole ratio
        Set_Sound_Volume(id, 60 + id % 40);
        // Looping keeps all the voices sounding however many seconds are mixed.
        Play_Sound(id, DSBPLAY_LOOPING, 0, 0, 0);
    }
    std::vector<int16_t> out(2 * BUFFER_FRAMES);
    for (auto _ : state) {
        // 44100 is not a multiple of 512: 86 full buffers, then one of 68 frames.
        for (int done = 0; done < RATE; done += BUFFER_FRAMES) {
            plat_audio_mix(out.data(), std::min(BUFFER_FRAMES, RATE - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["voices"] = VOICES;
    DSound_Shutdown();
}
BENCHMARK(BM_MixOneSecond42Voices)->Unit(benchmark::kMillisecond);

}  // namespace
