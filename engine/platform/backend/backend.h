// What a device backend provides to the platform core, and all it does: it reports what the
// devices said, raw, and moves bytes. It decides nothing. A new backend implements:
// - start-up and the system's clocks, sleeps and folders;
// - the window: opened, shown full screen or as a window, switched between them when the core
//   says so (Alt+Enter is the core's), and the rows of the page that the core says changed
//   put on its screen through the colour table the core made in the screen's pixel layout;
// - the events since the last pump, raw: each key that went down, by its place (the USB HID
//   usage id, util/keys.h) with what the layout prints on it, its repeat flag and the
//   modifiers held; the window closed, resized or shown again, the focus lost or gained;
// - the devices' states when read: the keys held, the mouse's motion and buttons, the pads;
// - the sound device, pulling stereo frames from the core's mixer.
// Which key is whose (the player's volume, mute, screenshot and scaling keys, Escape, the
// game's keys), which rows changed and the palette's colours are the core's, the same on
// every backend. Only the core's own files include this header.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/input_types.h"
#include "engine/platform/platform.h"

// ---------------------------------------------------------------------------------------
// Start-up. Headless: no window on screen and no sound device, everything else the same.

bool backend_init(const PlatformOptions& options);
void backend_quit();
// Whether the window system reached can show anything: false when, with no window system to
// reach, the backend fell back to drawing nowhere.
bool backend_display_available();

// ---------------------------------------------------------------------------------------
// The window and the screen.

// The one window: hidden until a display mode is set. Null when it cannot be made.
void* backend_window_open(const char* title, int width, int height);
void backend_window_close();
// The open window's icon: w x h pixels, 4 bytes each (red, green, blue, alpha).
void backend_window_set_icon(const unsigned char* rgba, int w, int h);
// Shows the window for a page of width x height: desktop full screen, or a decorated,
// resizable window at first at the largest integer scale of the page that fits the desktop.
// At any window size the page is shown at the largest integer scale that fits, centred on
// black, or shrunk with its shape kept when the window is smaller than the page.
bool backend_window_set_mode(int width, int height, bool windowed);
int backend_refresh_rate();  // display refreshes a second
// A rectangle on the desktop, in the window system's pixels.
struct BackendRect {
    int x = 0, y = 0, w = 0, h = 0;
};
// How the window stands when it is a window: its size (else the largest integer scale of the
// page) and its place (else centred).
struct BackendWindowPlace {
    bool sized = false;
    int w = 0, h = 0;
    bool placed = false;
    int x = 0, y = 0;
};
// The usable bounds of each display, at most max of them; how many (0 when none is known).
int backend_displays(BackendRect* out, int max);
// The window's place from now on when it is a window (backend_window_set_mode, Alt+Enter).
void backend_window_prefer(const BackendWindowPlace& place);
// How the window stands once shown: its last place as a window, and whether it shows full
// screen now. False before a display mode is set.
bool backend_window_state(BackendWindowPlace* place, bool* fullscreen);

// A page of 8-bit colour indexes.
struct BackendPage {
    const std::uint8_t* pixels;
    int pitch;  // bytes from one row to the next
    int width, height;
};
// Rows first to first + count - 1 of a page; a present hands over BACKEND_MAX_ROWS spans at most.
struct BackendRows {
    int first, count;
};
constexpr int BACKEND_MAX_ROWS = 16;
// How the screen takes a page: where each 8-bit channel sits in its 32-bit pixels, the bits
// set in every pixel (alpha), and whether it still shows every row as last presented (else
// the core hands over every row again).
struct BackendScreen {
    int red_shift = 16, green_shift = 8, blue_shift = 0;
    std::uint32_t opaque = 0;
    bool kept = false;
};
// Asked before each present of a width x height page.
BackendScreen backend_screen(int width, int height);
// Puts the page on the screen: colours[i] is index i's pixel in the screen's layout (palette
// the same colours, for a screen that converts them itself), rows the n spans of rows that
// changed since the last present, in order (0: none did).
void backend_present(const BackendPage& page, const std::uint32_t colours[256], const PALETTEENTRY* palette,
                     const BackendRows* rows, int n);
void backend_show_cursor(bool shown);

// ---------------------------------------------------------------------------------------
// Events, raw: the core decides what each means.

// Modifiers held with a key, as bits.
constexpr unsigned BACKEND_MOD_SHIFT = 1;
constexpr unsigned BACKEND_MOD_CTRL = 2;
constexpr unsigned BACKEND_MOD_ALT = 4;
constexpr unsigned BACKEND_MOD_GUI = 8;
// The label of a key whose backend cannot tell what the layout prints on it.
constexpr int BACKEND_NO_LABEL = -1;

// A key as the device reports it.
struct BackendKey {
    int usb = 0;                   // its place: the USB HID usage id (SDL_Scancode's values)
    int label = BACKEND_NO_LABEL;  // what the layout prints on it (SDL's keycode: a letter in lower case)
    bool repeat = false;           // held down, the system repeats it
    unsigned mods = 0;             // BACKEND_MOD_* held with it
};

// A place on the page, in its pixels.
struct BackendPoint {
    int x = 0, y = 0;
};

