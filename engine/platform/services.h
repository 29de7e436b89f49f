// The few operating-system services the game itself uses: the cursor, the quit message, the
// calendar, sleeping, where the program lives, opening its files, and the pseudo-random
// numbers. Everything else of the platform is the engine's business and is not visible to
// the game.
#pragma once

#include <cstdint>

#include "engine/platform/platform_file.h"
#include "engine/platform/random.h"
#include "engine/platform/types.h"

void plat_hide_cursor();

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
