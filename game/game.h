// Rogue Zorblets: the game's state, its actor classes and its sound classes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/input/input.h"
#include "engine/sound/sound.h"
#include "engine/sprites/sprites.h"
#include "game/assets.h"

// The game lives in its own namespace: some of its names (pause, for one) are taken by the
// C library in the global one.
namespace zorblets {

// ---------------------------------------------------------------------------------------
// Game state.

enum GAME_STATUS { start_title = 0, start_new_wave = 1, in_progress = 2, game_over = 3 };
enum { PAUSE_OFF = 0, PAUSE_ON = 1 };
enum { PAUSE_PRESSED_NO = 0, PAUSE_PRESSED_YES = 1 };
enum { DEMO_OFF = 0, DEMO_ON = 1 };

constexpr int NUM_BASE_FIRE = 26;
constexpr int NUM_SPIDERS = 20;
constexpr int NUM_SPIDER_FIRE = 10;

extern int game_status;
extern int wave;
extern int wave_end_message;
extern int initial_wave_selected;
extern int player_lives;
extern int player_lives_disp;
extern std::uint32_t score;
extern std::uint32_t score_at_last_end_wave;
extern unsigned int extra_life_val;
extern std::uint32_t next_extra_life_awarded;
extern int end_of_wave_nigh;
extern char starting_level_description[10];
extern int pause;
extern int pause_press;
extern long demo_start_wait;
extern int demo_start_wait_elapsed;
extern int demo;
extern int escape_pressed;
extern char buffer[80];
extern BITMAP_IMAGE backdrop;

// ---------------------------------------------------------------------------------------
// Actors. Each begins with its sprite record, so an actor is handed to the sprite engine
// as the record itself.

class cBOB {
public:
    BOB_TYP the_BOB;

    cBOB() : the_BOB() {}
    ~cBOB() { Destroy_BOB2(&the_BOB); }

    BOB_TYP* get_pBOB() { return &the_BOB; }
    int isAlive() const { return the_BOB.state == 1; }
    void setAlive() { the_BOB.state = 1; }
    int isDying() const { return the_BOB.state == 2; }
    void setDying() { the_BOB.state = 2; }
    int isDead() const { return the_BOB.state == 0; }
    void setDead() { the_BOB.state = 0; }
    int getX() const { return the_BOB.x; }
    void setX(int x) { the_BOB.x = x; }
    int getY() const { return the_BOB.y; }
    void setY(int y) { the_BOB.y = y; }
    int getXV() const { return the_BOB.xv; }
    int getYV() const { return the_BOB.yv; }
    // Back to the first frame of the first sequence, dead; the ship has its own.
    void reset() {
        Set_Animation_BOB(&the_BOB, 0);
        the_BOB.curr_frame = 0;
        the_BOB.state = 0;
    }
};

class cBase : public cBOB {
public:
    int base_firing = 0;
    int base_fire2 = 0;
    int demo_vel_x;
    int demo_vel_y;
    int ship_fire_move = 0;
    int dead_cycle_count = 0;

    cBase() : demo_vel_x(0), demo_vel_y(0) {}

    void loadBOB();
    void reset() {
        the_BOB.state = 1;
        Set_Animation_BOB(&the_BOB, 0);
        the_BOB.curr_frame = 0;
        Set_Pos_BOB(&the_BOB, 320, 429);
        base_firing = 0;
        base_fire2 = 99;
        dead_cycle_count = 0;
        ship_fire_move = 0;
    }
    void move(int demo_flag);
    int isFiring() const { return base_firing != 0; }
    void startFiring() { base_firing = 1; }
    void setBaseFire2(int slot) { base_fire2 = slot; }
    int animate_and_check_second_fire();
    void draw();
};

class cBaseFire : public cBOB {
public:
    static int count;
    static BOB_TYP master_base_fire;
    static int base_fire_currently_alive;

    ~cBaseFire();
    void loadBOB();
    void start_new_base_fire(const int x, const int y, const int xv);
    void move_draw();
};

class cSpider : public cBOB {
public:
    static const int SPIDER_INACTIVE = 0;
    static const int SPIDER_DESCENDING = 1;
    static const int SPIDER_FLYING = 2;
    static const int SPIDER_DYING = 3;

