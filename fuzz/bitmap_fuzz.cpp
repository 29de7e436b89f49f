// Load_Bitmap_File on arbitrary bytes: it never reads or writes past a buffer, and whatever
// it accepts can be cut into images and drawn.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "fuzz/input_file.h"

namespace {

// Cuts an image out of the loaded picture and draws it, both ways, into a page.
void cut_and_draw(BITMAP_FILE& file, int width, int height, int cx, int cy, int mode) {
    static std::vector<UCHAR> page(640 * 480);
    BITMAP_IMAGE image{};
    if (!Create_Bitmap(&image, cx - 8, cy - 8, width, height)) return;
    if (Load_Image_Bitmap(&image, &file, cx, cy, mode)) {
        Draw_Bitmap(&image, page.data(), 640, 0);
        Draw_Bitmap(&image, page.data(), 640, 1);
    }
    Destroy_Bitmap(&image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInputFile input("input.bmp", data, size);
    const char* path = input.path();
    if (!path) return 0;

    static BITMAP_FILE file{};  // kept between inputs: a load replaces what the last one left
    if (Load_Bitmap_File(&file, path)) {
        const BITMAPINFOHEADER& info = file.bitmapinfoheader;
        // Touch every pixel the record claims to hold.
        const size_t bytes = static_cast<size_t>(info.biWidth) * info.biHeight * (info.biBitCount / 8);
        unsigned sum = 0;
        for (size_t i = 0; i < bytes; ++i) sum += file.buffer[i];
        if (sum == 0xFFFFFFFF) std::abort();  // keeps the reads from being optimised away
        // A few cuts, from the bytes of the input itself: whole, cells and positions.
        const int w = info.biWidth, h = info.biHeight;
        const int a = size > 2 ? data[2] : 1, b = size > 3 ? data[3] : 1;
        cut_and_draw(file, w, h, 0, 0, BITMAP_EXTRACT_MODE_ABS);
        cut_and_draw(file, a % 40 + 1, b % 40 + 1, a % 5, b % 5, BITMAP_EXTRACT_MODE_CELL);
        cut_and_draw(file, b % 64 + 1, a % 64 + 1, w - a, h - b, BITMAP_EXTRACT_MODE_ABS);
    }
    if (size & 1) Unload_Bitmap_File(&file);
    return 0;
}
