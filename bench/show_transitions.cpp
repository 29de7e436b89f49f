// show_transitions: the backdrop in a window, then the dissolve, the fade to black and the
// wipe from the edges over it, each announced on standard output (seconds since 1970) and
// followed by a second of the result, for bench/transition_shots to photograph from outside while they run.
#include <chrono>
#include <cstdio>

#include "engine/display/display.h"
#include "engine/platform/platform.h"
#include "engine/platform/services.h"

namespace {

double now_seconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void show_backdrop(const BITMAP_FILE& file) {
    Set_Palette(const_cast<PALETTEENTRY*>(file.palette));
    UCHAR* page = DD_Lock_Primary_Surface();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) page[y * primary_lpitch + x] = file.buffer[y * 640 + x];
    DD_Unlock_Primary_Surface();
}

}  // namespace

int main() {
    PlatformOptions options;
    options.windowed = true;
    options.nosound = true;
    if (!plat_init(options) || !plat_window_open("Transitions", 640, 480) || DD_Init(640, 480, 8) != 1) {
        std::fprintf(stderr, "show_transitions: no display\n");
        return 1;
    }
    BITMAP_FILE file{};
    if (!Load_Bitmap_File(&file, ZORBLETS_DATA_DIR "/backdrop.bmp")) {
        std::fprintf(stderr, "show_transitions: no backdrop in " ZORBLETS_DATA_DIR "\n");
        return 1;
    }
    const struct {
        int effect;
        const char* name;
    } shown[] = {{TRANSITION_DISSOLVE, "dissolve"}, {TRANSITION_FADE_BLACK, "fade"}, {TRANSITION_WIPE_EDGES, "wipe"}};
    for (const auto& s : shown) {
        show_backdrop(file);
        plat_sleep(1000);
        std::printf("%s starts %.3f\n", s.name, now_seconds());
        std::fflush(stdout);
        DD_Lock_Primary_Surface();
        Screen_Transitions(s.effect, primary_buffer, primary_lpitch);
        DD_Unlock_Primary_Surface();
        std::printf("%s ends %.3f\n", s.name, now_seconds());
        std::fflush(stdout);
        plat_sleep(1000);
    }
    Unload_Bitmap_File(&file);
    DD_Shutdown();
    plat_quit();
    return 0;
}
