// The platform layer: our own small stand-in for the window shell, the display device,
// the sound device and the input devices that the engine was written against. The core in
// this folder's rooms is device-free; the backend under backend/ is the only code that talks
// to the devices.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/services.h"
#include "engine/platform/types.h"

// ---------------------------------------------------------------------------------------
// Start-up options and the window shell.

struct PlatformOptions {
    bool windowed = false;  // a window at the largest integer scale instead of full screen
    bool headless = false;  // no display and no sound device (the backend's dummy devices)
    bool nosound = false;   // no sound device
};

// The game's window and instance; the display, sound and input set-up bind to them.
extern HWND main_window_handle;
extern HINSTANCE main_instance;

// First thing in main: makes the arguments UTF-8 where the system gives them otherwise
// (Windows), and on Windows writes the output into the console of the prompt that started the
// game, if any.
void plat_program_start(int* argc, char*** argv);
// An error that stops the program, already written to stderr: where nobody would see stderr
// (a Windows program started from its icon), it is shown in a message box too.
void plat_show_error(const char* title, const char* message);

// Brings the backend up with the options; false when it cannot. Also called implicitly (with the
// defaults, or the test support's headless choice) by the first display or input call.
bool plat_init(const PlatformOptions& options);
const PlatformOptions& plat_options();
// After plat_init: whether the game has a display to show itself on. False when, without
// headless, SDL found no window system and fell back to a driver that shows nothing.
bool plat_display_available();
void plat_quit();

// The game's one window: title given, resizable, not yet showing the display mode.
constexpr const char* PLAT_WINDOW_TITLE = "DuvA Game Console";
HWND plat_window_open(const char* title, int width, int height);
// Gives the open window an icon: w x h pixels, 4 bytes each (red, green, blue, alpha).
void plat_set_window_icon(const unsigned char* rgba, int w, int h);

// The shell's message queue (the messages are in services.h). A close from outside (window
// manager, SIGINT, SIGTERM) runs the quit handler at once, from whichever waiting place
// pumps; without a handler it posts WM_QUIT.
struct MSG {
    UINT message;
    std::uintptr_t wParam;
};
bool plat_peek_message(MSG* msg);  // takes at most one waiting message
void plat_post_quit_message(int exit_code);
void plat_set_quit_handler(void (*handler)());
bool plat_quit_requested();
// While on, the ESC key closes the window like a close from outside (a replay takes no keys).
void plat_set_escape_closes(bool on);

// The one place where the program waits: every waiting loop (the frame clock's wait, the
// blocking screens' keyboard polls, the flip, sleeps, the screen transitions) calls it on
// each pass. It handles the window system's events (close, Alt+Enter, resizes, wheel) and
// refreshes the screen when a display refresh is due, at most once a millisecond so busy
// loops stay cheap. A locked front page (a transition drawing into it) is refreshed too.
// How long the caller may give the processor away:
//   busy  not at all: the loop has work to do between passes (a flip, a dissolve);
//   poll  a loop polling with no deadline (the blocking screens' keyboard): back-to-back
//         polls keep to a schedule 1/60 s apart (in a replay at normal speed, as far apart
//         as the recording's were), asleep in between but for a changed screen's refresh;
//   plat_wait_until: until the tick count reads deadline, asleep while more than a fraction
//         of a millisecond is left, so the wait still ends on the millisecond it would
//         spinning.
// On the virtual clock nothing sleeps and the clock is not read.
enum class PlatWait { busy, poll };
void plat_wait_point(PlatWait how = PlatWait::busy);
void plat_wait_until(DWORD deadline);  // plat_ticks's terms, wrapping

// ---------------------------------------------------------------------------------------
// Clock.

DWORD plat_ticks();  // milliseconds, unsigned 32-bit, wrapping; only reads the clock
bool plat_clock_is_virtual();
// A clock that moves on by a millisecond at every reading, from 0: the game's waits then end
// at once, so it runs as fast as it can (timed replays).
void plat_clock_unpaced(bool on);

// ---------------------------------------------------------------------------------------
// Display device, pages and surfaces (8 bits per pixel, palette indices).

