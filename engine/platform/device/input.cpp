// The platform's input devices: one input object, and devices for the system keyboard, the
// system mouse and one joystick, read through the input source (the backend's devices, or
// under test an injected source); and the core's own pad, the game controller whose buttons
// press the game's actions, chosen again as pads come and go. Everything here is the same
// whichever source answers.
#include "engine/platform/input.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/platform/backend/backend.h"
#include "engine/platform/core/start.h"
#include "engine/platform/demo.h"
#include "engine/platform/device/bindings.h"
#include "engine/platform/device/device.h"
#include "engine/platform/device/screen.h"
#include "engine/platform/util/keys.h"

const GUID GUID_SysKeyboard = {0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
const GUID GUID_SysMouse = {0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

const DIDATAFORMAT c_dfDIKeyboard = {256};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIMOUSESTATE)};
const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIJOYSTATE)};

struct DIObject {
    const PlatInputSource* source = nullptr;
    bool joysticks = false;  // holds a reference on the source's joystick service
};

namespace {

struct AxisRange {
    LONG min = PLAT_JOY_AXIS_MIN;
    LONG max = PLAT_JOY_AXIS_MAX;
};

}  // namespace

struct DIDevice {
    PlatInputDevice kind;
    int refs = 1;
    const DIDATAFORMAT* format = nullptr;
    bool acquired = false;
    const PlatInputSource* source = nullptr;  // the joystick's, which opened it
    void* joystick = nullptr;
    std::array<AxisRange, PLAT_JOY_AXES> ranges{};
    // What the joystick is, to know it again when it is plugged back in.
    GUID product{};
    std::string name;
};

