// Makes the regression recordings by scripted input: runs the game headless on the virtual
// clock with a simple autopilot at the controls, and records each game.
//   make_demos DATA_DIR OUT_DIR
// writes OUT_DIR/trainee.zdemo, demo.zdemo and pro.zdemo. Replay each with
//   zorblets --headless --timedemo FILE
// and store its line in FILE's .expected beside it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/testing/test_support.h"
#include "game/game.h"

using namespace zorblets;

namespace {

struct Script {
    const char* name;
    int title_key;           // DIK_1, DIK_2, DIK_3, or 0 to wait for the self-playing demo
    int game_over_keys[3];   // what to press on each visit to the game-over screen; 0 ends
    int pause_at_frame;      // 0: never
    long end_demo_at_frame;  // SPACE after this many frames of a demo (0: let it end)
    long max_frames;         // a game that lasts longer is given up with ESC
};

bool overlaps(int ax, int aw, int bx, int bw) { return ax < bx + bw && bx < ax + aw; }

// One frame of the autopilot: keep to the top of the cannon's strip, dodge what falls
// towards the cannon, otherwise get under the nearest spider and fire.
void autopilot(long frame) {
    plat_test_release_keys();
    plat_test_key(DIK_K, true);
    const int sx = base_ship.getX();
    int threat = 0;  // -1 something falls on our left half, +1 on our right half
    for (auto& f : base_fire)
        if (f.isAlive() && f.getYV() < 0 && f.getY() > 220 && overlaps(f.getX() - 10, 28, sx, 32))
            threat = f.getX() + 4 < sx + 16 ? -1 : 1;
    for (auto& f : spider_fire)
        if (f.isAlive() && f.getY() > 230 && overlaps(f.getX() - 12, 40, sx, 32))
            threat = f.getX() + 8 < sx + 16 ? -1 : 1;
    if (threat != 0) {
        // Away from it, or the other way when a wall is in the way.
        const bool left = threat > 0 ? sx > 40 : sx > 560;
        plat_test_key(left ? DIK_Z : DIK_X, true);
        return;
    }
    int best = -1;
    for (int i = 0; i < NUM_SPIDERS; ++i) {
        if (!(spider[i].isDescending() || spider[i].isFlying())) continue;
        if (best < 0 || std::abs(spider[i].getX() - sx) < std::abs(spider[best].getX() - sx)) best = i;
    }
    if (best < 0) {
        // Nothing to shoot: wander, so falling shots miss.
        plat_test_key((frame / 60) % 2 ? DIK_Z : DIK_X, true);
        return;
    }
    const int target = spider[best].getX() + 2;
    if (target < sx - 5) plat_test_key(DIK_Z, true);
    if (target > sx + 5) plat_test_key(DIK_X, true);
    if (std::abs(target - sx) < 14) plat_test_key(DIK_SPACE, true);
}

bool run(const Script& s, const std::string& path, DWORD first_tick) {
    plat_test_use_virtual_clock(first_tick, 1);
    plat_test_set_calendar_seconds(1000000, 5000);
    plat_test_use_injected_input();
    if (!plat_demo_record(path.c_str(), DI_SNAPSHOT_SIZES, nullptr)) return false;
    Game_Init(nullptr);
    long frame = 0, game_frames = 0;
    int game_over_visits = 0;
    bool paused = false;
    bool done = false;
    while (!escape_pressed) {
        switch (game_status) {
            case start_title:
                // Back on the title screen after a game: the script is done.
                if (frame > 0) done = true;
                plat_test_release_keys();
                if (s.title_key) plat_test_key(s.title_key, true);
                game_frames = 0;
                break;
            case game_over:
                // The recording ends on the game-over screen, score and wave standing.
                if (!s.game_over_keys[game_over_visits]) done = true;
                plat_test_release_keys();
                plat_test_key(s.game_over_keys[game_over_visits++], true);
                game_frames = 0;
                break;
            case in_progress:
                ++frame;
                ++game_frames;
                if (demo == DEMO_ON) {
                    plat_test_release_keys();
                    if (s.end_demo_at_frame && game_frames >= s.end_demo_at_frame) plat_test_key(DIK_SPACE, true);
                } else if (s.pause_at_frame && frame >= s.pause_at_frame && frame < s.pause_at_frame + 40) {
                    // P down for three frames, up, then down again later: pause and resume.
                    plat_test_release_keys();
                    const long t = frame - s.pause_at_frame;
                    if (t < 3 || (t >= 30 && t < 33)) plat_test_key(DIK_P, true);
                    paused = true;
                } else if (game_frames > s.max_frames) {
                    plat_test_release_keys();
                    plat_test_key(DIK_ESCAPE, true);
                } else {
                    autopilot(frame);
                }
                break;
            default:
                plat_test_release_keys();
                break;
        }
        if (done) break;
        Game_Main(nullptr);
    }
    std::printf("%s: %ld frames of play, score %u, wave %d, lives %d%s\n", s.name, frame, static_cast<unsigned>(score),
                wave, player_lives, paused ? ", paused once" : "");
    const bool written = plat_demo_finish();
    Game_Shutdown(nullptr);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demos DATA_DIR OUT_DIR\n");
        return 2;
    }
    const std::string out = argv[2];
    if (chdir(argv[1]) != 0) {
        std::fprintf(stderr, "make_demos: no data directory %s\n", argv[1]);
        return 1;
    }
    plat_test_headless();
    plat_init(PlatformOptions{});
    std::string message;
    if (!find_data_files(&message, ".")) {
        std::fprintf(stderr, "make_demos: %s\n", message.c_str());
        return 1;
    }
    main_window_handle = plat_window_open(PLAT_WINDOW_TITLE, SCREEN_WIDTH, SCREEN_HEIGHT);

    // Each script runs in its own process: the game's state is static and lives for a run.
    const Script scripts[] = {
        {"trainee", DIK_1, {DIK_C, 0, 0}, 0, 0, 30000},
        {"demo", 0, {0, 0, 0}, 0, 2500, 30000},
        {"pro", DIK_3, {DIK_C, DIK_C, 0}, 400, 0, 30000},
    };
    const char* only = std::getenv("MAKE_DEMO");
    for (const Script& s : scripts) {
        if (!only || std::string(only) != s.name) continue;
        return run(s, out + "/" + s.name + ".zdemo", 4000 + static_cast<DWORD>(&s - scripts)) ? 0 : 1;
    }
    std::fprintf(stderr, "make_demos: set MAKE_DEMO to trainee, demo or pro\n");
    return 2;
}
