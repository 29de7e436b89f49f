// Recordings of any content replayed into the headless game, as --timedemo does: whatever a
// recording says (any key, any mouse or joystick motion, any calendar) the game neither
// crashes nor reaches undefined behaviour. Each stream is cut to a few thousand reads, and
// the replay to a few thousand frames, so every input ends soon.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/record/format.h"
#include "engine/platform/testing/test_support.h"
#include "engine/platform/util/random.h"
#include "fuzz/input_file.h"
#include "game/game.h"

using namespace zorblets;

namespace {

constexpr std::uint64_t MAX_READS_PER_STREAM = 4000;
constexpr unsigned long MAX_FRAMES = 3000;

// Thrown by the end of a replay out of whichever screen is polling: the program would end.
struct ReplayOver {};
void replay_over() { throw ReplayOver{}; }

// The recording with each stream cut after MAX_READS_PER_STREAM reads.
void shorten(DemoFile& file) {
    for (int s = 0; s < DEMO_STREAMS; ++s) {
        std::uint64_t reads = 0;
        std::size_t keep = 0;
        for (DemoRun& run : file.streams[s]) {
            if (reads >= MAX_READS_PER_STREAM) break;
            run.count = static_cast<std::uint32_t>(std::min<std::uint64_t>(run.count, MAX_READS_PER_STREAM - reads));
            reads += run.count;
            ++keep;
        }
        file.streams[s].resize(keep);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat_test_headless();
    use_data_dir(ZORBLETS_DATA_DIR);
    plat_demo_set_end_handler(replay_over);
    // Once, as the program does: the actors' shared frames live as long as the display.
    if (!Game_Init(nullptr)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DemoFile file;
    std::string why;
    if (!plat_demo_parse(data, size, DI_SNAPSHOT_SIZES, &file, &why)) return 0;
    shorten(file);
    const std::vector<UCHAR> bytes = plat_demo_serialize(file);
    const FuzzInputFile input("replay.zdemo", bytes.data(), bytes.size());
    if (!input.path() || !plat_demo_play(input.path(), true, DI_SNAPSHOT_SIZES, &why)) std::abort();

    // Back to the title screen as a fresh program, seeded from the recording's first tick.
    plat_clock_unpaced(true);
    plat_srand(Start_Clock());
    init_game();
    game_status = start_title;
    escape_pressed = 0;
    try {
        while (!escape_pressed && plat_demo_frames() < MAX_FRAMES) Game_Main(nullptr);
    } catch (const ReplayOver&) {
    }
    Stop_All_Sounds();
    plat_demo_finish();
    return 0;
}
