#include "support/game_fixture.h"

#include <cstring>
#include <initializer_list>
#include <span>

namespace zorblets {
namespace {

int web_frames[] = {0, 1, 0, 1, 2, 1, 2, 3, 2, 3, 0, 3};
int flying_frames[] = {4, 6, 5, 6};
int dying_frames[] = {7, 8, 9, 10, 11, 12, 13};
int fire_frames[] = {0, 1, 2, 3};
int up_frames[] = {0, 1, 2, 3, 4, 5, 6, 7};
int down_frames[] = {8, 9, 10, 11, 12, 13, 14, 15};
int ok_frames[] = {0, 1, 2, 3, 4, 5};
int explode_frames[] = {6, 7, 8, 9, 10, 11};

void make_master(BOB_TYP& m, int size_x, int size_y, int frames, int attr, int speed, int colour,
                 std::initializer_list<std::span<int>> sequences) {
    Create_BOB(&m, 0, 0, size_x, size_y, frames, attr, DDSCAPS_SYSTEMMEMORY);
    m.state = 0;
    for (int f = 0; f < frames; ++f) DD_Fill_Surface(m.images[f], colour + f);
    Set_Anim_Speed_BOB(&m, speed);
    int k = 0;
    for (std::span<int> s : sequences) Load_Animation_BOB(&m, k++, static_cast<int>(s.size()), s.data());
}

// The ship's and the shots' sprite sheets, loaded as the game loads them, and released
// again afterwards so that every test starts from nothing.
void load_actors() {
    char message[2048];
    ASSERT_TRUE(find_data_files(message, sizeof message, test_data_file(""))) << message;
    cBaseFire::count = -1;
    base_ship.loadBOB();
    for (auto& f : base_fire) f.loadBOB();
}

void release_actors() {
    for (auto& f : base_fire) Destroy_BOB2(f.get_pBOB());
    // The ship and the master own the frames.
    Destroy_BOB(base_ship.get_pBOB());
    Destroy_BOB(&cBaseFire::master_base_fire);
    base_ship.the_BOB = BOB_TYP{};
    for (auto& f : base_fire) f.the_BOB = BOB_TYP{};
    cBaseFire::master_base_fire = BOB_TYP{};
    cBaseFire::count = -1;
}

}  // namespace

void PlainActorsTest::SetUp() {
    DisplayTest::SetUp();
    make_master(spider_master, 32, 32, 14, 20, 0, SPIDER_COLOUR, {web_frames, flying_frames, dying_frames});
    make_master(spider_fire_master, 16, 16, 4, 18, 1, SPIDER_FIRE_COLOUR, {fire_frames});
    make_master(base_fire_master, 8, 16, 16, 20, 1, BASE_FIRE_COLOUR, {up_frames, down_frames});
    make_master(ship_master, 32, 32, 12, 20, 1, SHIP_COLOUR, {ok_frames, explode_frames});
    for (auto& s : spider) Clone_BOB(&spider_master, s.get_pBOB());
    for (auto& f : spider_fire) Clone_BOB(&spider_fire_master, f.get_pBOB());
    for (auto& f : base_fire) Clone_BOB(&base_fire_master, f.get_pBOB());
    Clone_BOB(&ship_master, base_ship.get_pBOB());
    Set_Vel_BOB(base_ship.get_pBOB(), 6, 6);
    const bool whole_frames = scope_ == Scope::whole_frames;
    if (whole_frames) {
        ASSERT_EQ(Create_Bitmap(&backdrop, 0, 0, 640, 480), 1);
        std::memset(backdrop.buffer, 5, 640 * 480);
        backdrop.attr |= BITMAP_ATTR_LOADED;
        plat_test_use_injected_input();
        DInput_Init();
        DI_Init_Keyboard();
        DI_Init_Mouse();
    }

    init_game();
    if (whole_frames) extra_life_val = next_extra_life_awarded = 10000;
    wave = 5;
    cSpider::setWaveVariables(wave);
    cSpiderFire::setWaveVariables(wave);
    if (whole_frames) {
        cSpider::currently_alive = 0;
        cSpiderFire::spider_fire_currently_alive = 0;
        cBaseFire::base_fire_currently_alive = 0;
        end_of_wave_nigh = 0;
    }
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
    if (scope_ == Scope::whole_frames) {
        release_input();
        Destroy_Bitmap(&backdrop);
    }
    demo = DEMO_OFF;
    DisplayTest::TearDown();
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
    DisplayTest::SetUp();
    plat_test_use_injected_input();
    ASSERT_EQ(DInput_Init(), 1);
    ASSERT_EQ(DI_Init_Keyboard(), 1);
    ASSERT_EQ(DI_Init_Mouse(), 1);
    // Without a joystick its snapshot is never read: clear what an earlier test left.
    std::memset(&joy_state, 0, sizeof joy_state);

    plat_test_sound_offline(11025);
    ASSERT_EQ(DSound_Init(), 1);
    fire_sound = Load_VOC(test_data_file("base_fire.voc"));
    ASSERT_GE(fire_sound, 0);
    for (auto& s : base_fire_sound) s.sound = fire_sound;
    hit_sound = Load_VOC(test_data_file("base_hit.voc"));
    base_hit_sound.sound = hit_sound;

    ASSERT_EQ(Create_Bitmap(&backdrop, 0, 0, 640, 480), 1);
    std::memset(backdrop.buffer, 5, 640 * 480);
    backdrop.attr |= BITMAP_ATTR_LOADED;
    load_actors();

    std::srand(1);
    init_game();
    game_status = in_progress;
    end_of_wave_nigh = 0;
    player_lives_disp = player_lives;
    cSpider::this_wave = 1000;  // the wave never runs out...
    cSpider::allowed_onscreen = 0;
    cSpider::currently_alive = 0;  // ...and wave 0 releases no spider
    extra_life_val = next_extra_life_awarded = 1000000;
}

void LoadedShipTest::TearDown() {
    release_actors();
    cSpider::this_wave = 0;
    demo = DEMO_OFF;
    for (auto& s : base_fire_sound) s.sound = 0;
    base_hit_sound.sound = 0;
    release_input();
    DSound_Shutdown();
    plat_test_sound_offline(0);
    Destroy_Bitmap(&backdrop);
    DisplayTest::TearDown();
}

}  // namespace zorblets
