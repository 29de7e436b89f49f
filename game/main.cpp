// The window shell: the program entry, its options, the game's window and message loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/game.h"

using namespace zorblets;

static const char* const usage =
    "Usage: zorblets [options]\n"
    "  --windowed    play in a window instead of full screen (Alt+Enter toggles)\n"
    "  --headless    run without display or sound device\n"
    "  --nosound     play without sound\n"
    "  --help        show this help\n";

// The window procedure: the quit key's WM_DESTROY becomes the quit message.
static long WindowProc(HWND, UINT msg, std::uintptr_t, long) {
    if (msg == WM_DESTROY) {
        plat_post_quit_message(0);
        return 0;
    }
    return 0;
}

// A close from outside (window manager, SIGINT, SIGTERM) ends the program from any screen.
static void quit_now() {
    Game_Shutdown(nullptr);
    plat_quit();
    std::exit(0);
}

int main(int argc, char** argv) {
    PlatformOptions options;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--windowed")) {
            options.windowed = true;
        } else if (!std::strcmp(argv[i], "--headless")) {
            options.headless = true;
        } else if (!std::strcmp(argv[i], "--nosound")) {
            options.nosound = true;
        } else if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(usage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "zorblets: unknown option %s\n%s", argv[i], usage);
            return 2;
        }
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

    HWND window = plat_window_open("DuvA Game Console", SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!window) {
        std::fprintf(stderr, "zorblets: cannot open the game's window\n");
        plat_quit();
        return 1;
    }
    main_window_handle = window;
    main_instance = window;
    plat_set_quit_handler(quit_now);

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
    return static_cast<int>(msg.wParam);
}
