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
// The value of a binding line that takes every key (or button) from the action.
constexpr const char* PLAT_BINDING_NONE = "none";
// The binding lines of the actions whose keys or buttons changed since the settings were last
// read or written, as the file would hold them (none for an action back at the game's own;
// "none" for one the player left without), with the names of the lines that change.
std::string plat_bindings_changed_lines(std::vector<std::string>* names);
// The file now holds the bindings as they are.
void plat_bindings_saved();

// The actions as the player has them, in the game's order, changed by the options screen.
const std::vector<PlatAction>& plat_bound_actions();
// Binds the key to the action at keys[slot] (or the next free slot), taking it from every other
// action; the names of the actions it was taken from.
std::vector<std::string> plat_bind_key(std::size_t action, int slot, int dik);
// The button becomes the action's only one, taken from every other action.
std::vector<std::string> plat_bind_button(std::size_t action, int button);
void plat_clear_key(std::size_t action, int slot);  // the later keys move up
void plat_clear_buttons(std::size_t action);
void plat_bindings_reset();  // the game's own keys and buttons for every action
// The bindings for the page's legend and touch controls (backend_show_bindings).
std::string plat_bindings_page_text();

// SDL's names of keys and controller buttons: the DIK_ code (0: none) and the PlatPadButton
// (-1: none) of a name in any case; the name of a code (null: none).
int plat_key_for_name(const std::string& name);
bool plat_same_binding_value(const std::string& a, const char* b);  // any case
int plat_pad_button_for_name(const std::string& name);
const char* plat_key_name(int dik);
const char* plat_pad_button_name(int button);

// The legend's line for the present screen ("START TRAINEE   B REGULAR ..."), "" for none.
std::string plat_legend_text();
