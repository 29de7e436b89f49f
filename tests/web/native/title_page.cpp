// Writes the title screen as the native game shows it, for the browser test to compare with:
//   title_page DATA_DIR OUT.ppm
// The game runs headless on the virtual clock with the calendar standing still; once the
// title screen polls the keyboard, the page on the screen is written as a binary PPM.
#include <cstdio>
#include <cstdlib>

#include "engine/platform/testing/test_support.h"
#include "game/game.h"

using namespace zorblets;

namespace {

const char* out_path = nullptr;

bool write_shown_page(const char* path) {
    plat_present_now();
    const UCHAR* page = plat_test_shown_page();
    PALETTEENTRY colours[256];
    if (!page || !lpddpal || !plat_palette_get_entries(lpddpal, 0, 256, colours)) return false;
    std::FILE* fp = std::fopen(path, "wb");
    if (!fp) return false;
    std::fprintf(fp, "P6\n%d %d\n255\n", SCREEN_WIDTH, SCREEN_HEIGHT);
    for (int i = 0; i < SCREEN_WIDTH * SCREEN_HEIGHT; ++i) {
        const PALETTEENTRY& c = colours[page[i]];
        const unsigned char rgb[3] = {c.peRed, c.peGreen, c.peBlue};
        std::fwrite(rgb, 1, 3, fp);
    }
    return std::fclose(fp) == 0;
}

// The title screen is the first to poll the keyboard, and draws everything before it does.
void on_read(PlatInputDevice device, const void*) {
    if (device != PlatInputDevice::keyboard) return;
    const bool ok = write_shown_page(out_path);
    if (!ok) std::fprintf(stderr, "title_page: cannot write %s\n", out_path);
    std::_Exit(ok ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: title_page DATA_DIR OUT.ppm\n");
        return 2;
    }
    out_path = argv[2];
    plat_test_headless();
    plat_init(PlatformOptions{});
    std::string message;
    if (!find_data_files(&message, argv[1])) {
        std::fprintf(stderr, "title_page: %s\n", message.c_str());
        return 1;
    }
    main_window_handle = plat_window_open("DuvA Game Console", SCREEN_WIDTH, SCREEN_HEIGHT);
    main_instance = main_window_handle;
    plat_test_use_virtual_clock(5000, 1);
    plat_test_set_calendar_seconds(1000000);
    plat_test_use_injected_input();
    plat_test_set_input_tap(on_read);
    Game_Init(nullptr);
    for (int frame = 0; frame < 1000 && !escape_pressed; ++frame) Game_Main(nullptr);
    std::fprintf(stderr, "title_page: the title screen never polled the keyboard\n");
    return 1;
}
