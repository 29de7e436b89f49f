// What the sound loaders' targets share: the loader on a file of the input's bytes, an empty
// sound table for every input, and whatever it accepts played and mixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/testing/test_support.h"
#include "engine/sound/sound.h"
#include "fuzz/input_file.h"

inline int fuzz_sound_loader(const char* file_name, const std::uint8_t* data, std::size_t size,
                             int (*load)(const char* path)) {
    static const bool up = [] {
        plat_test_headless();
        plat_test_sound_offline(44100);
        return DSound_Init() == 1;
    }();
    if (!up) return 0;
    const FuzzInputFile input(file_name, data, size);
    const char* path = input.path();
    if (!path) return 0;
    DSound_Init();  // an empty table for every input
    const int id = load(path);
    if (id >= 0) {
        Play_Sound(id, 0, 0, 0, 0);
        Set_Sound_Freq(id, 100000);
        std::int16_t out[2 * 256];
        plat_audio_mix(out, 256);
    }
    return 0;
}