namespace {

const PlatInputSource* chosen_source = nullptr;
PlatRawReadObserver raw_read_observer = nullptr;

// The mouse is the game's (relative motion, no cursor) only while a mouse device is
// acquired, the game says it is being played, the window has the focus and no recording is
// replaying; otherwise the player has it back for the desktop.
int mice_acquired = 0;
bool mouse_wanted = false;
bool focused = true;
enum class Grab { unknown, released, grabbed };
Grab grab = Grab::unknown;

// A focus lost during play pauses the game as the pause key would: the next keyboard read
// finds P held, once, and the recording keeps it like any other key.
bool pause_pending = false;
// Keys that went down since the last keyboard read: a tap shorter than the time between two
// reads still reaches the game, and the recording keeps it as the read gave it.
std::bitset<256> pressed_since_read;

// The core's own pad: the first attached game controller, opened apart from the game's
// joystick device and chosen again whenever pads come or go, so that a controller plugged in
// at any time presses the game's actions (the bindings) and shows its legend. Looked for
// while an input object holds the joystick service (whose events tell of the pads).
struct Pad {
    const PlatInputSource* source = nullptr;
    void* joystick = nullptr;
};
Pad pad;
int joystick_services = 0;  // input objects holding the service

// The game's joystick devices, to open again on their joystick when it is plugged back in.
std::vector<DIDevice*> joystick_devices;

const PlatInputSource* source() { return chosen_source ? chosen_source : backend_input_source(); }

bool replaying() { return plat_demo_mode() == DemoMode::play || plat_demo_mode() == DemoMode::timedemo; }

void update_grab() {
    const Grab wanted = mice_acquired > 0 && mouse_wanted && focused && !replaying() ? Grab::grabbed : Grab::released;
    if (wanted == grab) return;
    grab = wanted;
    backend_mouse_grab(grab == Grab::grabbed);
    // Motion made while the mouse was the desktop's is not the game's.
    if (grab == Grab::grabbed) source()->forget_motion();
}

// Linear from the device's range into the axis's, rounded to nearest.
LONG scale_axis(LONG raw, const AxisRange& range) {
    const std::int64_t span = static_cast<std::int64_t>(range.max) - range.min;
    const std::int64_t device_span = static_cast<std::int64_t>(PLAT_JOY_AXIS_MAX) - PLAT_JOY_AXIS_MIN;
    const std::int64_t offset = std::clamp<std::int64_t>(raw, PLAT_JOY_AXIS_MIN, PLAT_JOY_AXIS_MAX) - PLAT_JOY_AXIS_MIN;
    return static_cast<LONG>(range.min + (2 * offset * span + device_span) / (2 * device_span));
}

void copy_name(char (&to)[MAX_PATH], const char* from) { std::snprintf(to, sizeof to, "%s", from ? from : ""); }

bool joystick_attached(const DIDevice* device) {
    return device->joystick && device->source->joystick_attached(device->joystick);
}

bool pad_attached() { return pad.joystick && pad.source->joystick_attached(pad.joystick); }

// The pad's buttons held now, a bit each (PlatPadButton); 0 without a pad.
unsigned controller_buttons() {
    if (!pad_attached()) return 0;
    DIJOYSTATE joy;
    pad.source->read_joystick(pad.joystick, &joy);
    unsigned held = 0;
    for (int b = 0; b < PLAT_PAD_BUTTONS; ++b)
        if (joy.rgbButtons[b] & 0x80) held |= plat_pad_bit(static_cast<PlatPadButton>(b));
    return held;
}

// While the player is in the options, the game sees no key and no button; afterwards the keys
// and buttons held as they closed stay from the game until let go, so the key that closed
// them does not also act in the game.
bool options_open = false;
std::bitset<256> keys_held_back;
unsigned buttons_held_back = 0;

void hold_back(UCHAR* keys, unsigned* buttons) {
    if (options_open) {
        std::memset(keys, 0, 256);
        *buttons = 0;
        return;
    }
    buttons_held_back &= *buttons;
    *buttons &= ~buttons_held_back;
    if (keys_held_back.none()) return;
    for (int k = 0; k < 256; ++k) {
        if (!keys_held_back.test(k)) continue;
        if (keys[k] & 0x80)
            keys[k] = 0;
        else
            keys_held_back.reset(k);
    }
}

// The keys held as the game's 256 bytes (0x80 held). Translated only when the keys held
// changed since the last read: the blocking screens read the keyboard at every poll.
constexpr int KEYS_HELD_MAX = 64;
BackendKey last_held[KEYS_HELD_MAX];
int last_held_count = -1;
UCHAR last_keys[256];

bool same_keys(const BackendKey* a, const BackendKey* b, int n) {
    for (int i = 0; i < n; ++i)
        if (a[i].usb != b[i].usb || a[i].label != b[i].label) return false;
    return true;
}

void read_keys(UCHAR* keys) {
    BackendKey held[KEYS_HELD_MAX];
    const int n = source()->read_keyboard(held, KEYS_HELD_MAX);
    if (n != last_held_count || !same_keys(held, last_held, n)) {
        std::copy(held, held + n, last_held);
        last_held_count = n;
        std::memset(last_keys, 0, sizeof last_keys);
        for (int i = 0; i < n; ++i)
            if (const int dik = plat_dik_for_key(held[i].usb, held[i].label)) last_keys[dik] = 0x80;
    }
    std::memcpy(keys, last_keys, sizeof last_keys);
}

// The one read of a device's raw state. Everything above it is the same for every source,
// so a replay of recorded raw states gives the same snapshots.
bool read_raw(const DIDevice* device, void* raw) {
    switch (device->kind) {
        case PlatInputDevice::keyboard: {
            UCHAR* keys = static_cast<UCHAR*>(raw);
            read_keys(keys);
            // Taps count as the keys they are, so they follow the bindings as holds do.
            if (pressed_since_read.any()) {
                for (int k = 0; k < 256; ++k)
                    if (pressed_since_read.test(k)) keys[k] = 0x80;
                pressed_since_read.reset();
            }
            unsigned buttons = controller_buttons();
            hold_back(keys, &buttons);
            plat_bindings_apply(keys, buttons);
            if (pause_pending) keys[DIK_P] = 0x80;
            pause_pending = false;
            break;
        }
        case PlatInputDevice::mouse:
            source()->read_mouse(static_cast<DIMOUSESTATE*>(raw));
            break;
        case PlatInputDevice::joystick:
            if (!device->joystick) return false;
            device->source->read_joystick(device->joystick, static_cast<DIJOYSTATE*>(raw));
            break;
    }
    if (raw_read_observer) raw_read_observer(device->kind, raw);
    return true;
}

DIDevice* new_device(PlatInputDevice kind) {
    auto* device = new (std::nothrow) DIDevice;
    if (device) device->kind = kind;
    return device;
}

struct Enumeration {
    LPDIENUMDEVICESCALLBACKA callback;
    void* context;
};

bool report_joystick(const PlatJoystickInfo& info, void* context) {
    const auto* e = static_cast<const Enumeration*>(context);
    DIDEVICEINSTANCEA desc{};
    desc.dwSize = sizeof desc;
    desc.dwDevType = DIDEVTYPE_JOYSTICK;
    desc.guidInstance = info.instance;
    desc.guidProduct = info.product;
    copy_name(desc.tszInstanceName, info.name);
    copy_name(desc.tszProductName, info.name);
    return e->callback(&desc, e->context) != DIENUM_STOP;
}

// ---------------------------------------------------------------------------------------
// Pads plugged in and pulled out.

struct JoystickSeen {
    GUID instance;
    GUID product;
    std::string name;
};

bool note_joystick(const PlatJoystickInfo& info, void* context) {
    static_cast<std::vector<JoystickSeen>*>(context)->push_back(
        {info.instance, info.product, info.name ? info.name : ""});
    return true;
}

// The joysticks attached now, none while no input object holds the joystick service.
std::vector<JoystickSeen> attached_joysticks() {
    std::vector<JoystickSeen> found;
    if (joystick_services > 0) source()->joysticks_enumerate(note_joystick, &found);
    return found;
}

// The instances attached when the pads were last looked at: a joystick not among them was
// plugged in since.
std::vector<GUID> joysticks_seen;

void note_joysticks_seen(const std::vector<JoystickSeen>& attached) {
    joysticks_seen.clear();
    for (const JoystickSeen& j : attached) joysticks_seen.push_back(j.instance);
}

bool plugged_in_since(const GUID& instance) {
    return std::find(joysticks_seen.begin(), joysticks_seen.end(), instance) == joysticks_seen.end();
}

void close_pad() {
    if (pad.joystick) pad.source->joystick_close(pad.joystick);
    pad = Pad{};
}

// The pad in use stays while it is attached; otherwise the first attached game controller.
void choose_pad(const std::vector<JoystickSeen>& attached) {
    const PlatInputSource* input = source();
    if (pad.source == input && pad_attached()) return;
    close_pad();
    if (!input->joystick_is_controller) return;
    for (const JoystickSeen& j : attached) {
        void* joystick = input->joystick_open(j.instance);
        if (!joystick) continue;
        if (input->joystick_is_controller(joystick)) {
            pad = {input, joystick};
            return;
        }
        input->joystick_close(joystick);
    }
}

// A game's joystick device whose joystick was pulled out reads it again when a joystick of
// the same product and name is plugged in; one that was attached all along (another of the
// same kind) is never taken in its place.
void reopen_joystick(DIDevice* device, const std::vector<JoystickSeen>& attached) {
    if (device->source != source() || joystick_attached(device)) return;
    for (const JoystickSeen& j : attached) {
        if (j.product != device->product || j.name != device->name || !plugged_in_since(j.instance)) continue;
        void* joystick = device->source->joystick_open(j.instance);
        if (!joystick) continue;
        device->source->joystick_close(device->joystick);
        device->joystick = joystick;
        return;
    }
}

void note_device_joystick(DIDevice* device, const GUID& instance) {
    for (const JoystickSeen& j : attached_joysticks())
        if (j.instance == instance) {
            device->product = j.product;
            device->name = j.name;
        }
    joystick_devices.push_back(device);
}

}  // namespace

