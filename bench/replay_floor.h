// The floor of a replayed frame: what any frame of a timed replay costs whatever the game
// does, a whole page copied into the back page and flipped, the flip fingerprinting the page
// shown. A benchmark sets it up once and holds a replay's figures against that many floors.
// Both pieces at their best: the copy is the C library's vector copy, a row at a time as
// the game's backdrop is drawn (one copy of the whole page would be the processor's string
// copy, which an instruction counter counts once per byte); the fingerprint keeps its four
// lanes in registers, unrolled, about 9.5 instructions per 32 bytes.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/input/input.h"
#include "engine/platform/demo.h"
#include "engine/platform/record/format.h"
#include "engine/platform/testing/test_support.h"

namespace replay_floor {

// Headless display up and a timed replay on (of an empty recording), so that flips are
// fingerprinted as in a timed replay. False when the display cannot be had.
inline bool set_up() {
    static int up = -1;
    if (up >= 0) return up == 1;
    up = 0;
    plat_test_headless();
    if (DD_Init(640, 480, 8) != 1) return false;
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zorblets-floor-" + std::to_string(::getpid()) + ".zdemo")).string();
    const std::vector<UCHAR> bytes = plat_demo_serialize(DemoFile{});
    if (std::FILE* fp = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
        std::fclose(fp);
    }
    const bool playing = plat_demo_play(path.c_str(), true, DI_SNAPSHOT_SIZES, nullptr);
    std::remove(path.c_str());
    if (!playing) return false;
    up = 1;
    return true;
}

// n floors. Never inlined: the instruction counter picks out its calls by name.
[[gnu::noinline]] inline void frames(unsigned long n) {
    static const std::vector<UCHAR> page(640 * 480, 7);
    for (unsigned long i = 0; i < n; ++i) {
        UCHAR* back = DD_Lock_Back_Surface();
        for (int y = 0; y < 480; ++y) std::memcpy(back + y * back_lpitch, page.data() + y * 640, 640);
        DD_Unlock_Back_Surface();
        DD_Flip();
    }
}

}  // namespace replay_floor
