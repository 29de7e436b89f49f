// Palette files of any content: the loader must never read or write outside the array.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/display/display.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/zorblets-palette-fuzz-" + std::to_string(getpid());
    std::FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return 0;
    std::fwrite(data, 1, size, fp);
    std::fclose(fp);
    PALETTEENTRY entries[256] = {};
    Load_Palette_From_File(path.c_str(), entries);
    return 0;
}
