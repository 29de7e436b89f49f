// The options screen: the player's settings (volume, mute, scaling, full screen) and every
// action's keys and controller buttons, changed inside the game by keyboard, controller, mouse
// or touch. It is laid over the picture shown, never drawn into the game's pages, so the
// game's screens, its recordings and their page hashes stay as they are. While it is open the
// game reads no key and no button, and the title screen's countdown waits.
#pragma once

#include <vector>

#include "engine/platform/backend/backend.h"
#include "engine/platform/types.h"

// Where the screen's rows stand on the page (its pixels): a tap on a row chooses it.
constexpr int OPTIONS_BOX_X = 40, OPTIONS_BOX_Y = 12, OPTIONS_BOX_W = 560, OPTIONS_BOX_H = 456;
constexpr int OPTIONS_ROW_TOP = 60, OPTIONS_ROW_H = 18;
// The value of a setting, and an action's first key, second key and button.
constexpr int OPTIONS_COLUMN_X[3] = {200, 330, 460};

bool plat_options_open();
// Opens it where the game allows (plat_options_allow), closes it when open.
void plat_options_toggle();
// The keys that went down, as the pump has them: the screen's own (F10, and every key while it
// is open but the player's own volume, scaling and screenshot keys) are taken; the rest are
// given back for the game and the player's keys.
std::vector<BackendKey> plat_options_keys(const std::vector<BackendKey>& keys);
// Clicks and taps on the picture: a row chosen, a value changed; outside the box, closed.
void plat_options_points(const std::vector<BackendPoint>& points);
// The controller's buttons, read at every pump: the right shoulder opens and closes it, the
// d-pad moves, A sets, X clears, B goes back.
void plat_options_pad();
// Lays the screen over a composed copy of the page (pitch = width) in the page's palette.
void plat_options_draw(UCHAR* pixels, int width, int height, const PALETTEENTRY* palette);
// The legend's words for the options while the game allows them ("F10 OPTIONS"), else "".
const char* plat_options_hint(bool controller);
