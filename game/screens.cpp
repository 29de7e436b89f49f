// The screens: title, status line and game over, and the screen changes between them.
#include "game/game.h"

namespace zorblets {

void print_left(const char*, int, int) {}
void print_centre(const char*, int, int) {}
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
void show_title_screen() { init_game(); }
void print_status_line(char) {}
void game_over_screen() {}

}  // namespace zorblets
