/*
 * Brings the game to a known state before a test and takes it down afterwards. The state lives in
 * globals and static class members, so it is reset on both sides of a test. Each SetUp calls its
 * base class first and each TearDown calls it last, which keeps the display open while frames and
 * bitmaps exist. One fixture clones its actors from flat-coloured masters, the other loads sheets
 * and sounds; both then call init_game and override some values after it.
 */
#include "support/game_fixture.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <span>

namespace zorblets {
namespace {

// Each entry is an index into the master's images, in playing order. The spider's three lists
// cover frames 0 to 13 between them; flying_frames shows colours 104, 106, 105, 106 once
// SPIDER_COLOUR is added.
int web_frames[] = {0, 1, 0, 1, 2, 1, 2, 3, 2, 3, 0, 3};
int flying_frames[] = {4, 6, 5, 6};
int dying_frames[] = {7, 8, 9, 10, 11, 12, 13};
int fire_frames[] = {0, 1, 2, 3};
int up_frames[] = {0, 1, 2, 3, 4, 5, 6, 7};
int down_frames[] = {8, 9, 10, 11, 12, 13, 14, 15};
int ok_frames[] = {0, 1, 2, 3, 4, 5};
int explode_frames[] = {6, 7, 8, 9, 10, 11};

// A record of the size and frame count of the kind's sheet.
void make_master(BOB_TYP& m, const AssetFile& sheet, int attr, int speed, int colour,
                 std::initializer_list<std::span<int>> sequences) {
    const SheetGrid& grid = sheet.grid;
    Create_BOB(&m, 0, 0, grid.frame_w, grid.frame_h, grid.frames(), attr, DDSCAPS_SYSTEMMEMORY);
    m.state = 0;
    for (int f = 0; f < grid.frames(); ++f) DD_Fill_Surface(m.images[f], colour + f);
    Set_Anim_Speed_BOB(&m, speed);
    int k = 0;
    // A list's place in sequences is its animation number: for the spider 0 is web, 1 flying and 2
    // dying. Reordering the lists at the call would break flyer, which asks for 1.
    for (std::span<int> s : sequences) Load_Animation_BOB(&m, k++, static_cast<int>(s.size()), s.data());
}

template <class Pool>
void reset_pool() {
    Pool::master_sound = 0;
    Pool::count = -1;
    Pool::current_sound = 0;
    for (auto& member : Pool::members) member.sound = 0;
}

}  // namespace

// Leaves the count of cBaseFire, cSpider and cSpiderFire alone; release_loaded_actors puts those
// back to -1.
void reset_game_state() {
    game_status = start_title;
    wave = 0;
    wave_end_message = 0;
    initial_wave_selected = 0;
    player_lives = player_lives_disp = 0;
    score = score_at_last_end_wave = 0;
    extra_life_val = next_extra_life_awarded = 0;
    end_of_wave_nigh = 0;
    starting_level_description[0] = '\0';
    pause = PAUSE_OFF;
    pause_press = PAUSE_PRESSED_NO;
    demo_start_wait = 0;
    demo_start_wait_elapsed = 0;
    demo = DEMO_OFF;
    escape_pressed = 0;

    cBaseFire::base_fire_currently_alive = 0;
    cSpider::max_time_before_move = cSpider::max_time_before_fire = cSpider::max_speed = 0;
    cSpider::descend_speed = cSpider::allowed_onscreen = cSpider::this_wave = cSpider::currently_alive = 0;
    cSpiderFire::additional_spider_fire_vertical_velocity = cSpiderFire::spider_fire_currently_alive = 0;

    reset_pool<cBaseFireSound>();
    reset_pool<cSpiderStartSound>();
    reset_pool<cSpiderLaunchSound>();
    reset_pool<cSpiderFireSound>();
    reset_pool<cSpiderHitSound>();
    base_hit_sound.sound = extra_life_sound.sound = 0;
}

void load_from_data_dir(const std::function<void()>& load) {
    std::string message;
    // A failed assertion returns from this function only, so load is skipped but the calling SetUp
    // carries on. The empty name yields the data directory with a trailing slash.
    ASSERT_TRUE(find_data_files(&message, test_data_file(""))) << message;
    load();
}

void release_loaded_actors() {
    // The ship and the masters own the frames; the clones only share them.
    for (BOB_TYP* owner : {base_ship.get_pBOB(), &cBaseFire::master_base_fire, &cSpider::master_spider,
                           &cSpiderFire::master_spider_fire})
        Destroy_BOB(owner);
    // The clones share the frames just destroyed, so every record is emptied before anything can
    // draw from it.
    base_ship.the_BOB = BOB_TYP{};
    for (auto& f : base_fire) f.the_BOB = BOB_TYP{};
    for (auto& s : spider) s.the_BOB = BOB_TYP{};
    for (auto& f : spider_fire) f.the_BOB = BOB_TYP{};
    cBaseFire::master_base_fire = cSpider::master_spider = cSpiderFire::master_spider_fire = BOB_TYP{};
    cBaseFire::count = cSpider::count = cSpiderFire::count = -1;
}

void make_plain_backdrop() {
    ASSERT_EQ(Create_Bitmap(&backdrop, 0, 0, 640, 480), 1);
    // One byte per pixel at 8 bits, so the fill covers 307200 bytes. If Create_Bitmap fails, the
    // assertion above returns before this write.
    std::memset(backdrop.buffer, PLAIN_BACKDROP_COLOUR, 640 * 480);
    backdrop.attr |= BITMAP_ATTR_LOADED;
}

void GameTest::SetUp() {
    DisplayTest::SetUp();
    reset_game_state();
}

void GameTest::TearDown() {
    reset_game_state();
    DisplayTest::TearDown();
}

void PlainActorsTest::SetUp() {
    GameTest::SetUp();
    make_master(spider_master, SPIDER_FILE, 20, 0, SPIDER_COLOUR, {web_frames, flying_frames, dying_frames});
    make_master(spider_fire_master, SPIDER_FIRE_FILE, 18, 1, SPIDER_FIRE_COLOUR, {fire_frames});
    make_master(base_fire_master, BASE_FIRE_FILE, 20, 1, BASE_FIRE_COLOUR, {up_frames, down_frames});
    make_master(ship_master, BASE_SHIP_FILE, 20, 1, SHIP_COLOUR, {ok_frames, explode_frames});
    // Cloning needs finished masters: their frames, speeds and sequences are all set above.
    for (auto& s : spider) Clone_BOB(&spider_master, s.get_pBOB());
    for (auto& f : spider_fire) Clone_BOB(&spider_fire_master, f.get_pBOB());
    for (auto& f : base_fire) Clone_BOB(&base_fire_master, f.get_pBOB());
    Clone_BOB(&ship_master, base_ship.get_pBOB());
    Set_Vel_BOB(base_ship.get_pBOB(), 6, 6);
    const bool whole_frames = scope_ == Scope::whole_frames;
    if (whole_frames) {
        make_plain_backdrop();
        plat_test_use_injected_input();
        DInput_Init();
        DI_Init_Keyboard();
        DI_Init_Mouse();
    }

    init_game();
    // Placed after init_game so that these values stand whatever it assigns; the same holds for
    // wave and game_status below.
    if (whole_frames) extra_life_val = next_extra_life_awarded = 10000;
    wave = 5;
    cSpider::setWaveVariables(wave);
    cSpiderFire::setWaveVariables(wave);
    game_status = in_progress;
    DD_Fill_Surface(lpddsback, 0);
}

void PlainActorsTest::TearDown() {
    // Nothing may point at the frames released below.
    for (auto& s : spider) s.the_BOB = BOB_TYP{};
    for (auto& f : spider_fire) f.the_BOB = BOB_TYP{};
    for (auto& f : base_fire) f.the_BOB = BOB_TYP{};
    base_ship.the_BOB = BOB_TYP{};
    for (BOB_TYP* m : {&spider_master, &spider_fire_master, &base_fire_master, &ship_master}) Destroy_BOB(m);
    // Only this scope opened input and the backdrop, so only it releases them, and the bitmap goes
    // before the base class closes the display.
    if (scope_ == Scope::whole_frames) {
        release_input();
        Destroy_Bitmap(&backdrop);
    }
    GameTest::TearDown();
}

void PlainActorsTest::place(cBOB& actor, int state, int x, int y, int xv, int yv) {
    actor.the_BOB.state = state;
    Set_Pos_BOB(actor.get_pBOB(), x, y);
    Set_Vel_BOB(actor.get_pBOB(), xv, yv);
}

cSpider& PlainActorsTest::flyer(int i, int x, int y, int xv, int yv) {
    place(spider[i], cSpider::SPIDER_FLYING, x, y, xv, yv);
    Set_Animation_BOB(spider[i].get_pBOB(), 1);
    Set_Anim_Speed_BOB(spider[i].get_pBOB(), 2);
    spider[i].time_before_change_dir = 1000;
    spider[i].time_before_firing = 1000;
    return spider[i];
}

UCHAR PlainActorsTest::back_pixel(int x, int y) {
    UCHAR* p = DD_Lock_Back_Surface();
    // Rows lie back_lpitch bytes apart, which may be more than the width; with a pitch of 640,
    // point (3, 2) is byte 1283. The value is copied out before unlocking because p is valid only
    // under the lock.
    const UCHAR v = p[y * back_lpitch + x];
    DD_Unlock_Back_Surface();
    return v;
}

UCHAR PlainActorsTest::front_pixel(int x, int y) {
    UCHAR* p = DD_Lock_Primary_Surface();
    const UCHAR v = p[y * primary_lpitch + x];
    DD_Unlock_Primary_Surface();
    return v;
}

int PlainActorsTest::active_spiders() {
    int n = 0;
    for (auto& s : spider) n += s.isActive();
    return n;
}

void LoadedShipTest::SetUp() {
    GameTest::SetUp();
    plat_test_use_injected_input();
    ASSERT_EQ(DInput_Init(), 1);
    ASSERT_EQ(DI_Init_Keyboard(), 1);
    ASSERT_EQ(DI_Init_Mouse(), 1);
    // Without a joystick its snapshot is never read: clear what an earlier test left.
    std::memset(&joy_state, 0, sizeof joy_state);

    // Offline sound is chosen before DSound_Init and ends after DSound_Shutdown in TearDown, so
    // the whole life of the sound system falls inside it.
    plat_test_sound_offline(11025);
    ASSERT_EQ(DSound_Init(), 1);
    fire_sound = Load_VOC(test_data_file(BASE_FIRE_SOUND_FILE.name));
    ASSERT_GE(fire_sound, 0);
    // Every base fire sound slot shares one loaded id, so a check on fire_sound holds whichever
    // slot plays.
    for (auto& s : base_fire_sound) s.sound = fire_sound;
    hit_sound = Load_VOC(test_data_file(BASE_HIT_SOUND_FILE.name));
    base_hit_sound.sound = hit_sound;

    make_plain_backdrop();
    // The ship's and the shots' sheets, loaded as the game loads them.
    load_from_data_dir([] {
        cBaseFire::count = -1;
        base_ship.loadBOB();
        for (auto& f : base_fire) f.loadBOB();
    });

    // A fixed seed before init_game makes the random draws the same in each run.
    plat_srand(1);
    init_game();
    game_status = in_progress;
    player_lives_disp = player_lives;
    cSpider::this_wave = 1000;  // the wave never runs out, and wave 0 releases no spider
    extra_life_val = next_extra_life_awarded = 1000000;
}

void LoadedShipTest::TearDown() {
    release_loaded_actors();
    release_input();
    DSound_Shutdown();
    plat_test_sound_offline(0);
    Destroy_Bitmap(&backdrop);
    GameTest::TearDown();
}

}  // namespace zorblets
