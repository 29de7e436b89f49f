// The browser's devices as the web backend calls them: JavaScript functions linked in from
// library_browser.js in the page, or library_null.js (no devices at all) under node.
#pragma once

#include <cstdint>

extern "C" {

// Starts the page's devices; codes[i] is the KeyboardEvent.code of the key whose USB usage id
// is usages[i], n of them: the page reports keys by usage id.
void web_start(const char* const* codes, const int* usages, int n);
// 1 in a page, whose canvas shows the game; 0 under node.
int web_has_display();
// Shows width x height RGBA pixels on the page's canvas: the rows from first to last (not
// included) have changed, the others are as shown last.
void web_present(const std::uint32_t* pixels, int width, int height, int first, int last);
// Makes w x h RGBA pixels the page's icon.
void web_set_icon(const unsigned char* rgba, int w, int h);
// Events since the last call: WEB_EVENT_* bits; into keys, for each key that went down since
// then (at most max, *count of them), its usage id, its repeat flag (0 or 1) and the modifiers
// held (BACKEND_MOD_* bits). The keyboard's state read by web_read_keys is the one of this
// moment until the next call.
int web_take_events(std::int32_t* keys, int max, int* count);
// The clicks and taps on the picture since the last call, in order: at most max, as x and y in
// the page's pixels into xy; how many.
int web_take_points(std::int32_t* xy, int max);
// The game's actions and their keys, for the page's legend and touch controls: a line per
// action, "NAME CODE...", by KeyboardEvent.code.
void web_show_bindings(const char* text);
// Between the page's full screen and the page.
void web_toggle_full_screen();
// The program's directory, with a trailing slash, into out: its script's under node, "/" in a
// page (whose data files are preloaded into /data).
void web_executable_dir(char* out, int size);

// The usage ids of the keys held (at most max), how many; the mouse as x, y, wheel motion since the last read
// and a button mask (bit 0 primary, 1 secondary, 2 middle).
int web_read_keys(std::int32_t* held, int max);
void web_read_mouse(std::int32_t* motion_and_buttons);
void web_capture_mouse(int on);
// The first gamepad: its name (0 when none), whether it has the standard layout (the
// browser's standard mapping: 1, else 0), and its state as six axes, 32 button bytes and the
// directions of its pad (up 1, right 2, down 4, left 8).
int web_gamepad_name(char* name, int size);
int web_gamepad_standard();
int web_read_gamepad(std::int32_t* axes, unsigned char* buttons, std::int32_t* hat);

// The sound output at about wanted_rate; its rate, or 0 when there is none. The output pulls
// frames through web_audio_render (audio.cpp).
int web_audio_open(int wanted_rate);
void web_audio_close();

// Hand the thread to the browser: until it has run what waits (at once when it had the thread
// a moment ago), or for milliseconds, or less when the player's input arrives meanwhile.
void web_yield();
void web_sleep(double milliseconds);
}

constexpr int WEB_EVENT_FOCUS_LOST = 2;
constexpr int WEB_EVENT_FOCUS_GAINED = 4;
constexpr int WEB_EVENT_REPAINT = 8;
constexpr int WEB_EVENT_MUTE_BUTTON = 16;     // the page's mute button
constexpr int WEB_EVENT_OPTIONS_BUTTON = 32;  // the page's options button
// A gamepad connected or disconnected.
constexpr int WEB_EVENT_PADS_CHANGED = 64;

// Folders of the page's file system that the page watches (library_browser.js knows them too).
constexpr const char* WEB_SETTINGS_DIR = "/settings/";
constexpr const char* WEB_SCREENSHOT_DIR = "/screenshots/";
