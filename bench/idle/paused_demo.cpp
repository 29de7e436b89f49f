// Records the idle benchmark's paused game: the trainee level is chosen at the title, the
// game runs untouched for a second, P pauses it, and it stays paused for the seconds given
// before ESC ends it. Made on the virtual clock with scripted keys, like the regression demos.
//   idle_paused_demo DATA_DIR OUT_FILE SECONDS
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/testing/test_support.h"
#include "game/game.h"

using namespace zorblets;

int main(int argc, char** argv) {
    if (argc != 4 || std::atol(argv[3]) <= 0) {
        std::fprintf(stderr, "usage: idle_paused_demo DATA_DIR OUT_FILE SECONDS\n");
        return 2;
    }
    const long paused_frames = std::atol(argv[3]) * 50;
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "idle_paused_demo: no data directory %s\n", argv[1]);
        return 1;
    }
    plat_test_headless();
    plat_init(PlatformOptions{});
    std::string message;
    if (!find_data_files(&message, ".")) {
        std::fprintf(stderr, "idle_paused_demo: %s\n", message.c_str());
        return 1;
    }
    main_window_handle = plat_window_open(PLAT_WINDOW_TITLE, SCREEN_WIDTH, SCREEN_HEIGHT);
    plat_test_use_virtual_clock(7000, 1);
    plat_test_set_calendar_seconds(1000000, 5000);
    plat_test_use_injected_input();
    std::string why;
    if (!plat_demo_record(argv[2], DI_SNAPSHOT_SIZES, &why)) {
        std::fprintf(stderr, "idle_paused_demo: cannot write %s: %s\n", argv[2], why.c_str());
        return 1;
    }
    Game_Init(nullptr);
    constexpr long PAUSE_AT = 50;
    long frame = 0;
    while (!escape_pressed && game_status != game_over) {
        plat_test_release_keys();
        if (game_status == start_title) plat_test_key(DIK_1, true);
        if (game_status == in_progress) {
            ++frame;
            if (frame >= PAUSE_AT && frame < PAUSE_AT + 3) plat_test_key(DIK_P, true);
            if (frame >= PAUSE_AT + paused_frames) plat_test_key(DIK_ESCAPE, true);
        }
        Game_Main(nullptr);
    }
    const bool paused = zorblets::pause == PAUSE_ON;
    const bool written = plat_demo_finish();
    Game_Shutdown(nullptr);
    if (!paused) std::fprintf(stderr, "idle_paused_demo: the game did not stay paused\n");
    return written && paused ? 0 : 1;
}