void plat_pads_changed() {
    const std::vector<JoystickSeen> attached = attached_joysticks();
    for (DIDevice* device : joystick_devices) reopen_joystick(device, attached);
    note_joysticks_seen(attached);
    const bool had_pad = pad.joystick != nullptr;
    const bool pulled = had_pad && !pad_attached();
    choose_pad(attached);
    // The player's pad pulled out in play pauses the game, as a focus lost does.
    if (pulled && mouse_wanted && !replaying()) pause_pending = true;
    if (pulled || had_pad != (pad.joystick != nullptr)) plat_screen_changed();  // the legend comes or goes
}

unsigned plat_pad_buttons() { return controller_buttons(); }

void plat_set_input_source(const PlatInputSource* input) {
    chosen_source = input;
    source()->forget_motion();
    // The pads are the source's own.
    if (pad.source != source()) {
        const std::vector<JoystickSeen> attached = attached_joysticks();
        note_joysticks_seen(attached);
        choose_pad(attached);
    }
}

const PlatInputSource* plat_input_source() { return source(); }

void plat_set_raw_read_observer(PlatRawReadObserver observer) { raw_read_observer = observer; }

// ---------------------------------------------------------------------------------------
// The input object.

LPDIRECTINPUT plat_input_create(HINSTANCE) {
    if (!plat_backend_ready()) return nullptr;
    auto* di = new (std::nothrow) DIObject;
    if (!di) return nullptr;
    di->source = source();
    di->joysticks = di->source->joysticks_start();
    if (di->joysticks && joystick_services++ == 0) {
        const std::vector<JoystickSeen> attached = attached_joysticks();
        note_joysticks_seen(attached);
        choose_pad(attached);
    }
    return di;
}

