// The test support: headless start-up, the virtual clock and calendar, the page last shown,
// the offline sound device and refused sound calls, and injected input.
#include "engine/platform/testing/test_support.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/core/start.h"
#include "engine/platform/device/device.h"
#include "engine/platform/shell/pump.h"
#include "engine/platform/util/keys.h"

namespace {

// Calendar.
long calendar_seconds = 0;
unsigned long calendar_reads_per_second = 0;  // 0: the virtual calendar stands still
// Counted only while a rate is set, and put back to 0 whenever the calendar is set.
unsigned long calendar_reads = 0;

// The count goes up before the answer is given, so the read that completes a second already
// returns the new one. From 100 with 3 reads per second, successive reads give 100, 100, 101, 101,
// 101, 102.
long virtual_calendar() {
    if (calendar_reads_per_second && ++calendar_reads % calendar_reads_per_second == 0) ++calendar_seconds;
    return calendar_seconds;
}

// What the last refresh showed.
std::vector<UCHAR> shown_page;

// Rows are packed to the width, dropping any padding the pitch includes, so pixel x of row y is at
// y * width + x. Each refresh overwrites the same buffer, and a change of size may move it, so a
// pointer from plat_test_shown_page should not be kept across refreshes.
void note_shown_page(const UCHAR* pixels, int width, int height, int pitch) {
    shown_page.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(shown_page.data() + static_cast<size_t>(y) * width, pixels + static_cast<size_t>(y) * pitch,
                    static_cast<size_t>(width));
}

// Sound calls to refuse.
unsigned refused_calls = 0;
// Each bit of the mask stands for a sound call; a call is refused when its bit is set.
bool refuse_sound_call(unsigned call) { return (refused_calls & call) != 0; }

// ---------------------------------------------------------------------------------------
// Injected input: one state for the keyboard, the mouse and at most one joystick.

constexpr UCHAR INJECTED_JOYSTICK_TAG[8] = {'T', 'E', 'S', 'T', 'J', 'O', 'Y', 1};

// Devices are held in DirectInput's own state layouts, so a read is a plain copy and
// plat_test_inject_raw can overwrite a whole device at once. A key or button is down when its 0x80
// bit is set.
struct Injected {
    UCHAR keys[256];
    DIMOUSESTATE mouse;  // motion added up since the last read
    bool joystick_attached;
    bool joystick_controller;  // with the standard controller layout
    std::string joystick_name;
    DIJOYSTATE joystick;
};
Injected injected{};
PlatInputTap input_tap = nullptr;

// The tag fills the eight bytes of Data4, the only part joystick_open checks to know its own
// joystick.
GUID injected_guid() {
    GUID guid{1, 0, 0, {}};
    std::memcpy(guid.Data4, INJECTED_JOYSTICK_TAG, sizeof guid.Data4);
    return guid;
}

bool joysticks_start() { return true; }
void joysticks_stop() {}

// With one joystick at most there is no enumeration to cut short, so the callback's result is not
// used. The name points into injected's string and is good only until that string changes.
void joysticks_enumerate(bool (*each)(const PlatJoystickInfo& info, void* context), void* context) {
    if (!injected.joystick_attached) return;
    const GUID guid = injected_guid();
    each(PlatJoystickInfo{guid, guid, injected.joystick_name.c_str()}, context);
}

// The handle is just the address of the one shared state; the other joystick functions ignore it.
// A GUID without the tag, or a joystick not attached, gives null.
void* joystick_open(const GUID& guid) {
    if (std::memcmp(guid.Data4, INJECTED_JOYSTICK_TAG, sizeof guid.Data4) != 0) return nullptr;
    return injected.joystick_attached ? &injected : nullptr;
}

void joystick_close(void*) {}
bool joystick_attached(void*) { return injected.joystick_attached; }
bool joystick_is_controller(void*) { return injected.joystick_controller; }
void joysticks_update() {}

// The keys injected by code, reported by place as a backend reports them.
// And keys held as a layout labels them, as the SDL backend reports them.
std::vector<BackendKey> labelled_keys;

// Keys held by place come first, in DIK order, then the labelled ones. Codes that key_by_dik does
// not know are skipped, and whatever does not fit in max is dropped.
int read_keyboard(BackendKey* held, int max) {
    int n = 0;
    for (int dik = 0; dik < 256 && n < max; ++dik)
        if (const KeyRow* key = injected.keys[dik] & 0x80 ? key_by_dik(dik) : nullptr) held[n++] = {key->usb};
    for (const BackendKey& key : labelled_keys)
        if (n < max) held[n++] = key;
    return n;
}

void read_mouse(DIMOUSESTATE* mouse) {
    *mouse = injected.mouse;
    // Motion is handed out once: moves of 3 and 4 before a read give 7, and the next read gives 0.
    // Buttons stay as they were set.
    injected.mouse.lX = injected.mouse.lY = injected.mouse.lZ = 0;
}

void read_joystick(void*, DIJOYSTATE* joystick) { *joystick = injected.joystick; }

void forget_motion() { injected.mouse.lX = injected.mouse.lY = injected.mouse.lZ = 0; }

// Filled by position, so the order must follow PlatInputSource's members.
constexpr PlatInputSource injected_source = {
    joysticks_start,  joysticks_stop, joysticks_enumerate, joystick_open, joystick_close, joystick_attached,
    joysticks_update, read_keyboard,  read_mouse,          read_joystick, forget_motion,  joystick_is_controller,
};

// Stands between the platform's observer and the test's own tap, which may be null.
void tap(PlatInputDevice device, const void* raw_state) {
    if (input_tap) input_tap(device, raw_state);
}

}  // namespace

