// The game's spine: its state, start-up and shut-down, one pass of the game, the state keys,
// the start of a game and the reset of every actor.
#include <cstring>

#include "engine/platform/services.h"
#include "game/game.h"

namespace zorblets {

int game_status = start_title;
int wave = 0;
int wave_end_message = 0;
int initial_wave_selected = 0;
int player_lives = 0;
int player_lives_disp = 0;
std::uint32_t score = 0;
std::uint32_t score_at_last_end_wave = 0;
unsigned int extra_life_val = 0;
std::uint32_t next_extra_life_awarded = 0;
int end_of_wave_nigh = 0;
char starting_level_description[10];
int pause = PAUSE_OFF;
int pause_press = PAUSE_PRESSED_NO;
long demo_start_wait = 0;
int demo_start_wait_elapsed = 0;
int demo = DEMO_OFF;
int escape_pressed = 0;
char buffer[80];
BITMAP_IMAGE backdrop;

// Constructed in this order before the shell runs, destroyed in the reverse order after it.
cBase base_ship;
cBaseFire base_fire[NUM_BASE_FIRE];
cSpider spider[NUM_SPIDERS];
cSpiderFire spider_fire[NUM_SPIDER_FIRE];

cBaseHitSound base_hit_sound;
cExtraLife extra_life_sound;

int Game_Init(void*) {
    register_controls();
    game_status = start_title;
    plat_srand(Start_Clock());
    plat_hide_cursor();
    DD_Init(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP);
    DSound_Init();
    DInput_Init();
    DI_Init_Keyboard();
    DI_Init_Mouse();
    DI_Init_Joystick(-256, 256, -256, 256);

    // The palette and the backdrop come only from a picture that was read: start-up has
    // checked the file, so a failure means it changed since, and the game does not start.
    bool pictures_loaded = Load_Bitmap_File(&bitmap8bit, data_file(BACKDROP_FILE.name)) != 0;
    if (pictures_loaded) Set_Palette(bitmap8bit.palette);
    Create_Bitmap(&backdrop, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (pictures_loaded) pictures_loaded = Load_Image_Bitmap(&backdrop, &bitmap8bit, 0, 0, BITMAP_EXTRACT_MODE_ABS);
    Unload_Bitmap_File(&bitmap8bit);

    base_ship.loadBOB();
    base_hit_sound.loadSound();
    extra_life_sound.loadSound();
    for (auto& f : base_fire) f.loadBOB();
    for (auto& s : base_fire_sound) s.loadSound();
    for (auto& s : spider) s.loadBOB();
    for (auto& f : spider_fire) f.loadBOB();
    for (auto& s : spider_start_sound) s.loadSound();
    for (auto& s : spider_launch_sound) s.loadSound();
    for (auto& s : spider_fire_sound) s.loadSound();
    for (auto& s : spider_hit_sound) s.loadSound();
    return pictures_loaded && sprite_sheets_loaded() ? 1 : 0;
}

static void play_one_frame() {
    Start_Clock();
    check_user_input();
    if (pause == PAUSE_ON) {
        // Nothing moves and nothing flips: only the pause banner on the front page.
        print_status_line('B');
    } else {
        display_backdrop();
        animate_base_ship();
        check_ship_hit_and_process_dying();
        draw_base_fires_and_check_if_hit_ship();
        create_new_spider();
        check_descending_spiders_and_draw_webs();
        check_for_spider_hit();
        move_draw_check_spiders();
        draw_spider_fire_and_check_ship_hit();
        if (game_status == in_progress) base_ship.draw();
        print_status_line('B');
        DD_Flip();
    }
    Wait_Clock(20);
}

int Game_Main(void*) {
    // The mouse is the player's own but while a game is being played.
    const bool playing = game_status == in_progress || game_status == start_new_wave;
    plat_set_mouse_wanted(playing && pause == PAUSE_OFF && demo == DEMO_OFF);
    show_controller_legend();
    switch (game_status) {
        case start_title:
            show_title_screen();
            break;
        case start_new_wave:
            new_wave();
            break;
        case in_progress:
            play_one_frame();
            break;
        case game_over:
            game_over_screen();
            break;
        default:
            break;
    }
    return 0;
}

int Game_Shutdown(void*) {
    Destroy_Bitmap(&backdrop);
    Delete_All_Sounds();
    DD_Shutdown();
    DSound_Shutdown();
    DI_Release_Keyboard();
    DI_Release_Mouse();
    DI_Release_Joystick();
    DInput_Shutdown();
    return 1;
}

bool check_state_keys() {
    DI_Read_Keyboard();
    DI_Read_Joystick();
    DI_Read_Mouse();
    if (DI_Key_Held(DIK_ESCAPE)) {
        // The frame still runs to its end; the shell's loop ends after it.
        plat_post_message(WM_DESTROY, 0);
        escape_pressed = 1;
    }
    if (DI_Key_Held(DIK_P)) {
        if (pause_press == PAUSE_PRESSED_NO) {
            pause_press = PAUSE_PRESSED_YES;
            pause = pause == PAUSE_OFF ? PAUSE_ON : PAUSE_OFF;
        }
    } else {
        pause_press = PAUSE_PRESSED_NO;
    }
    if (pause == PAUSE_ON) return false;
    if (DI_Key_Held(DIK_SPACE) && demo == DEMO_ON) {
        demo = DEMO_OFF;
        init_game();
        game_status = start_title;
        return false;
    }
    return true;
}

void init_game() {
    DD_Fill_Surface(lpddsback, 0);
    DD_Fill_Surface(lpddsprimary, 0);
    wave = 0;
    player_lives = 3;
    score = 0;
    pause = PAUSE_OFF;
    pause_press = PAUSE_PRESSED_NO;
    demo = DEMO_OFF;
    game_status = start_new_wave;
    reset_all_objects();
}

void reset_all_objects() {
    base_ship.reset();
    for (auto& f : base_fire) f.reset();
    for (auto& s : spider) s.reset();
    for (auto& f : spider_fire) f.reset();
    int r;
    do {
        r = plat_rand() % 10;
    } while (r == wave_end_message);
    wave_end_message = r;
}

}  // namespace zorblets