void plat_input_release(LPDIRECTINPUT di) {
    if (!di) return;
    if (di->joysticks && --joystick_services == 0) {
        if (pad.joystick) plat_screen_changed();  // the legend goes
        close_pad();
        joysticks_seen.clear();
        pause_pending = false;  // owed to a game whose input is gone
    }
    if (di->joysticks) di->source->joysticks_stop();
    delete di;
}

bool plat_input_enum_devices(LPDIRECTINPUT di, DWORD dev_type, LPDIENUMDEVICESCALLBACKA callback, void* context,
                             DWORD) {
    if (!di || !callback) return false;
    if (dev_type != DIDEVTYPE_JOYSTICK || !di->joysticks) return true;
    Enumeration e{callback, context};
    source()->joysticks_enumerate(report_joystick, &e);
    return true;
}

// ---------------------------------------------------------------------------------------
// Devices.

LPDIRECTINPUTDEVICE plat_input_create_device(LPDIRECTINPUT di, const GUID& guid) {
    if (!di) return nullptr;
    if (guid == GUID_SysKeyboard) return new_device(PlatInputDevice::keyboard);
    if (guid == GUID_SysMouse) return new_device(PlatInputDevice::mouse);
    const PlatInputSource* input = source();
    void* joystick = input->joystick_open(guid);
    if (!joystick) return nullptr;
    DIDevice* device = new_device(PlatInputDevice::joystick);
    if (!device) {
        input->joystick_close(joystick);
        return nullptr;
    }
    device->source = input;
    device->joystick = joystick;
    note_device_joystick(device, guid);
    return device;
}

LPDIRECTINPUTDEVICE2 plat_input_device_query_device2(LPDIRECTINPUTDEVICE device) {
    if (!device) return nullptr;
    ++device->refs;
    return device;
}

void plat_input_device_release(LPDIRECTINPUTDEVICE device) {
    if (!device || --device->refs > 0) return;
    plat_input_device_unacquire(device);
    joystick_devices.erase(std::remove(joystick_devices.begin(), joystick_devices.end(), device),
                           joystick_devices.end());
    if (device->joystick) device->source->joystick_close(device->joystick);
    delete device;
}

bool plat_input_device_set_cooperative(LPDIRECTINPUTDEVICE device, HWND, DWORD flags) {
    if (!device || device->acquired) return false;
    const DWORD sharing = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
    const DWORD focus = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
    if (sharing == 0 || sharing == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE)) return false;
    if (focus == 0 || focus == (DISCL_FOREGROUND | DISCL_BACKGROUND)) return false;
    // Nobody can hold the system keyboard alone while in the background.
    return !(device->kind == PlatInputDevice::keyboard && flags == (DISCL_EXCLUSIVE | DISCL_BACKGROUND));
}

bool plat_input_device_set_data_format(LPDIRECTINPUTDEVICE device, const DIDATAFORMAT* format) {
    if (!device || device->acquired) return false;
    const DIDATAFORMAT* own = device->kind == PlatInputDevice::keyboard ? &c_dfDIKeyboard
                              : device->kind == PlatInputDevice::mouse  ? &c_dfDIMouse
                                                                        : &c_dfDIJoystick;
    if (format != own) return false;
    device->format = format;
    return true;
}

bool plat_input_device_set_range(LPDIRECTINPUTDEVICE device, const DIPROPRANGE* range) {
    if (!device || !range || device->acquired || device->kind != PlatInputDevice::joystick) return false;
    const DIPROPHEADER& h = range->diph;
    if (h.dwSize != sizeof(DIPROPRANGE) || h.dwHeaderSize != sizeof(DIPROPHEADER) || h.dwHow != DIPH_BYOFFSET)
        return false;
    if (h.dwObj % sizeof(LONG) != 0 || h.dwObj / sizeof(LONG) >= PLAT_JOY_AXES || range->lMin >= range->lMax)
        return false;
    device->ranges[h.dwObj / sizeof(LONG)] = {range->lMin, range->lMax};
    return true;
}

