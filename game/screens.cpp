// The screens: title, status line and game over, and the screen changes between them.
#include "game/game.h"

namespace zorblets {

void print_left(const char*, int, int) {}
void print_centre(const char*, int, int) {}
void screen_fadeout(int) {}
void display_backdrop() {
    DD_Lock_Back_Surface();
    Draw_Bitmap(&backdrop, back_buffer, back_lpitch, 0);
    DD_Unlock_Back_Surface();
}
void show_title_screen() { init_game(); }
void print_status_line(char) {}
void game_over_screen() {}

}  // namespace zorblets
