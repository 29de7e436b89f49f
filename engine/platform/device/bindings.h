// The player's keys and controller buttons for the game's actions (registered by the game,
// services.h): they set the keys the game reads in the keyboard snapshot, so recordings hold
// what the game saw whatever was bound. Also the controller's legend of the present screen.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/input_types.h"

// Rewrites a keyboard snapshot (256 bytes by DIK_ code) by the bindings: every action's game
// key is held exactly when one of its keys is held in keys or one of its buttons in
// pad_buttons (bits by PlatPadButton). Without registered actions the snapshot stays as read.
void plat_bindings_apply(UCHAR* keys, unsigned pad_buttons);

// The settings' binding lines, judged one by one by plat_bindings_setting over the keys and
// buttons the game registered (and again should the game register its actions later).
void plat_bindings_use(const std::vector<std::pair<std::string, std::string>>& lines);
// One settings line, "key_ACTION KEY" or "button_ACTION BUTTON" (SDL's names, any case). The
// first key line for an action replaces its default keys, the first button line its default
// buttons; later lines add to them (at most PLAT_BINDINGS_MAX keys). False, changing nothing, for an unknown action or
// name.
bool plat_bindings_setting(const std::string& name, const std::string& value);
// The bindings as settings lines, one per key and button.
std::string plat_bindings_format();

// SDL's names of keys and controller buttons: the DIK_ code (0: none) and the PlatPadButton
// (-1: none) of a name in any case; the name of a code (null: none).
int plat_key_for_name(const std::string& name);
int plat_pad_button_for_name(const std::string& name);
const char* plat_key_name(int dik);
const char* plat_pad_button_name(int button);

// The legend's line for the present screen ("START TRAINEE   B REGULAR ..."), "" for none.
std::string plat_legend_text();
