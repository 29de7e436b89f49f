// The window shell: the program entry, its options, the game's window and message loop,
// and recorded games.
#include <getopt.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/demo.h"
#include "engine/platform/platform.h"
#include "game/game.h"
#include "game/usage.h"

using namespace zorblets;

#ifndef ZORBLETS_VERSION
#define ZORBLETS_VERSION "unknown"
#endif

static const char* const program = "rogue-zorblets";

static std::chrono::steady_clock::time_point run_started;
static bool stdout_closed = false;  // started without a standard output

// The window procedure: the quit key's WM_DESTROY becomes the quit message.
static long WindowProc(HWND, UINT msg, std::uintptr_t, long) {
    if (msg == WM_DESTROY) {
        plat_post_quit_message(0);
        return 0;
    }
    return 0;
}

// Prints a replay's figures: false, told on the standard error, when they cannot be written.
static bool print_figures(DemoMode mode) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - run_started).count();
    const unsigned long frames = plat_demo_frames();
    std::printf("frames %lu seconds %.3f fps %.1f score %u wave %d lives %d", frames, seconds,
                seconds > 0 ? frames / seconds : 0.0, static_cast<unsigned>(score), wave, player_lives);
    // The fingerprint of the pages is taken in a timed replay only.
    if (mode == DemoMode::timedemo)
        std::printf(" hash %016llx", static_cast<unsigned long long>(plat_demo_page_hash()));
    std::printf("\n");
    if (std::fflush(stdout) == 0 && !std::ferror(stdout) && !stdout_closed) return true;
    std::fprintf(stderr, "%s: cannot write the replay's figures: %s\n", program,
                 std::strerror(stdout_closed ? EBADF : errno));
    return false;
}

// Ends a recording or a replay: writes the recording, or prints what the replay showed.
// Returns false when a recording or the figures could not be written.
static bool finish_demo() {
    const DemoMode mode = plat_demo_mode();
    const bool printed = (mode != DemoMode::play && mode != DemoMode::timedemo) || print_figures(mode);
    // A failed write of the recording has been reported as it happened.
    return plat_demo_finish() && printed;
}

static void report(const char* message) { std::fprintf(stderr, "%s: %s\n", program, message); }

// An error that stops the game before it plays: on stderr, and in a message box where the
// system shows no console. Returns the exit status.
static int stop(const std::string& message) {
    report(message.c_str());
    plat_show_error("Rogue Zorblets", message.c_str());
    return 1;
}

// A close from outside (window manager, SIGINT, SIGTERM), or a replay that has run out,
// ends the program from any screen.
static void quit_now() {
    Game_Shutdown(nullptr);
    plat_quit();
    std::exit(finish_demo() ? 0 : 1);
}

// The window's icon: the enemy in flight, cut from its sprite sheet with the sheet's own
// colours, colour 0 transparent (the installed icon files are the same picture).
static void set_window_icon() {
    constexpr int SIZE = 32, FRAME_COL = 0, FRAME_ROW = 1;
    BITMAP_FILE sheet{};
    if (Load_Bitmap_File(&sheet, data_file(SPIDER_FILE.name))) {
        if (const UCHAR* cell = Bitmap_Cell(&sheet, SIZE, SIZE, FRAME_COL, FRAME_ROW, BITMAP_EXTRACT_MODE_CELL)) {
            const long stride = sheet.bitmapinfoheader.biWidth;
            unsigned char rgba[SIZE * SIZE * 4];
            for (int y = 0; y < SIZE; ++y)
                for (int x = 0; x < SIZE; ++x) {
                    const UCHAR index = cell[y * stride + x];
                    const PALETTEENTRY& c = sheet.palette[index];
                    unsigned char* out = rgba + (y * SIZE + x) * 4;
                    out[0] = c.peRed;
                    out[1] = c.peGreen;
                    out[2] = c.peBlue;
                    out[3] = index ? 255 : 0;
                }
            plat_set_window_icon(rgba, SIZE, SIZE);
        }
    }
    Unload_Bitmap_File(&sheet);
}

// What the command line asks for.
struct CommandLine {
    PlatformOptions platform;
    const char* record_file = nullptr;
    const char* replay_file = nullptr;
    bool timedemo = false;
    const char* data_dir = nullptr;
};

