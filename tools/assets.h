// The game's pictures and sounds, made by our own code: every file the generator writes,
// the makers of their contents and the writers of the two file forms the engine reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/assets.h"
#include "tools/art.h"

using Bytes = std::vector<uint8_t>;

// The four sprite sheets' grids, as the game cuts them.
constexpr SheetLayout layout_of(const zorblets::AssetFile& file) {
    return {file.grid.frame_w, file.grid.frame_h, file.grid.columns(), file.grid.rows()};
}
constexpr SheetLayout BASE_SHIP_LAYOUT = layout_of(zorblets::BASE_SHIP_FILE);
constexpr SheetLayout BASE_FIRE_LAYOUT = layout_of(zorblets::BASE_FIRE_FILE);
constexpr SheetLayout SPIDER_LAYOUT = layout_of(zorblets::SPIDER_FILE);
constexpr SheetLayout SPIDER_FIRE_LAYOUT = layout_of(zorblets::SPIDER_FIRE_FILE);

// The ship's barrels are drawn where the bolt's centre column lands as a shot leaves; the
// web's thread is drawn where the game draws the web.
using zorblets::LEFT_SHOT_X;
using zorblets::RIGHT_SHOT_X;
using zorblets::WEB_COLOUR;
using zorblets::WEB_COLUMN;
constexpr int BOLT_CENTRE = 3;

Picture make_backdrop();
Picture make_base_ship_sheet();
Picture make_base_fire_sheet();
Picture make_spider_sheet();
Picture make_spider_fire_sheet();

// Sounds: unsigned 8-bit mono samples centred on 128.
constexpr int SAMPLE_RATE = 11025;
std::vector<uint8_t> make_base_hit_sound();
std::vector<uint8_t> make_extra_life_sound();
std::vector<uint8_t> make_base_fire_sound();
std::vector<uint8_t> make_spider_start_sound();
std::vector<uint8_t> make_spider_launch_sound();
std::vector<uint8_t> make_spider_fire_sound();
std::vector<uint8_t> make_spider_hit_sound();

// An 8-bit BMP with the master palette: bottom row first, no row padding (width a multiple
// of 4), biSizeImage set, the pixels at the end of the file.
Bytes bmp_file(const Picture& pic);
// A Creative Voice File: header with first-block offset 26, one block of unsigned 8-bit
// mono samples with time constant 165 (about 11 kHz), then the terminator.
Bytes voc_file(const std::vector<uint8_t>& samples);
constexpr int VOC_TIME_CONSTANT = 165;

// The icon: frame ICON_FRAME_COL, ICON_FRAME_ROW of the enemy's sheet, 32 x 32, palette
// index 0 transparent; installed as PNG at 1, 2, 4 and 8 times that size.
constexpr int ICON_SIZE = 32;
constexpr int ICON_FRAME_COL = 0;
constexpr int ICON_FRAME_ROW = 1;
constexpr int ICON_SCALES[4] = {1, 2, 4, 8};
constexpr int ICON_MARGIN_SIZE = 48;
Picture make_icon();
// A PNG (8-bit RGBA, stored deflate blocks) of pic scaled up scale times, with the master
// palette's colours and index 0 fully transparent.
Bytes png_file(const Picture& pic, int scale);
// The picture centred on a transparent square of the size.
Picture centred_on(const Picture& pic, int size);
// An SVG of the picture: a square of its colour for each opaque pixel, edges kept crisp.
std::string svg_file(const Picture& pic);
// A Windows icon file holding the picture at every ICON_SCALES scale, each image the PNG file
// png_file makes (icon files may hold PNG images since Windows Vista).
Bytes ico_file(const Picture& pic);

// The maker of each of the game's files, in the order of the game's table.
struct Asset {
    const zorblets::AssetFile& file;
    Bytes (*make)();
};
extern const std::array<Asset, zorblets::ASSET_FILES.size()> assets;
