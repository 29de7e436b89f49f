// The platform layer: our own small stand-in for the window shell, the display device,
// the sound device and the input devices that the engine was written against. The core in
// this folder is device-free; the backend under sdl/ is the only code that talks to SDL.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------
// Plain types the engine's interfaces are written in.

using UCHAR = unsigned char;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using HWND = void*;
using HINSTANCE = void*;

struct PALETTEENTRY {
    UCHAR peRed;
    UCHAR peGreen;
    UCHAR peBlue;
    UCHAR peFlags;
};
using LPPALETTEENTRY = PALETTEENTRY*;

// Right and bottom edges are excluded, as in every rectangle handed to the display.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;

// A rectangle-list region: a 32-byte header followed by count RECTs.
struct RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};
using LPRGNDATA = RGNDATA*;
constexpr DWORD RDH_RECTANGLES = 1;

struct DDDevice;
struct DDSurface;
struct DDPalette;
struct DDClipper;
struct DDDrawContext;
using LPDIRECTDRAW = DDDevice*;
using LPDIRECTDRAWSURFACE = DDSurface*;
using LPDIRECTDRAWPALETTE = DDPalette*;
using LPDIRECTDRAWCLIPPER = DDClipper*;
using HDC = DDDrawContext*;

// Surface capability bits (only placement and kind matter to this layer).
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;

// Surface description shared by the display set-up and the lock functions.
struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    void* lpSurface;
    DWORD ddsCaps;
};
struct DDSCAPS {
    DWORD dwCaps;
};

// ---------------------------------------------------------------------------------------
// Start-up options and the window shell.

struct PlatformOptions {
    bool windowed = false;  // a window at the largest integer scale instead of full screen
    bool headless = false;  // no display and no sound device (SDL's dummy drivers)
    bool nosound = false;   // no sound device
};

// The game's window and instance; the display, sound and input set-up bind to them.
extern HWND main_window_handle;
extern HINSTANCE main_instance;

// Brings SDL up with the options; false when it cannot. Also called implicitly (with the
// defaults, or the test support's headless choice) by the first display or input call.
bool plat_init(const PlatformOptions& options);
const PlatformOptions& plat_options();
void plat_quit();

// The game's one window: borderless, title given, not yet showing the display mode.
constexpr const char* PLAT_WINDOW_TITLE = "DuvA Game Console";
HWND plat_window_open(const char* title, int width, int height);
// Gives the open window an icon: w x h pixels, 4 bytes each (red, green, blue, alpha).
void plat_set_window_icon(const unsigned char* rgba, int w, int h);
void plat_hide_cursor();

// The shell's messages. WM_DESTROY is posted by the game's quit key; the window procedure
// answers it with a WM_QUIT. A close from outside (window manager, SIGINT, SIGTERM) runs the
// quit handler at once, from whichever loop is pumping; without a handler it posts WM_QUIT.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_QUIT = 0x0012;
struct MSG {
    UINT message;
    std::uintptr_t wParam;
};
bool plat_peek_message(MSG* msg);  // takes at most one waiting message
void plat_post_message(UINT message, std::uintptr_t wparam);
void plat_post_quit_message(int exit_code);
void plat_set_quit_handler(void (*handler)());
bool plat_quit_requested();
// While on, the ESC key closes the window like a close from outside (a replay takes no keys).
void plat_set_escape_closes(bool on);

// Handles waiting window-system events (close, Alt+Enter, resizes, wheel) and refreshes the
// screen when a display refresh is due. Every busy loop of the engine ends up here.
void plat_pump_events();

// Directory of the running executable, with a trailing slash ("" when unknown).
const char* plat_executable_dir();

// ---------------------------------------------------------------------------------------
// Clock.

DWORD plat_ticks();                   // milliseconds, unsigned 32-bit, wrapping
long plat_calendar_seconds();         // seconds of the calendar clock
void plat_sleep(DWORD milliseconds);  // keeps the window alive meanwhile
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
// every display refresh by plat_pump_events; this forces it now (used after a mode change).
void plat_present_now();

// The sound and input devices have their own declarations.
#include "engine/platform/platform_audio.h"
#include "engine/platform/platform_demo.h"
#include "engine/platform/platform_input.h"
