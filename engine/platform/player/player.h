// The player's own controls over the platform, outside the game: the master volume and mute
// (remembered between runs in a small settings file), screenshots, and the brief notes on
// the screen that answer them. None of it touches the game's pages or its recordings: a note
// is laid over a copy of the page at the moment it is shown.
#pragma once

#include <cstddef>
#include <string>

#include "engine/platform/platform.h"
#include "engine/platform/platform_audio.h"

// The keys, read from the window system's key presses (the game's own keys are others).
// - / =  volume down / up a step (and unmute), 0  mute on / off, F12  screenshot.

// ---------------------------------------------------------------------------------------
// Settings: "settings.txt" in the player's configuration folder, lines of "name value".

struct PlatSettings {
    int volume = PLAT_VOLUME_DEFAULT;  // percent
    bool muted = false;
};
// Reads what it can: unknown names, malformed lines and out-of-range values are passed over,
// leaving those settings at their defaults.
PlatSettings plat_settings_parse(const char* text, std::size_t size);
std::string plat_settings_format(const PlatSettings& settings);
// The folder the settings live in ("" for none: nothing is read or written). By default the
// player's configuration folder, except when running headless.
void plat_settings_set_dir(const std::string& dir);
// The player's own folder for the program (made if missing, with a trailing slash; "" for
// none): $XDG_DATA_HOME/rogue-zorblets/, else ~/.local/share/rogue-zorblets/ on Linux.
std::string plat_player_dir();
// Reads the file and sets the volume from it; writes the present volume.
void plat_settings_load();
bool plat_settings_save();

// What the window system's key presses asked for, acted on by the pump.
void plat_player_keys(int volume_steps, bool toggle_mute, bool screenshot);

// ---------------------------------------------------------------------------------------
// Screenshots: the front page as an 8-bit picture with its palette.

// $XDG_PICTURES_DIR, else $HOME, else "" (no place to save to).
std::string plat_screenshot_dir();
// Saves the page on the screen as rogue-zorblets-YYYYmmdd-HHMMSS.bmp (a -2, -3... before the
// extension when that name is taken) in the screenshot folder; the path, or "" on failure.
std::string plat_screenshot_save();
// An uncompressed 8-bit BMP with a 256-entry palette, bottom row first.
bool plat_write_bmp8(const char* path, const UCHAR* pixels, int width, int height, int pitch,
                     const PALETTEENTRY* palette);

// ---------------------------------------------------------------------------------------
// Notes: one line of text in the top-right corner for a second and a half.

void plat_note(const char* text);  // an empty text takes the note away
const char* plat_note_text();      // the note showing, or null
// Called at every pump: a note that has had its time goes, and the screen is shown again.
void plat_note_expire();
// The page with the note laid over it, in a buffer of its own (pitch = width); the page
// itself when no note shows.
const UCHAR* plat_note_compose(const UCHAR* page, int width, int height, int pitch, const PALETTEENTRY* palette,
                               int* out_pitch);