// What the window system said since the last pump.
struct BackendEvents {
    bool close = false;    // the window was closed, or the program asked to end
    bool repaint = false;  // the window was resized or shown again: show the page again
    bool focus_lost = false;
    bool focus_gained = false;
    bool mute_pressed = false;          // the device's own mute control (the page's button)
    bool options_pressed = false;       // the device's own options control (the page's button)
    bool pads_changed = false;          // a joystick or controller was plugged in or pulled out
    std::vector<BackendKey> keys_down;  // in the order they went down
    // Clicks and taps on the picture (the primary button, a finger), in the page's pixels
    // (0..width-1, 0..height-1), in order; a press outside the picture is not one.
    std::vector<BackendPoint> points;
};
void backend_pump_events(BackendEvents* events);
// Between desktop full screen and the window as it was. True when the program's window
// switched (the core shows the page again and remembers it); false when there is no window
// shown yet, or when the system switches and tells of it itself (the browser's full screen).
bool backend_window_toggle_full_screen();
// Whether the picture may fill the window (backend_set_fill); the page scales its canvas itself.
bool backend_can_fill();
// How the picture fills the window: false, at the largest whole-number scale that fits (the
// default); true, as large as the window allows with the page's shape kept (scale_fill).
void backend_set_fill(bool fill);
// The game's actions and the keys that press them now, for a face that shows them or presses
// them itself (the page's legend and touch controls): a line per action, "NAME CODE...", the
// keys by the browser's KeyboardEvent.code, first the one to press. Called at start and at
// every change; a backend with no such face ignores it.
void backend_show_bindings(const char* text);

// ---------------------------------------------------------------------------------------
// The sound device: stereo 16-bit frames at *rate, pulled from the core's mixer by the
// device's own thread, frames_per_pull at a time. lock/unlock keep the pull out while the
// core changes what it mixes.

using BackendAudioPull = void (*)(void* user, std::int16_t* out, int frames);
bool backend_audio_open(int wanted_rate, int frames_per_pull, BackendAudioPull pull, void* user, int* rate);
void backend_audio_close();
void backend_audio_lock();
void backend_audio_unlock();

// ---------------------------------------------------------------------------------------
// Raw input. The core reads devices through a source: the backend's, or under test an
// injected one. Joysticks are opened by the instance GUID the source's enumeration gave.

// The joystick record's eight axes by number: X, Y, Z, Rx, Ry, Rz and the two sliders.
constexpr int PLAT_JOY_AXES = 8;
inline LONG* plat_joy_axis(DIJOYSTATE& s, int axis) {
    LONG* const fields[PLAT_JOY_AXES] = {&s.lX, &s.lY, &s.lZ, &s.lRx, &s.lRy, &s.lRz, &s.rglSlider[0], &s.rglSlider[1]};
    return fields[axis];
}
// Axes at 0, no button held, hats centred.
inline void plat_joy_centre(DIJOYSTATE& s) {
    s = DIJOYSTATE{};
    for (DWORD& pov : s.rgdwPOV) pov = PLAT_JOY_POV_CENTRED;
}
// A hat's or pad's directions (up 1, right 2, down 4, left 8) as the record's hundredths of
// degrees clockwise from up; impossible combinations read as centred.
constexpr DWORD PLAT_NO_POV = PLAT_JOY_POV_CENTRED;
constexpr DWORD PLAT_HAT_POV[16] = {
    PLAT_NO_POV, 0,           9000,        4500,         // none, up, right, up-right
    18000,       PLAT_NO_POV, 13500,       PLAT_NO_POV,  // down, -, down-right, -
    27000,       31500,       PLAT_NO_POV, PLAT_NO_POV,  // left, up-left, -, -
    22500,       PLAT_NO_POV, PLAT_NO_POV, PLAT_NO_POV,  // down-left, -, -, -
};

struct PlatJoystickInfo {
    GUID instance;
    GUID product;
    const char* name;
};

struct PlatInputSource {
    bool (*joysticks_start)();  // takes a reference on the joystick service
    void (*joysticks_stop)();   // gives it back
    // Calls each once per attached joystick until it returns false.
    void (*joysticks_enumerate)(bool (*each)(const PlatJoystickInfo& info, void* context), void* context);
    void* (*joystick_open)(const GUID& instance);  // null when not attached (or not ours)
    void (*joystick_close)(void* joystick);
    bool (*joystick_attached)(void* joystick);
    void (*joysticks_update)();
    // The raw states: the keys held (at most max, how many), mouse motion since the last read,
    // the joystick's axes in the device's range.
    int (*read_keyboard)(BackendKey* held, int max);
    void (*read_mouse)(DIMOUSESTATE* mouse);
    void (*read_joystick)(void* joystick, DIJOYSTATE* joystick_state);
    void (*forget_motion)();
    // Whether the joystick has the standard controller layout (PlatPadButton); may be null: none has.
    bool (*joystick_is_controller)(void* joystick);
};

const PlatInputSource* backend_input_source();
// While on, the mouse belongs to the game: relative motion, the wheel counted.
void backend_mouse_grab(bool on);

// ---------------------------------------------------------------------------------------
// Time and the system.

// The one clock: a fine counter, backend_counter_frequency() a second (at least 1000). The
// core counts its milliseconds on it.
std::uint64_t backend_counter();
std::uint64_t backend_counter_frequency();
long backend_calendar_seconds();
// Gives the processor away until the counter reaches counter; the system may wake it a
// little late. A backend may also wake it early when the player's input arrives: callers
// that must reach the moment sleep again.
void backend_sleep_until(std::uint64_t counter);
// How the core waits on this backend (microseconds): the longest it sleeps before it pumps
// the events again, how far apart a blocking screen's keyboard polls are, and how long
// before its moment a sleep ends for the rest to be waited out awake.
struct BackendPacing {
    std::uint64_t longest_nap_us;
    std::uint64_t poll_spacing_us;
    std::uint64_t wake_margin_us;
};
BackendPacing backend_pacing();
// Directory of the running executable, with a trailing slash ("" when unknown).
const char* backend_executable_dir();
// The player's own folder for this program's settings, made if missing, with a trailing
// slash ("" when there is none).
const char* backend_pref_dir();
