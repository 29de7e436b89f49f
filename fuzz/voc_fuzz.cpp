// Load_VOC on arbitrary bytes: it never reads past the file's data, and whatever it accepts
// can be played and mixed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/test_support.h"
#include "engine/sound/sound.h"
#include "fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool up = [] {
        plat_test_headless();
        plat_test_sound_offline(44100);
        return DSound_Init() == 1;
    }();
    if (!up) return 0;
    const FuzzInputFile input("input.voc", data, size);
    const char* path = input.path();
    if (!path) return 0;
    DSound_Init();  // an empty table for every input
    const int id = Load_VOC(path);
    if (id >= 0) {
        Play_Sound(id, 0, 0, 0, 0);
        Set_Sound_Freq(id, 100000);
        int16_t out[2 * 256];
        plat_audio_mix(out, 256);
    }
    return 0;
}
