// The start-up check of the data files: each is loaded, not merely opened, and checked
// against what the game will do with it, so that a damaged or foreign file stops the game
// with its name and the fault instead of showing a black screen or invisible actors.
#include <climits>
#include <cstdio>
#include <string>

#include "engine/platform/services.h"
#include "game/game.h"

namespace zorblets {

namespace {

// Pictures larger than this are no picture of ours: refused before a byte is read.
constexpr long MAX_PICTURE_FILE = 16L << 20;

// Opens the file as a data file must be opened, for the system's own reason when it cannot;
// gives its length.
bool openable(const char* path, long* length, std::string* why) {
    std::FILE* fp = plat_open_regular(path, MAX_PICTURE_FILE, length, why);
    if (!fp) return false;
    std::fclose(fp);
    if (*length == 0) *why = "empty";
    return *length > 0;
}

// The engine's loader takes the pixels from the end of the file, whatever the header says;
// a file of ours is exactly what its header describes, so that any reader shows it alike.
bool header_describes_file(const BITMAPFILEHEADER& head, const BITMAPINFOHEADER& info, long length, std::string* why) {
    const std::string fault = "its header does not describe the file: ";
    const long long pixels_end = static_cast<long long>(head.bfOffBits) + info.biSizeImage;
    if (pixels_end != length) {
        *why = fault + "its pixels, from byte " + std::to_string(head.bfOffBits) + ", end at byte " +
               std::to_string(pixels_end) + " of " + std::to_string(length);
        return false;
    }
    if (head.bfSize != static_cast<unsigned long long>(length)) {
        *why = fault + "it gives the file's size as " + std::to_string(head.bfSize) + " bytes, not " +
               std::to_string(length);
        return false;
    }
    return true;
}

bool check_picture(const AssetFile& file, const char* path, std::string* why) {
    long length = 0;
    if (!openable(path, &length, why)) return false;
    BITMAP_FILE picture{};
    const bool loaded = Load_Bitmap_File(&picture, path) != 0;
    const BITMAPFILEHEADER head = picture.bitmapfileheader;
    const BITMAPINFOHEADER info = picture.bitmapinfoheader;
    Unload_Bitmap_File(&picture);
    if (!loaded) {
        *why = picture.bitmapfileheader.bfType != BITMAP_ID
                   ? "not a BMP picture"
                   : "a damaged or unsupported BMP picture (the game reads uncompressed ones, bottom row first)";
        return false;
    }
    if (info.biBitCount != 8) {
        *why = "not an 8-bit (256-colour) picture";
        return false;
    }
    if (!header_describes_file(head, info, length, why)) return false;
    const std::string size = std::to_string(info.biWidth) + " x " + std::to_string(info.biHeight);
    if (file.kind == AssetKind::sheet) {
        // Frames sit in cells behind a one-pixel border.
        const SheetGrid& grid = file.grid;
        const int need_width = grid.columns() * (grid.frame_w + 1);
        const int need_height = grid.rows() * (grid.frame_h + 1);
        if (info.biWidth < need_width || info.biHeight < need_height) {
            *why = "a sprite sheet of " + size + " pixels, too small for its frames (at least " +
                   std::to_string(need_width) + " x " + std::to_string(need_height) + " needed)";
            return false;
        }
    } else if (info.biWidth != SCREEN_WIDTH || info.biHeight != SCREEN_HEIGHT) {
        *why = "a picture of " + size + " pixels; the backdrop must be " + std::to_string(SCREEN_WIDTH) + " x " +
               std::to_string(SCREEN_HEIGHT);
        return false;
    }
    return true;
}

}  // namespace

bool check_data_files(std::string* why) {
    for (const AssetFile* file : ASSET_FILES) {
        const char* path = data_file(file->name);
        std::string fault;
        const bool ok = file->kind == AssetKind::sound ? Check_VOC(path, &fault) : check_picture(*file, path, &fault);
        if (!ok) {
            if (why) *why = std::string("cannot use data file \"") + path + "\": " + fault;
            return false;
        }
    }
    return true;
}

}  // namespace zorblets