LPDIRECTDRAW plat_display_create();
bool plat_display_set_cooperative(LPDIRECTDRAW dd, HWND window);
bool plat_display_set_mode(LPDIRECTDRAW dd, int width, int height, int bpp);
// The flip chain: a visible front page with one attached back page.
LPDIRECTDRAWSURFACE plat_display_create_pages(LPDIRECTDRAW dd, DDSURFACEDESC* desc);
LPDIRECTDRAWSURFACE plat_surface_get_attached_back(LPDIRECTDRAWSURFACE front);
void plat_display_release(LPDIRECTDRAW dd);

LPDIRECTDRAWSURFACE plat_surface_create(LPDIRECTDRAW dd, const DDSURFACEDESC* desc);
void plat_surface_release(LPDIRECTDRAWSURFACE surface);
bool plat_surface_set_color_key(LPDIRECTDRAWSURFACE surface, UCHAR low, UCHAR high);
// Fills desc->lpSurface and desc->lPitch; false (and no pointer) when already locked.
bool plat_surface_lock(LPDIRECTDRAWSURFACE surface, DDSURFACEDESC* desc);
bool plat_surface_unlock(LPDIRECTDRAWSURFACE surface);
int plat_surface_width(LPDIRECTDRAWSURFACE surface);
int plat_surface_height(LPDIRECTDRAWSURFACE surface);
// Colour fill of a rectangle (null: the whole surface); refused while locked.
bool plat_surface_fill(LPDIRECTDRAWSURFACE surface, const RECT* rect, UCHAR color);
// Copy with optional source colour key, stretching when the rectangles differ in size.
// The target is clipped to the surface (and to its clipper's list when one is attached);
// refused while either surface is locked or a source rectangle leaves its surface.
bool plat_surface_blt(LPDIRECTDRAWSURFACE dest, const RECT* dest_rect, LPDIRECTDRAWSURFACE src, const RECT* src_rect,
                      bool use_src_key);
// Exchanges the front and back page memory; refused while either is locked.
bool plat_surface_flip(LPDIRECTDRAWSURFACE front);
void plat_wait_vertical_blank();

LPDIRECTDRAWPALETTE plat_palette_create(LPDIRECTDRAW dd, const PALETTEENTRY* entries);
bool plat_palette_set_entries(LPDIRECTDRAWPALETTE pal, int first, int count, const PALETTEENTRY* entries);
bool plat_palette_get_entries(LPDIRECTDRAWPALETTE pal, int first, int count, PALETTEENTRY* entries);
void plat_palette_release(LPDIRECTDRAWPALETTE pal);
bool plat_surface_set_palette(LPDIRECTDRAWSURFACE surface, LPDIRECTDRAWPALETTE pal);

LPDIRECTDRAWCLIPPER plat_clipper_create(LPDIRECTDRAW dd);
bool plat_clipper_set_clip_list(LPDIRECTDRAWCLIPPER clipper, const RGNDATA* region);
bool plat_clipper_get_bounds(LPDIRECTDRAWCLIPPER clipper, RECT* bound);  // of the last clip list
bool plat_surface_set_clipper(LPDIRECTDRAWSURFACE surface, LPDIRECTDRAWCLIPPER clipper);
void plat_clipper_release(LPDIRECTDRAWCLIPPER clipper);

// A drawing context for text; refused while the surface is locked.
HDC plat_surface_get_dc(LPDIRECTDRAWSURFACE surface);
void plat_surface_release_dc(LPDIRECTDRAWSURFACE surface, HDC dc);
void plat_dc_set_text_color(HDC dc, DWORD rgb);  // red in the low byte, then green, blue
// Draws text with its top-left at (x, y), glyphs only, in the palette entry nearest the
// text colour (of the surface's palette, or the display's for off-screen surfaces).
bool plat_dc_text_out(HDC dc, int x, int y, const char* text);

// What is on the screen: the front page converted through the display palette. Shown at
// every display refresh by plat_wait_point; this forces it now (used after a mode change).
void plat_present_now();
