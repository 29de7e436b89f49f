// What the SDL backend's input shares with its test hooks.
#pragma once

// Takes a reference on SDL's joystick and game-controller services (false when SDL is not up).
bool sdl_joysticks_start();
