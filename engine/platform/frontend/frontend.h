// The player's own controls over the platform, outside the game: the master volume and mute
// (remembered between runs in a small settings file), screenshots, and the brief notes on
// the screen that answer them. None of it touches the game's pages or its recordings: a note
// is laid over a copy of the page at the moment it is shown.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/audio.h"
#include "engine/platform/backend/backend.h"
#include "engine/platform/platform.h"

// The keys, read from the window system's key presses (the game's own keys are others).
// - / =  volume down / up a step (and unmute), 0  mute on / off, F12  screenshot, F11  filling
// the screen or whole-number scaling, Alt+Enter  full screen or the window.

// ---------------------------------------------------------------------------------------
// Settings: "settings.txt" in the player's configuration folder, lines of "name value".

struct PlatSettings {
    int volume = PLAT_VOLUME_DEFAULT;  // percent
    bool muted = false;
    bool fill = false;  // "scaling fill" (else "scaling integer"): the picture fills the screen
    // "fullscreen 0|1", "window_size W H" and "window_place X Y": how the window was left. A
    // size or place not given (or not believable) is left out: sized / placed false.
    bool fullscreen_known = false;
    bool fullscreen = true;
    BackendWindowPlace window;
    // "key_ACTION NAME" and "button_ACTION NAME" lines in order (the name may hold blanks:
    // "Left Ctrl"), for the bindings to judge; at most PLAT_SETTINGS_BINDINGS of them.
    std::vector<std::pair<std::string, std::string>> bindings;
};
constexpr std::size_t PLAT_SETTINGS_BINDINGS = 4096;  // far past any real file; bounds a hostile one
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
// Reads the file (the whole of it, up to 1 MiB) and sets the volume, the scaling, the
// bindings and the window from it; lines it does not understand are told of on the standard
// error once. Writes the settings as they are now: only the lines whose value changed are
// written, in place of the old, and settings the file lacks at its end; every other line
// (comments, blank lines, bindings, lines of other versions, damaged ones) stays byte for
// byte, and a file that would not change is not written. A file that could not be read is
// never written over.
void plat_settings_load();
bool plat_settings_save();
// The same for the window's lines alone (full screen, its size and place), as the program
// ends: a run the player changed nothing in, or that failed before its window showed, leaves
// the file as it was and makes none.
bool plat_settings_save_window();
// The file's text with the lines of now (this version's, "name value" a line) merged in as
// plat_settings_save does. A binding's lines ("key_left Z", "key_left Left") are a list that
// changes as a whole: in place of its first line, the others going; a list named in lists and
// absent from now has its lines taken out.
std::string plat_settings_merge(const std::string& text, const std::string& now,
                                const std::vector<std::string>& lists = {});
// Whether the picture fills the screen (else whole-number scaling).
bool plat_fill_screen();
// The lines of the settings file not understood at start, named for the options screen
// ("SETTINGS LINES 3, 7 NOT UNDERSTOOD: KEPT AS THEY ARE"); "" when every line was.
std::string plat_settings_damaged_note();
// The window sizes believed: from the page's 640 x 480 up to this.
constexpr int PLAT_WINDOW_MAX = 16384;
// Where a remembered window goes on today's displays (their usable bounds, which leave its
// frame out): on the display holding its title bar, else the first. Its size when it fits
// there, else shrunk to the largest whole-number scale of the page that fits (else the largest
// of the page's shape); its place when its title bar can be grabbed there and it kept its size,
// else moved the least that puts it wholly on that display. A window of no remembered size is
// the backend's own, centred, unless the display is too small for the page.
BackendWindowPlace plat_window_restore(const BackendWindowPlace& remembered, const BackendRect* displays, int count);

// What the player's keys among the keys that went down ask of the platform.
struct PlatPlayerKeys {
    int volume_steps = 0;  // + up, - down
    bool toggle_mute = false;
    bool screenshot = false;
    bool toggle_scaling = false;
    bool toggle_full_screen = false;
};
PlatPlayerKeys plat_player_keys_of(const std::vector<BackendKey>& keys_down);
// Does what they ask, acted on by the pump.
void plat_player_keys(const PlatPlayerKeys& keys);

// ---------------------------------------------------------------------------------------
// Screenshots: the front page as an 8-bit PNG with its palette.

// $XDG_PICTURES_DIR, else the pictures folder of the desktop's user-dirs.dirs (when it is a
// folder), else ~/Pictures when it is one, else $HOME, else "" (no place to save to).
std::string plat_screenshot_dir();
// The pictures folder that user-dirs.dirs names (XDG_PICTURES_DIR="$HOME/..." or "/..."), with
// $HOME expanded and nothing else; "" when it names none that can be trusted.
std::string plat_user_dirs_pictures(const char* text, std::size_t size, const std::string& home);
// Saves the page on the screen as rogue-zorblets-YYYYmmdd-HHMMSS.png (a -2, -3... before the
// extension when that name is taken) in the screenshot folder; the path, or "" on failure.
std::string plat_screenshot_save();
// A new file (never one that exists) holding the picture as a PNG of 8-bit palette indices
// with its 256-entry palette, so every pixel keeps its exact colour.
bool plat_write_png8(const char* path, const UCHAR* pixels, int width, int height, int pitch,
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
