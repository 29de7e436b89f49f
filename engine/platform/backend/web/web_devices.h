// The browser's devices as the web backend calls them: JavaScript functions linked in from
// library_browser.js in the page, or library_null.js (no devices at all) under node.
#pragma once

#include <cstdint>

extern "C" {

void web_start();
// 1 in a page, whose canvas shows the game; 0 under node.
int web_has_display();
// Shows width x height RGBA pixels on the page's canvas.
void web_present(const std::uint32_t* pixels, int width, int height);
// Makes w x h RGBA pixels the page's icon.
void web_set_icon(const unsigned char* rgba, int w, int h);
// Events since the last call: WEB_EVENT_* bits.
int web_take_events();
// The program's directory, with a trailing slash, into out: its script's under node, "/" in a
// page (whose data files are preloaded into /data).
void web_executable_dir(char* out, int size);

// The keyboard's 256 bytes by DIK_ code; the mouse as x, y, wheel motion since the last read
// and a button mask (bit 0 primary, 1 secondary, 2 middle).
void web_read_keys(unsigned char* keys);
void web_read_mouse(std::int32_t* motion_and_buttons);
void web_capture_mouse(int on);
// The first gamepad: its name (0 when none), and its state as six axes, 32 button bytes and
// the directions of its pad (up 1, right 2, down 4, left 8).
int web_gamepad_name(char* name, int size);
int web_read_gamepad(std::int32_t* axes, unsigned char* buttons, std::int32_t* hat);

// The sound output at about wanted_rate; its rate, or 0 when there is none. The output pulls
// frames through web_audio_render (audio.cpp).
int web_audio_open(int wanted_rate);
void web_audio_close();

// Hand the thread to the browser: until it has run what waits, or for at most milliseconds.
void web_yield();
void web_sleep(double milliseconds);
}

constexpr int WEB_EVENT_ESCAPE = 1;
constexpr int WEB_EVENT_FOCUS_LOST = 2;
constexpr int WEB_EVENT_FOCUS_GAINED = 4;
constexpr int WEB_EVENT_REPAINT = 8;
