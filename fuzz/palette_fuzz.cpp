// Palette files of any content: the loader must never read or write outside the array.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/display/display.h"
#include "fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile input("input.pal", data, size);
    const char* path = input.path();
    if (!path) return 0;
    PALETTEENTRY entries[256] = {};
    Load_Palette_From_File(path, entries);
    return 0;
}