    static int count;
    static BOB_TYP master_spider;
    static int max_time_before_move;
    static int max_time_before_fire;
    static int max_speed;
    static int descend_speed;
    static int allowed_onscreen;
    static int this_wave;
    static int currently_alive;

    int max_web_length = 0;
    int time_before_change_dir = 0;
    int time_before_firing = 0;

    ~cSpider();
    void loadBOB();
    int isActive() const { return the_BOB.state != SPIDER_INACTIVE; }
    int isInactive() const { return the_BOB.state == SPIDER_INACTIVE; }
    void setInactive() { the_BOB.state = SPIDER_INACTIVE; }
    int isDescending() const { return the_BOB.state == SPIDER_DESCENDING; }
    void setDescending() { the_BOB.state = SPIDER_DESCENDING; }
    int isFlying() const { return the_BOB.state == SPIDER_FLYING; }
    void setFlying() { the_BOB.state = SPIDER_FLYING; }
    int isDying() const { return the_BOB.state == SPIDER_DYING; }
    void setDying() { the_BOB.state = SPIDER_DYING; }
    int isWebFinished() const { return the_BOB.y >= max_web_length; }
    void growWeb() { the_BOB.y += descend_speed; }
    void setTimeBeforeChangeDir();
    int checkChangeDir();
    void setTimeBeforeFiring();
    int fireNow();
    void draw();
    static void setWaveVariables(const int wave);
};

class cSpiderFire : public cBOB {
public:
    static int count;
    static BOB_TYP master_spider_fire;
    static int additional_spider_fire_vertical_velocity;
    static int spider_fire_currently_alive;

    int spider_fire_owner = 0;

    ~cSpiderFire();
    void loadBOB();
    void startFire(const int x, const int y, const int xv, const int yv, const int owner);
    int getOwner() const { return spider_fire_owner; }
    void move_draw();
    static void setWaveVariables(const int wave);
};

extern cBase base_ship;
extern cBaseFire base_fire[NUM_BASE_FIRE];
extern cSpider spider[NUM_SPIDERS];
extern cSpiderFire spider_fire[NUM_SPIDER_FIRE];

// ---------------------------------------------------------------------------------------
// Data files: where the pictures and sounds are found.

// The folders searched for the data files, in order: chosen_dir alone when given (else
// $ZORBLETS_DATA alone when set), otherwise data/ beside the executable, the install's data
// folder and rogue-zorblets/ in each $XDG_DATA_DIRS folder. Each ends with '/'.
std::vector<std::string> data_search_dirs(const char* chosen_dir);
// Chooses the first of those folders that holds every data file. Returns false, naming a
// missing file and every folder searched, when none does.
bool find_data_files(std::string* why, const char* chosen_dir = nullptr);
// Takes dir (ending in '/') as the data directory without looking in it: for the fuzzers.
void use_data_dir(const char* dir);
// The path of a data file in the chosen directory.
const char* data_file(const char* name);
// Loads every data file from the chosen directory and checks it is what the game needs: an
// 8-bit 640 x 480 backdrop, sprite sheets that hold every frame cut from them, sounds the
// mixer can play. False, with the file's path and what is wrong in why, at the first that is
// not.
bool check_data_files(std::string* why);
// Whether every sprite sheet loaded so far could be read, and every frame cut from it.
bool sprite_sheets_loaded();

// ---------------------------------------------------------------------------------------
// Sounds.

class cSound {
public:
    int sound;
    int getSoundId() const { return sound; }
    void init_pan();
};

// A pool of N copies of one sound, for a sound that overlaps itself. The first member to load
// reads the file into the master; every member then plays its own copy, which shares the
// master's samples. The members are the class's own array.
template <const AssetFile& File, int N>
class cSoundPool : public cSound {
public:
    static int master_sound, count, current_sound;
    static cSoundPool members[N];

