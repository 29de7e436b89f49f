// Load_WAV on arbitrary bytes: it never reads past the file's data, and whatever it accepts
// can be played and mixed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/test_support.h"
#include "engine/sound/sound.h"

namespace {

std::string input_path() {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/zorblets_wav_fuzz_" + std::to_string(getpid()) + ".wav";
}

bool write_input(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = input_path();
    static const bool up = [] {
        std::atexit([] { std::remove(path.c_str()); });  // leave no input file behind
        plat_test_headless();
        plat_test_sound_offline(44100);
        return DSound_Init() == 1;
    }();
    if (!up || !write_input(path, data, size)) return 0;
    DSound_Init();  // an empty table for every input
    const int id = Load_WAV(path.c_str(), DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY);
    if (id >= 0) {
        Play_Sound(id, 0, 0, 0, 0);
        Set_Sound_Freq(id, 100000);
        int16_t out[2 * 256];
        plat_audio_mix(out, 256);
    }
    return 0;
}
