// The window shell: the program entry, its options, the game's window and message loop,
// and recorded games.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/game.h"

using namespace zorblets;

static const char* const usage =
    "Usage: zorblets [options]\n"
    "  --windowed         play in a window instead of full screen (Alt+Enter toggles)\n"
    "  --headless         run without display or sound device\n"
    "  --nosound          play without sound\n"
    "  --record FILE      play, and record the game into FILE\n"
    "  --playdemo FILE    replay a recorded game at normal speed (ESC ends it)\n"
    "  --timedemo FILE    replay a recorded game as fast as possible and print its figures\n"
    "  --help             show this help\n";

static std::chrono::steady_clock::time_point run_started;

// The window procedure: the quit key's WM_DESTROY becomes the quit message.
static long WindowProc(HWND, UINT msg, std::uintptr_t, long) {
    if (msg == WM_DESTROY) {
        plat_post_quit_message(0);
        return 0;
    }
    return 0;
}

// Ends a recording or a replay: writes the recording, or prints what the replay showed.
// Returns false when a recording could not be written.
static bool finish_demo() {
    const DemoMode mode = plat_demo_mode();
    if (mode == DemoMode::play || mode == DemoMode::timedemo) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run_started).count();
        const unsigned long frames = plat_demo_frames();
        std::printf("frames %lu seconds %.3f fps %.1f score %u wave %d lives %d hash %016llx\n", frames, seconds,
                    seconds > 0 ? frames / seconds : 0.0, static_cast<unsigned>(score), wave, player_lives,
                    static_cast<unsigned long long>(plat_demo_page_hash()));
        std::fflush(stdout);
    }
    if (!plat_demo_finish()) {
        std::fprintf(stderr, "zorblets: cannot write the recording\n");
        return false;
    }
    return true;
}

// A close from outside (window manager, SIGINT, SIGTERM), or a replay that has run out,
// ends the program from any screen.
static void quit_now() {
    Game_Shutdown(nullptr);
    plat_quit();
    std::exit(finish_demo() ? 0 : 1);
}

int main(int argc, char** argv) {
    PlatformOptions options;
    const char* record_file = nullptr;
    const char* replay_file = nullptr;
    bool timedemo = false;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = i + 1 < argc;
        if (!std::strcmp(argv[i], "--windowed")) {
            options.windowed = true;
        } else if (!std::strcmp(argv[i], "--headless")) {
            options.headless = true;
        } else if (!std::strcmp(argv[i], "--nosound")) {
            options.nosound = true;
        } else if (!std::strcmp(argv[i], "--record") && has_value) {
            record_file = argv[++i];
        } else if ((!std::strcmp(argv[i], "--playdemo") || !std::strcmp(argv[i], "--timedemo")) && has_value) {
            timedemo = !std::strcmp(argv[i], "--timedemo");
            replay_file = argv[++i];
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(usage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "zorblets: unknown option or missing file: %s\n%s", argv[i], usage);
            return 2;
        }
    }
    if (record_file && replay_file) {
        std::fprintf(stderr, "zorblets: --record cannot be combined with a replay\n");
        return 2;
    }
    if (replay_file) {
        std::string why;
        if (!plat_demo_play(replay_file, timedemo, &why)) {
            std::fprintf(stderr, "zorblets: cannot replay %s: %s\n", replay_file, why.c_str());
            return 1;
        }
        // As fast as possible: a clock that moves on at every reading, so no wait waits.
        if (timedemo) plat_clock_unpaced(true);
    }

    if (!plat_init(options)) {
        std::fprintf(stderr, "zorblets: cannot start the display system\n");
        return 1;
    }
    char message[512];
    if (!find_data_files(message, sizeof message)) {
        std::fprintf(stderr, "zorblets: %s\n", message);
        plat_quit();
        return 1;
    }
    if (record_file && !plat_demo_record(record_file)) {
        std::fprintf(stderr, "zorblets: cannot create the recording %s\n", record_file);
        plat_quit();
        return 1;
    }

    HWND window = plat_window_open(PLAT_WINDOW_TITLE, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!window) {
        std::fprintf(stderr, "zorblets: cannot open the game's window\n");
        plat_quit();
        return 1;
    }
    main_window_handle = window;
    main_instance = window;
    plat_set_quit_handler(quit_now);
    plat_demo_set_end_handler(quit_now);
    // A replay takes no keys but ESC, which ends it.
    plat_set_escape_closes(replay_file != nullptr);

    run_started = std::chrono::steady_clock::now();
    Game_Init(nullptr);
    MSG msg{0, 0};
    for (;;) {
        if (plat_peek_message(&msg)) {
            if (msg.message == WM_QUIT) break;
            WindowProc(main_window_handle, msg.message, msg.wParam, 0);
        }
        Game_Main(nullptr);
        if (escape_pressed) break;
    }
    Game_Shutdown(nullptr);
    plat_set_quit_handler(nullptr);
    plat_quit();
    if (!finish_demo()) return 1;
    return static_cast<int>(msg.wParam);
}
