// The screens: title, status line and game over, and the screen changes between them.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/platform/services.h"
#include "game/game.h"

namespace zorblets {

namespace {

// The width of a character that print_centre assumes for the display font.
constexpr int CHAR_WIDTH = 7;
constexpr int DEMO_WAIT_SECONDS = 19;

// A new colour from 1 to 214 on every call, so the banners flicker.
int flicker_colour() { return plat_rand() % 214 + 1; }

enum class Place { at_x, left, centre };

struct TitleLine {
    int y;
    Place place;
    int x;  // only for Place::at_x
    int colour;
    const char* text;
};

// clang-format off
constexpr TitleLine title_lines[] = {
    {0,   Place::at_x,   600, 144, "v 1.5"},
    {8,   Place::centre, 0,   198, "=============  "},
    {20,  Place::centre, 0,   204, "Rogue Zorblets"},
    {34,  Place::centre, 0,   198, "=============  "},
    {56,  Place::centre, 0,   59,  "Re-created from scratch by the Rogue Zorblets project, on SDL2"},
    {105, Place::left,   0,   63,  "A simple left/right/up/down/fire game, written as an exercise in DirectX5 programming."},
    {130, Place::left,   0,   156, "Play using keyboard (Z=left, X=right, K=up, M=down, SPACE=fire), or a digital joystick."},
    {145, Place::left,   0,   156, "For *best* play mode use the MOUSE.  P=toggle Pause.  SPACE=end Demo.  ESC=Quit."},
    {185, Place::left,   0,   125, "Game Basics:"},
    {200, Place::left,   0,   125, "1) You can use the sustained-fire capability of your Base Cannon as much as you want,"},
    {215, Place::left,   0,   125, "    but *do* bear in mind that what goes up must come down, with attitude!"},
    {230, Place::left,   0,   125, "    Use the sideways movement of your Cannon to affect angle of fire."},
    {245, Place::left,   0,   125, "2) All on-screen shots are lethal to yourself, the Zorblets, and any opposing shots."},
    {260, Place::left,   0,   125, "3) SCORE: Descending Zorblets=50, Flying Zorblets=200, Completed wave=500."},
    {305, Place::centre, 0,   215, "Questions, ideas or a bug to report?"},
    {325, Place::centre, 0,   215, "See README.md in the Rogue Zorblets project for where to send them."},
    {360, Place::left,   0,   100, "                "
                                   "-------------------------------------------------------------------------------"
                                   "------------------------------------"},
    {380, Place::centre, 0,   210, "Enter starting difficulty - press..."},
    {405, Place::centre, 0,   180, "(1) Trainee (start wave 1, extra life every 10000)"},
    {420, Place::centre, 0,   174, "(2) Regular (start wave 3, extra life every 15000)"},
    {435, Place::centre, 0,   30,  "                     (3) Pro        (start wave 7, extra life every 20000)"},
};
// clang-format on

struct Difficulty {
    int key;
    const char* description;
    int wave;
    unsigned int extra_life_val;
};

// In the order the title screen tests the keys.
constexpr Difficulty difficulties[] = {
    {DIK_1, "trainee", 0, 10000},
    {DIK_2, "regular", 2, 15000},
    {DIK_3, "pro", 6, 20000},
};

const Difficulty* difficulty_pressed() {
    for (const Difficulty& d : difficulties)
        if (DI_Key_Held(d.key)) return &d;
    return nullptr;
}

void choose_start(const char* description, int first_wave, unsigned int life_interval) {
    std::snprintf(starting_level_description, sizeof starting_level_description, "%s", description);
    wave = first_wave;
    extra_life_val = life_interval;
}

struct WaveEndMessage {
    int x;
    const char* text;
};

// By wave_end_message; the last one stands for every value outside the table.
// clang-format off
constexpr WaveEndMessage wave_end_messages[] = {
    {220, "< <   FINISHED 'EM OFF   > >"},
    {210, "< <   GOOD SHOOTIN' THERE   > >"},
    {220, "< <   SENT 'EM TO HELL!   > >"},
    {200, "< <   SHOOT THEM SUCKERS DOWN   > >"},
    {210, "< <   SPLATTED 'EM GOOD!!   > >"},
    {220, "< <   MAKE 'EM SCREAM   > >"},
    {230, "< <   ATTACK OVER   > >"},
    {220, "< <   WAVE COMPLETED   > >"},
    {230, "< <   MAKE MY DAY   > >"},
    {220, "< <   WELL DONE PLAYER   > >"},
};
// clang-format on
constexpr int NUM_WAVE_END_MESSAGES = sizeof wave_end_messages / sizeof wave_end_messages[0];

const char* const demo_banner = "<<  DEMO MODE (SPACE to end)  >>";
const char* const get_ready = "< <   GET READY   > >";

void award_extra_life() {
    if (score < next_extra_life_awarded) return;
    next_extra_life_awarded += extra_life_val;
    if (demo != DEMO_ON) extra_life_sound.playSound();
    ++player_lives;
    player_lives_disp = player_lives;
}

}  // namespace

void print_left(const char* text, int y_coord, int colour) { Draw_Text_GDI(text, 20, y_coord, colour, lpddsprimary); }

void print_centre(const char* text, int y_coord, int colour) {
    const int x = 320 - static_cast<int>(std::strlen(text)) * CHAR_WIDTH / 2;
    Draw_Text_GDI(text, x, y_coord, colour, lpddsprimary);
}

void screen_fadeout(int effect) {
    // The effect may fade the palette: the next screen gets the one in force before it.
    PALETTEENTRY saved[256];
    Save_Palette(saved);
    DD_Lock_Primary_Surface();
    Screen_Transitions(effect, primary_buffer, primary_lpitch);
    DD_Unlock_Primary_Surface();
    DD_Fill_Surface(lpddsprimary, 0);
    DD_Fill_Surface(lpddsback, 0);
    Set_Palette(saved);
}

void display_backdrop() {
    DD_Lock_Back_Surface();
    Draw_Bitmap(&backdrop, back_buffer, back_lpitch, 0);
    DD_Unlock_Back_Surface();
}

void show_title_screen() {
    init_game();
    DD_Fill_Surface(lpddsprimary, 1);
    for (const TitleLine& line : title_lines) {
        switch (line.place) {
            case Place::at_x:
                Draw_Text_GDI(line.text, line.x, line.y, line.colour, lpddsprimary);
                break;
            case Place::left:
                print_left(line.text, line.y, line.colour);
                break;
            case Place::centre:
                print_centre(line.text, line.y, line.colour);
                break;
        }
    }

    demo_start_wait = plat_calendar_seconds();
    for (int i = 0; i < DEMO_WAIT_SECONDS; ++i) Draw_Text_GDI(".", 580 + 3 * i, 460, 144, lpddsprimary);

    // Busy-polls: reading the keyboard also keeps the window alive, and a close ends the program.
    int blotted = -1;  // the count of seconds whose dot was last blotted out
    for (;;) {
        // A recorded calendar may say anything: the difference wraps rather than overflows,
        // and is held where the countdown's arithmetic cannot overflow either.
        const long elapsed = static_cast<long>(static_cast<unsigned long>(plat_calendar_seconds()) -
                                               static_cast<unsigned long>(demo_start_wait));
        demo_start_wait_elapsed = static_cast<int>(std::clamp(elapsed, -1000000L, 1000000L));
        DI_Read_Keyboard();
        if (DI_Key_Held(DIK_ESCAPE)) {
            escape_pressed = 1;
            return;
        }
        if (const Difficulty* d = difficulty_pressed()) {
            choose_start(d->description, d->wave, d->extra_life_val);
            break;
        }
        if (demo_start_wait_elapsed >= DEMO_WAIT_SECONDS) {
            demo = DEMO_ON;
            choose_start("DEMO", 8 + plat_rand() % 5, 60000);
            break;
        }
        // Blots out one more dot of the countdown each second; the polls in between have
        // nothing new to draw.
        if (demo_start_wait_elapsed != blotted) {
            Draw_Text_GDI(".", 577 + 3 * demo_start_wait_elapsed, 460, 1, lpddsprimary);
            blotted = demo_start_wait_elapsed;
        }
    }

    next_extra_life_awarded = extra_life_val;
    initial_wave_selected = wave;
    screen_fadeout(5);
    game_status = start_new_wave;
}

void print_status_line(char surface) {
    award_extra_life();

    std::snprintf(buffer, sizeof buffer, "%d : %.8d", player_lives_disp, static_cast<int>(score));
    Draw_Text_GDI(buffer, 8, 460, 67, surface == 'P' ? lpddsprimary : lpddsback);

    if (end_of_wave_nigh > 0 && demo == DEMO_OFF) {
        const int m = wave_end_message >= 0 && wave_end_message < NUM_WAVE_END_MESSAGES ? wave_end_message
                                                                                        : NUM_WAVE_END_MESSAGES - 1;
        Draw_Text_GDI(wave_end_messages[m].text, wave_end_messages[m].x, 100, flicker_colour(), lpddsback);
    }
    if (pause == PAUSE_ON) {
        // The front page is not flipped while paused: blot out the demo banner standing there.
        Draw_Text_GDI(demo_banner, 204, 200, 0, lpddsprimary);
        Draw_Text_GDI("< <   G A M E   P A U S E D   > >", 220, 200, flicker_colour(), lpddsprimary);
    }
    if (demo == DEMO_ON) Draw_Text_GDI(demo_banner, 204, 200, flicker_colour(), lpddsback);
}

void game_over_screen() {
    Stop_All_Sounds();
    const int continue_wave = wave - 1;
    DD_Fill_Surface(lpddsprimary, 0);

    print_centre("G A M E    O V E R", 100, 30);
    // Bounded: a long score and level name must not run past the end of buffer.
    std::snprintf(buffer, sizeof buffer, "You reached wave %d, and scored %d points at '%s' level", wave,
                  static_cast<int>(score), starting_level_description);
    print_centre(buffer, 180, 155);
    print_centre("Another Game? (SPACE = yes,   C = Continue,   ESC = Main Menu)", 240, 210);
    print_centre("                        ('Continue' starts at last completed wave with score at that time)", 260,
                 210);
    print_status_line('P');

    // Every key is tested in the same pass, so with several down the last of them decides.
    for (bool chosen = false; !chosen;) {
        DI_Read_Keyboard();
        if (DI_Key_Held(DIK_SPACE)) {
            init_game();
            wave = initial_wave_selected;
            print_centre(get_ready, 210, 69);
            chosen = true;
        }
        if (DI_Key_Held(DIK_C)) {
            init_game();
            wave = continue_wave;
            score = score_at_last_end_wave;
            print_centre(get_ready, 210, 69);
            chosen = true;
        }
        if (DI_Key_Held(DIK_ESCAPE)) {
            init_game();
            game_status = start_title;
            print_centre("Returning to Main Menu", 210, 69);
            chosen = true;
        }
    }
    screen_fadeout(0);
}

}  // namespace zorblets
