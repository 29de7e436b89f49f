// Internal to the platform layer: the SDL objects its files share.
#pragma once

#include <SDL.h>

SDL_Window* plat_sdl_window();
// Refreshes the screen if the front page changed and a display refresh is due.
void plat_present_if_due();
// Called by the event pump for window-system events the display cares about.
void plat_display_handle_event(const SDL_Event& event);
