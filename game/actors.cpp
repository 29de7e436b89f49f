// The actor classes: their class-wide members, loading and destruction.
#include <algorithm>
#include <cstring>
#include <span>

#include "game/game.h"

namespace zorblets {

int cBaseFire::count = -1;
BOB_TYP cBaseFire::master_base_fire;
int cBaseFire::base_fire_currently_alive = 0;

// The state codes' definitions, for code that takes their address (a reference binding).
const int cSpider::SPIDER_INACTIVE;
const int cSpider::SPIDER_DESCENDING;
const int cSpider::SPIDER_FLYING;
const int cSpider::SPIDER_DYING;
int cSpider::count = -1;
BOB_TYP cSpider::master_spider;
int cSpider::max_time_before_move = 0;
int cSpider::max_time_before_fire = 0;
int cSpider::max_speed = 0;
int cSpider::descend_speed = 0;
int cSpider::allowed_onscreen = 0;
int cSpider::this_wave = 0;
int cSpider::currently_alive = 0;

int cSpiderFire::count = -1;
BOB_TYP cSpiderFire::master_spider_fire;
int cSpiderFire::additional_spider_fire_vertical_velocity = 0;
int cSpiderFire::spider_fire_currently_alive = 0;

namespace {

// How a sheet's frames play: sequence k of the table is sequence k of the record; speed 0
// keeps the animation speed that Create_BOB gives.
struct Sheet {
    const AssetFile& file;
    int attr;
    std::span<const std::span<const int>> sequences;
    int speed;
};

// The attribute values of the records; every one is visible.
constexpr int MULTI_ANIM = BOB_ATTR_VISIBLE | BOB_ATTR_MULTI_ANIM;    // 20
constexpr int MULTI_FRAME = BOB_ATTR_VISIBLE | BOB_ATTR_MULTI_FRAME;  // 18

constexpr int base_ship_OK[] = {0, 1, 2, 3, 4, 5};
constexpr int base_ship_explode[] = {6, 7, 8, 9, 10, 11};
constexpr std::span<const int> base_ship_seqs[] = {base_ship_OK, base_ship_explode};
constexpr Sheet base_ship_sheet{BASE_SHIP_FILE, MULTI_ANIM, base_ship_seqs, 1};

constexpr int base_fire_up[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr int base_fire_down[] = {8, 9, 10, 11, 12, 13, 14, 15};
constexpr std::span<const int> base_fire_seqs[] = {base_fire_up, base_fire_down};
constexpr Sheet base_fire_sheet{BASE_FIRE_FILE, MULTI_ANIM, base_fire_seqs, 1};

constexpr int spider_descending_web[] = {0, 1, 0, 1, 2, 1, 2, 3, 2, 3, 0, 3};
constexpr int spider_flying[] = {4, 6, 5, 6};
constexpr int spider_dying[] = {7, 8, 9, 10, 11, 12, 13};
constexpr std::span<const int> spider_seqs[] = {spider_descending_web, spider_flying, spider_dying};
constexpr Sheet spider_sheet{SPIDER_FILE, MULTI_ANIM, spider_seqs, 0};

constexpr int spider_fire_frames[] = {0, 1, 2, 3};
constexpr std::span<const int> spider_fire_seqs[] = {spider_fire_frames};
constexpr Sheet spider_fire_sheet{SPIDER_FIRE_FILE, MULTI_FRAME, spider_fire_seqs, 1};

// Whether every sheet read so far was read: the game checks its files at start-up, so a
// failure here means a file changed since.
bool sheets_loaded = true;

// Reads the sheet into the shared bitmap record and builds the record from it. A sheet that
// cannot be read builds nothing: its frames are never cut from a refused picture.
void load_sheet(BOB_TYP& bob, const Sheet& sheet, int state, int xv, int yv) {
    const SheetGrid& grid = sheet.file.grid;
    if (!Load_Bitmap_File(&bitmap8bit, data_file(sheet.file.name))) {
        sheets_loaded = false;
        return;
    }
    Create_BOB(&bob, 0, 0, grid.frame_w, grid.frame_h, grid.frames(), sheet.attr, DDSCAPS_SYSTEMMEMORY);
    bob.state = state;
    Set_Vel_BOB(&bob, xv, yv);
    int frame = 0;
    for (int cy = 0; cy < grid.rows(); ++cy)
        for (int cx = 0; cx < grid.row_frames[cy]; ++cx)
            if (!Load_Frame_BOB(&bob, &bitmap8bit, frame++, cx, cy, BITMAP_EXTRACT_MODE_CELL)) sheets_loaded = false;
    if (sheet.speed) Set_Anim_Speed_BOB(&bob, sheet.speed);
    for (size_t k = 0; k < sheet.sequences.size(); ++k) {
        const std::span<const int> sequence = sheet.sequences[k];
        Load_Animation_BOB(&bob, static_cast<int>(k), static_cast<int>(sequence.size()), sequence.data());
    }
    Unload_Bitmap_File(&bitmap8bit);
}

// The first element of a pooled kind builds the master, a template that is never moved,
// drawn or tested; every element is a clone of it and shares its frames.
void load_pooled(BOB_TYP& element, int& count, BOB_TYP& master, const Sheet& sheet, int master_yv) {
    if (++count == 0) load_sheet(master, sheet, 0, 0, master_yv);
    Clone_BOB(&master, &element);
}

}  // namespace

bool sprite_sheets_loaded() { return sheets_loaded; }

void cBase::loadBOB() {
    // 6 pixels a frame is the ship's keyboard and joystick step in both axes.
    load_sheet(the_BOB, base_ship_sheet, 1, 6, 6);
    Set_Animation_BOB(&the_BOB, 0);
}

// The master's vertical speed is the launch speed of every base shot.
void cBaseFire::loadBOB() { load_pooled(the_BOB, count, master_base_fire, base_fire_sheet, 15); }

void cSpider::loadBOB() { load_pooled(the_BOB, count, master_spider, spider_sheet, 0); }

void cSpiderFire::loadBOB() { load_pooled(the_BOB, count, master_spider_fire, spider_fire_sheet, 0); }

cBaseFire::~cBaseFire() {
    if (--count == 0) Destroy_BOB2(&master_base_fire);
}
cSpider::~cSpider() {
    if (--count == 0) Destroy_BOB2(&master_spider);
}
cSpiderFire::~cSpiderFire() {
    if (--count == 0) Destroy_BOB2(&master_spider_fire);
}

}  // namespace zorblets