// Whatever links the test support keeps a copy of every page shown.
const bool watching_pages = (plat_set_present_observer(note_shown_page), true);

void plat_test_headless() { plat_force_headless(); }

// ---------------------------------------------------------------------------------------
// Clocks.

void plat_test_use_virtual_clock(DWORD start_ticks, DWORD step_per_read) {
    plat_clock_set_virtual(start_ticks, step_per_read);
}
void plat_test_use_real_clock() { plat_clock_set_real(); }
DWORD plat_test_peek_ticks() { return plat_clock_peek(); }
unsigned long long plat_test_tick_reads() { return plat_clock_reads(); }

void plat_test_pace_polls(bool on) {
    plat_clock_set_virtual_polls(on);
    // The old schedule may be counted on another clock; forgetting it lets the next paced poll run
    // at once and start a new one.
    plat_poll_schedule_restart();
}
// Gives 0 while polls are timed on the backend's clock, so only the virtual poll clock is ever
// reported.
std::uint64_t plat_test_poll_clock_us() { return plat_poll_clock().is_backends ? 0 : plat_poll_clock().now(); }

void plat_test_set_calendar_seconds(long seconds, unsigned long reads_per_second) {
    calendar_seconds = seconds;
    calendar_reads_per_second = reads_per_second;
    // The count starts again, so the first second lasts its full number of reads. A rate of 0
    // keeps the calendar at the given second.
    calendar_reads = 0;
    plat_set_calendar_source(virtual_calendar);
}
void plat_test_use_real_calendar() { plat_set_calendar_source(nullptr); }

// ---------------------------------------------------------------------------------------
// The screen and the sound device.

const UCHAR* plat_test_shown_page() { return shown_page.empty() ? nullptr : shown_page.data(); }

void plat_test_sound_offline(int rate) { plat_sound_set_offline_rate(rate); }

void plat_test_sound_refuse(unsigned calls) {
    // Replaces the earlier mask rather than adding to it; 0 refuses nothing.
    refused_calls = calls;
    plat_sound_set_refusal(refuse_sound_call);
}

void plat_test_sound_headroom(bool on) { plat_sound_set_headroom(on); }
void plat_test_sound_rendering(bool on) { plat_sound_set_rendering(on); }

// ---------------------------------------------------------------------------------------
// Injected input.

