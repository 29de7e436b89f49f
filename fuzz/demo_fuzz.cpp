// Recording files of any content: refused or read, never read past their end; what is read
// writes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/input/input.h"
#include "engine/platform/record/format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DemoFile file;
    std::string why;
    if (!plat_demo_parse(data, size, DI_SNAPSHOT_SIZES, &file, &why)) return 0;
    const std::vector<UCHAR> again = plat_demo_serialize(file);
    DemoFile reread;
    if (!plat_demo_parse(again.data(), again.size(), DI_SNAPSHOT_SIZES, &reread, &why)) std::abort();
    if (plat_demo_serialize(reread) != again) std::abort();
    return 0;
}