bool plat_input_device_acquire(LPDIRECTINPUTDEVICE device) {
    if (!device || !device->format) return false;
    if (device->acquired) return true;
    if (device->kind == PlatInputDevice::joystick && !joystick_attached(device)) return false;
    device->acquired = true;
    if (device->kind == PlatInputDevice::mouse) {
        // Motion from before the device was the game's is not reported.
        if (mice_acquired++ == 0) source()->forget_motion();
        update_grab();
    }
    return true;
}

void plat_input_device_unacquire(LPDIRECTINPUTDEVICE device) {
    if (!device || !device->acquired) return;
    device->acquired = false;
    if (device->kind == PlatInputDevice::mouse) {
        --mice_acquired;
        update_grab();
    }
}

// ---------------------------------------------------------------------------------------
// The mouse and the window's focus.

void plat_set_mouse_wanted(bool playing) {
    mouse_wanted = playing;
    update_grab();
}

void plat_input_options_open(bool open) {
    if (open == options_open) return;
    options_open = open;
    pressed_since_read.reset();
    if (open) return;
    UCHAR keys[256];
    read_keys(keys);
    keys_held_back.reset();
    for (int k = 0; k < 256; ++k)
        if (keys[k] & 0x80) keys_held_back.set(k);
    buttons_held_back = controller_buttons();
}

bool plat_controller_attached() { return pad_attached(); }

bool plat_mouse_grabbed() { return grab == Grab::grabbed; }

void plat_input_focus(bool has_focus) {
    if (!has_focus && focused && mouse_wanted && !replaying()) pause_pending = true;
    focused = has_focus;
    update_grab();
}

void plat_input_keys_pressed(const std::bitset<256>& keys) { pressed_since_read |= keys; }

int plat_dik_for_key(int usb, int label) {
    // Letters go by what the layout prints on the key, so the key labelled Z steers left on any
    // layout; a letter's place that prints something else is not a letter. A punctuation key
    // goes by its label too where the table names one ("-" wherever the layout has it); the
    // digit row stays the digits and the keypad its keys, as on every layout.
    const KeyRow* place = key_by_usb(usb);
    if (label >= 'a' && label <= 'z') {
        usb = KEY_USB_A + (label - 'a');
    } else if (label != BACKEND_NO_LABEL && usb >= KEY_USB_A && usb <= KEY_USB_Z) {
        return 0;
    } else if (place && key_by_punctuation(place->name ? place->name[0] : 0) && place->name[1] == '\0') {
        if (const KeyRow* labelled = key_by_punctuation(label)) usb = labelled->usb;
    }
    const KeyRow* key = key_by_usb(usb);
    return key ? key->dik : 0;
}

std::bitset<256> plat_keys_went_down(const std::vector<BackendKey>& keys) {
    std::bitset<256> down;
    for (const BackendKey& k : keys)
        if (!k.repeat)
            if (const int dik = plat_dik_for_key(k.usb, k.label)) down.set(static_cast<std::size_t>(dik));
    return down;
}

bool plat_input_device_poll(LPDIRECTINPUTDEVICE2 device) {
    if (!device || !device->acquired) return false;
    if (device->kind != PlatInputDevice::joystick) return true;
    if (!joystick_attached(device)) return false;
    device->source->joysticks_update();
    return true;
}

bool plat_input_device_get_state(LPDIRECTINPUTDEVICE device, DWORD size, void* state) {
    if (!device || !state || !device->acquired || size != device->format->dwDataSize) return false;
    if (device->kind != PlatInputDevice::joystick) return read_raw(device, state);
    if (!joystick_attached(device)) return false;
    DIJOYSTATE joy;
    if (!read_raw(device, &joy)) return false;
    for (int i = 0; i < PLAT_JOY_AXES; ++i)
        *plat_joy_axis(joy, i) = scale_axis(*plat_joy_axis(joy, i), device->ranges[i]);
    std::memcpy(state, &joy, sizeof joy);
    return true;
}