void plat_test_use_injected_input() {
    injected = Injected{};
    // Zeroes are not a joystick at rest: in DirectInput a hat at 0 points north, so the state is
    // centred before the source is put in use.
    plat_joy_centre(injected.joystick);
    plat_set_input_source(&injected_source);
}

void plat_test_use_real_input() { plat_set_input_source(nullptr); }

bool plat_test_input_is_injected() { return plat_input_source() == &injected_source; }

void plat_test_key(int dik, bool down) {
    // Codes outside the table's 256 entries are ignored.
    if (dik >= 0 && dik < 256) injected.keys[dik] = down ? 0x80 : 0;
}

void plat_test_release_keys() {
    std::memset(injected.keys, 0, sizeof injected.keys);
    labelled_keys.clear();
}

void plat_test_key_labelled(int usb, int label, bool down) {
    // Any entry for the same place is removed first, so a key pressed again under a new label
    // replaces the old one, and a release works whatever label it is given.
    std::erase_if(labelled_keys, [&](const BackendKey& k) { return k.usb == usb; });
    if (down) labelled_keys.push_back({usb, label});
}

void plat_test_mouse_move(LONG dx, LONG dy, LONG wheel) {
    // Added to what is still unread, not stored over it; read_mouse clears the sum.
    injected.mouse.lX += dx;
    injected.mouse.lY += dy;
    injected.mouse.lZ += wheel;
}

void plat_test_mouse_button(int button, bool down) {
    if (button >= 0 && button < 4) injected.mouse.rgbButtons[button] = down ? 0x80 : 0;
}

// Each heard by the core at once, as a backend reports a pad plugged in or pulled out.
void plat_test_joystick_attach(const char* name, bool controller) {
    injected.joystick_attached = true;
    injected.joystick_controller = controller;
    // A std::string cannot be built from a null pointer, so a missing name becomes an empty one.
    injected.joystick_name = name ? name : "";
    plat_joy_centre(injected.joystick);
    // Told last, so that anything looking at the pads in answer finds the name, kind and centred
    // state already in place.
    plat_pads_changed();
}

void plat_test_joystick_detach() {
    // Cleared before the notice, so a fresh enumeration finds no joystick and joystick_open gives
    // null.
    injected.joystick_attached = false;
    plat_pads_changed();
}

void plat_test_joystick_axis(int axis, LONG value) {
    // The value is stored as given, with no clamping to an axis range.
    if (axis >= 0 && axis < PLAT_JOY_AXES) *plat_joy_axis(injected.joystick, axis) = value;
}

void plat_test_joystick_button(int button, bool down) {
    if (button >= 0 && button < 32) injected.joystick.rgbButtons[button] = down ? 0x80 : 0;
}

void plat_test_joystick_pov(int pov, DWORD hundredths_of_degrees) {
    // Clockwise from north, as DirectInput counts: 9000 is right and 18000 is down. A centred hat
    // is 0xFFFFFFFF.
    if (pov >= 0 && pov < 4) injected.joystick.rgdwPOV[pov] = hundredths_of_degrees;
}

void plat_test_set_input_tap(PlatInputTap input) {
    // Set before the observer is installed, so the first read observed already reaches the new
    // tap. Null removes both.
    input_tap = input;
    plat_set_raw_read_observer(input ? tap : nullptr);
}

// Replaces the device's whole state, unread mouse motion included. The caller must supply a full
// state of that device's layout, 256 bytes for the keyboard. Injecting a joystick state does not
// attach the joystick.
void plat_test_inject_raw(PlatInputDevice device, const void* raw_state) {
    switch (device) {
        case PlatInputDevice::keyboard:
            std::memcpy(injected.keys, raw_state, sizeof injected.keys);
            break;
        case PlatInputDevice::mouse:
            std::memcpy(&injected.mouse, raw_state, sizeof injected.mouse);
            break;
        case PlatInputDevice::joystick:
            std::memcpy(&injected.joystick, raw_state, sizeof injected.joystick);
            break;
    }
}
