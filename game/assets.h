// The game's twelve data files: their names, what each holds and how the sprite sheets are
// cut into frames. The game loads by this table, the generator writes by it and the tests
// check both against it. Standard library only, so that the generator can include it.
#pragma once

#include <algorithm>
#include <array>

namespace zorblets {

// A sprite sheet: frames of frame_w x frame_h pixels in cells behind one-pixel borders, row
// r of the sheet holding row_frames[r] frames from the left, frames numbered row by row.
struct SheetGrid {
    int frame_w = 0;
    int frame_h = 0;
    std::array<int, 3> row_frames{};  // 0 past the last row

    constexpr int rows() const {
        return static_cast<int>(std::count_if(row_frames.begin(), row_frames.end(), [](int n) { return n > 0; }));
    }
    constexpr int columns() const { return *std::max_element(row_frames.begin(), row_frames.end()); }
    constexpr int frames() const { return row_frames[0] + row_frames[1] + row_frames[2]; }
};

enum class AssetKind { picture, sheet, sound };

struct AssetFile {
    const char* name;
    AssetKind kind;
    SheetGrid grid;  // sheets only
};

inline constexpr AssetFile BACKDROP_FILE{"backdrop.bmp", AssetKind::picture, {}};
inline constexpr AssetFile BASE_SHIP_FILE{"base_ship.bmp", AssetKind::sheet, {32, 32, {6, 6}}};
inline constexpr AssetFile BASE_FIRE_FILE{"base_fire.bmp", AssetKind::sheet, {8, 16, {8, 8}}};
inline constexpr AssetFile SPIDER_FILE{"spider.bmp", AssetKind::sheet, {32, 32, {4, 3, 7}}};
inline constexpr AssetFile SPIDER_FIRE_FILE{"spider_fire.bmp", AssetKind::sheet, {16, 16, {4}}};
inline constexpr AssetFile BASE_HIT_SOUND_FILE{"base_hit.voc", AssetKind::sound, {}};
inline constexpr AssetFile EXTRA_LIFE_SOUND_FILE{"extra_life.voc", AssetKind::sound, {}};
inline constexpr AssetFile BASE_FIRE_SOUND_FILE{"base_fire.voc", AssetKind::sound, {}};
inline constexpr AssetFile SPIDER_START_SOUND_FILE{"spider_start.voc", AssetKind::sound, {}};
inline constexpr AssetFile SPIDER_LAUNCH_SOUND_FILE{"spider_launch.voc", AssetKind::sound, {}};
inline constexpr AssetFile SPIDER_FIRE_SOUND_FILE{"spider_fire.voc", AssetKind::sound, {}};
inline constexpr AssetFile SPIDER_HIT_SOUND_FILE{"spider_hit.voc", AssetKind::sound, {}};

// Where the pictures meet the game's rules: the cannon's shots leave at these offsets from
// its left edge, under the barrels; the enemies' web is a line in this colour down this
// column of their frame, continuing the thread drawn in the descending frames.
inline constexpr int LEFT_SHOT_X = -1;
inline constexpr int RIGHT_SHOT_X = 25;
inline constexpr int WEB_COLUMN = 15;
inline constexpr int WEB_COLOUR = 180;

// Every file, pictures first: a missing one is reported in this order.
inline constexpr std::array<const AssetFile*, 12> ASSET_FILES = {
    &BACKDROP_FILE,           &BASE_SHIP_FILE,           &BASE_FIRE_FILE,         &SPIDER_FILE,
    &SPIDER_FIRE_FILE,        &BASE_HIT_SOUND_FILE,      &EXTRA_LIFE_SOUND_FILE,  &BASE_FIRE_SOUND_FILE,
    &SPIDER_START_SOUND_FILE, &SPIDER_LAUNCH_SOUND_FILE, &SPIDER_FIRE_SOUND_FILE, &SPIDER_HIT_SOUND_FILE,
};

}  // namespace zorblets
