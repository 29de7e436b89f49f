// Load_VOC on arbitrary bytes: it never reads past the file's data, and whatever it accepts
// can be played and mixed.
#include <cstddef>
#include <cstdint>

#include "fuzz/sound_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz_sound_loader("input.voc", data, size, Load_VOC);
}