// Reads the options into line. Returns -1 to go on and play, else the exit status: 0 after
// --help or --version, 2 after a mistake (reported on stderr).
static int parse_command_line(int argc, char** argv, CommandLine& line) {
    // The options are the documented ones, each known to getopt_long by its place in the table.
    constexpr int FIRST = 256;
    std::vector<option> options;
    for (std::size_t i = 0; i < option_doc_count; ++i) {
        const OptionDoc& o = option_docs[i];
        options.push_back({o.name, o.value ? required_argument : no_argument, nullptr, FIRST + static_cast<int>(i)});
    }
    options.push_back({nullptr, 0, nullptr, 0});
    std::string letters;
    for (std::size_t i = 0; i < option_doc_count; ++i)
        if (option_docs[i].letter) letters += option_docs[i].letter;
    auto mistake = [] {
        std::fprintf(stderr, "Try '%s --help' for more information.\n", program);
        return 2;
    };
    // getopt_long names the program by argv[0]: the installed name, however it was started.
    std::vector<char*> args(argv, argv + argc);
    args[0] = const_cast<char*>(program);
    optind = 1;
    opterr = 1;
    int opt, index = 0;
    while ((opt = getopt_long(argc, args.data(), letters.c_str(), options.data(), &index)) != -1) {
        // "--record --headless" is a forgotten file name, not a recording called --headless
        // (a file whose name starts with '-' can be given as ./-name).
        if (optarg && optarg[0] == '-') {
            std::fprintf(stderr, "%s: option '--%s' needs a value, not '%s'\n", program, options[index].name, optarg);
            return mistake();
        }
        if (optarg && !optarg[0]) {
            std::fprintf(stderr, "%s: option '--%s' needs a value\n", program, options[index].name);
            return mistake();
        }
        const OptionDoc* doc = nullptr;
        if (opt >= FIRST && opt < FIRST + static_cast<int>(option_doc_count)) doc = &option_docs[opt - FIRST];
        for (std::size_t i = 0; i < option_doc_count && !doc; ++i)
            if (option_docs[i].letter && option_docs[i].letter == opt) doc = &option_docs[i];
        if (!doc) return mistake();  // getopt_long has said what was wrong
        const std::string name = doc->name;
        if (name == "windowed") {
            line.platform.windowed = true;
        } else if (name == "headless") {
            line.platform.headless = true;
        } else if (name == "nosound") {
            line.platform.nosound = true;
        } else if (name == "record") {
            line.record_file = optarg;
        } else if (name == "playdemo" || name == "timedemo") {
            line.replay_file = optarg;
            line.timedemo = name == "timedemo";
        } else if (name == "data") {
            line.data_dir = optarg;
        } else if (name == "help") {
            std::fputs(usage_text().c_str(), stdout);
            return 0;
        } else if (name == "version") {
            std::printf("%s %s\n", program, ZORBLETS_VERSION);
            return 0;
        } else {
            std::fprintf(stderr, "%s: option '--%s' is documented but not handled\n", program, doc->name);
            return mistake();
        }
    }
    if (optind < argc) {
        std::fprintf(stderr, "%s: unexpected argument '%s'\n", program, args[optind]);
        return mistake();
    }
    if (line.record_file && line.replay_file) {
        std::fprintf(stderr, "%s: --record cannot be combined with a replay\n", program);
        return mistake();
    }
    return -1;
}

// Everything before the first frame: the replay loaded, the platform started, the data files
// found and checked, the recording begun, the window opened and the game started. False, with
// what went wrong in why.
static bool start_up(const CommandLine& line, std::string* why) {
    const PlatformOptions& options = line.platform;
    std::string reason;
    if (line.replay_file) {
        if (!plat_demo_play(line.replay_file, line.timedemo, DI_SNAPSHOT_SIZES, &reason)) {
            *why = std::string("cannot replay ") + line.replay_file + ": " + reason;
            return false;
        }
        // As fast as possible: a clock that moves on at every reading, so no wait waits.
        if (line.timedemo) plat_clock_unpaced(true);
    }
    if (!plat_init(options)) {
        *why = "cannot start the display system; run with --headless to play without one";
        return false;
    }
    if (!plat_display_available()) {
        *why =
            "no display to show the game on (DISPLAY is not set, or its server cannot be reached); run with "
            "--headless to play without a display";
        return false;
    }
    if (!find_data_files(why, line.data_dir) || !check_data_files(why)) return false;
    plat_demo_set_report_handler(report);
    if (line.record_file && !plat_demo_record(line.record_file, DI_SNAPSHOT_SIZES, &reason)) {
        *why = std::string("cannot record into ") + line.record_file + ": " + reason;
        return false;
    }
    HWND window = plat_window_open(PLAT_WINDOW_TITLE, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!window) {
        *why = "cannot open the game's window";
        return false;
    }
    main_window_handle = window;
    main_instance = window;
    if (!options.headless) set_window_icon();
    plat_set_quit_handler(quit_now);
    plat_demo_set_end_handler(quit_now);
    // A replay takes no keys but ESC, which ends it.
    plat_set_escape_closes(line.replay_file != nullptr);

    run_started = std::chrono::steady_clock::now();
    if (!Game_Init(nullptr)) {
        Game_Shutdown(nullptr);
        *why = "a picture changed or vanished while the game was starting";
        return false;
    }
    return true;
}

// The message loop, until the quit message or the game's own end; the quit message's status.
static int run() {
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
    return static_cast<int>(msg.wParam);
}

int main(int argc, char** argv) {
    plat_program_start(&argc, &argv);
    stdout_closed = (plat_guard_standard_streams() & 2) != 0;
    CommandLine line;
    int status = parse_command_line(argc, argv, line);
    if (status < 0) {
        std::string why;
        status = start_up(line, &why) ? run() : 1;
        plat_quit();
        if (!why.empty())
            stop(why);
        else if (!finish_demo())
            status = 1;
    }
    return status;
}