    void loadSound() {
        ++count;
        if (count == 0) master_sound = Load_VOC(data_file(File.name));
        sound = Replicate_Sound(master_sound);
    }
    // The member to play next. The index moves before the play, so a pool's first play is
    // member 1. The pool's size is fixed, whatever the callers pass.
    static int next_free_sound(int) {
        current_sound = current_sound < N - 1 ? current_sound + 1 : 0;
        return members[current_sound].getSoundId();
    }
};
template <const AssetFile& File, int N>
int cSoundPool<File, N>::master_sound = 0;
template <const AssetFile& File, int N>
int cSoundPool<File, N>::count = -1;
template <const AssetFile& File, int N>
int cSoundPool<File, N>::current_sound = 0;
template <const AssetFile& File, int N>
cSoundPool<File, N> cSoundPool<File, N>::members[N];

// A sound that plays alone: loaded once, played from its start.
template <const AssetFile& File>
class cSingleSound : public cSound {
public:
    void loadSound() { sound = Load_VOC(data_file(File.name)); }
    void playSound() { Play_Sound(sound, 0, 0, 0, 0); }
};

constexpr int NUM_BASE_FIRE_SOUNDS = 10;
constexpr int NUM_SPIDER_START_SOUNDS = 5;
constexpr int NUM_SPIDER_LAUNCH_SOUNDS = 5;
constexpr int NUM_SPIDER_FIRE_SOUNDS = 10;
constexpr int NUM_SPIDER_HIT_SOUNDS = 5;

using cBaseFireSound = cSoundPool<BASE_FIRE_SOUND_FILE, NUM_BASE_FIRE_SOUNDS>;
using cSpiderStartSound = cSoundPool<SPIDER_START_SOUND_FILE, NUM_SPIDER_START_SOUNDS>;
using cSpiderLaunchSound = cSoundPool<SPIDER_LAUNCH_SOUND_FILE, NUM_SPIDER_LAUNCH_SOUNDS>;
using cSpiderFireSound = cSoundPool<SPIDER_FIRE_SOUND_FILE, NUM_SPIDER_FIRE_SOUNDS>;
using cSpiderHitSound = cSoundPool<SPIDER_HIT_SOUND_FILE, NUM_SPIDER_HIT_SOUNDS>;
using cBaseHitSound = cSingleSound<BASE_HIT_SOUND_FILE>;
using cExtraLife = cSingleSound<EXTRA_LIFE_SOUND_FILE>;

extern cBaseHitSound base_hit_sound;
extern cExtraLife extra_life_sound;
inline constexpr auto& base_fire_sound = cBaseFireSound::members;
inline constexpr auto& spider_start_sound = cSpiderStartSound::members;
inline constexpr auto& spider_launch_sound = cSpiderLaunchSound::members;
inline constexpr auto& spider_fire_sound = cSpiderFireSound::members;
inline constexpr auto& spider_hit_sound = cSpiderHitSound::members;

// ---------------------------------------------------------------------------------------
// The game's entry points and passes.

int Game_Init(void* parms);
int Game_Main(void* parms);
int Game_Shutdown(void* parms);
void init_game();
void reset_all_objects();

// Base ship control and demo pilot.
// The state keys at the top of each frame's input step (quit, pause, end of a demo); false
// when the rest of the input step is skipped.
bool check_state_keys();
void check_user_input();
void animate_base_ship();
void check_ship_hit_and_process_dying();
void ship_hit();

// Base fire.
void draw_base_fires_and_check_if_hit_ship();

// Spiders.
void create_new_spider();
void check_descending_spiders_and_draw_webs();
void move_draw_check_spiders();

// Shots, hits and scoring.
void check_for_spider_hit();
void draw_spider_fire_and_check_ship_hit();
void play_spider_hit_sound();

// Waves, lives and difficulty.
void new_wave();
void check_wave_end();

// Screens and status line.
// The game's actions, registered with the platform's key and button bindings.
void register_controls();
// The controller legend for the screen the game is on.
void show_controller_legend();

void print_left(const char* text, int y_coord, int colour);
void print_centre(const char* text, int y_coord, int colour);
void screen_fadeout(int effect);
void display_backdrop();
void show_title_screen();
void print_status_line(char surface);
void game_over_screen();

}  // namespace zorblets
