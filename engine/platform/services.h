// The few operating-system services the game itself uses: the cursor, the quit message, the
// calendar, sleeping, where the program lives, opening its files, the pseudo-random numbers,
// and telling the platform whether a game is being played. Everything else of the platform is
// the engine's business and is not visible to the game.
#pragma once

#include <cstdint>

#include "engine/platform/input_types.h"
#include "engine/platform/types.h"
#include "engine/platform/util/file.h"
#include "engine/platform/util/random.h"

void plat_hide_cursor();

// What the game tells the platform at every pass: whether a game is being played (not on the
// title or game-over screens, not paused, not a self-playing demo). The mouse is the game's
// (relative motion, cursor hidden) only then, and only while the window has the focus; a
// focus lost then pauses the game as a press of P does.
void plat_set_mouse_wanted(bool playing);

// The game's actions and the keys and controller buttons that press them unless the player's
// settings say otherwise; called once, before the platform starts (the table is copied).
void plat_set_actions(const PlatAction* actions, int count);
// The controller legend of the present screen: each action named with its word, shown on the
// screen's edge (over the page, never in it) while a game controller is attached. Null for none.
struct PlatLegendItem {
    const char* action;  // a registered action's name
    const char* word;    // static text
};
void plat_set_legend(const PlatLegendItem* items, int count);
// Whether the screen the game shows lets the player open the options (the title screen, the
// pause): while they are open the game reads no key and no button.
void plat_options_allow(bool allow);

// The shell's messages. WM_DESTROY is posted by the game's quit key; the window procedure
// answers it with a WM_QUIT.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_QUIT = 0x0012;
void plat_post_message(UINT message, std::uintptr_t wparam);

long plat_calendar_seconds();         // seconds of the calendar clock
void plat_sleep(DWORD milliseconds);  // keeps the window alive meanwhile

// Directory of the running executable, with a trailing slash ("" when unknown); the game's
// data folder is found from it.
const char* plat_executable_dir();
