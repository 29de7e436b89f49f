// The SDL backend's test hooks: SDL's own virtual joysticks, to drive the real device path
// without hardware (plugged in and pulled out as the pump hears it), and what the core makes
// of SDL's keys. Part of the test support library.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/platform/backend/sdl/sdl_input.h"
#include "engine/platform/core/start.h"
#include "engine/platform/device/device.h"
#include "engine/platform/device/screen.h"
#include "engine/platform/shell/pump.h"
#include "engine/platform/testing/test_support.h"

namespace {
// The id is SDL's instance id, which stays with one device, while device indexes shift as others
// come and go. The handle is opened at attach and closed at detach; between the two, the axis,
// button and hat setters find it by id through virtual_handle.
struct VirtualJoystick {
    int id;
    SDL_Joystick* handle;
};
std::vector<VirtualJoystick> virtual_joysticks;

// Null for an id that was never attached or is already detached; the state setters then do
// nothing.
SDL_Joystick* virtual_handle(int id) {
    for (const auto& v : virtual_joysticks)
        if (v.id == id) return v.handle;
    return nullptr;
}

// Hears the events pushed at once, without waiting for the pump's next turn.
void pump_now() {
    // The backend is asked directly, not through pump_events, so the limit of one pump a
    // millisecond does not apply: two hooks called within the same millisecond both have their
    // events handled. Nothing is presented here.
    BackendEvents events;
    backend_pump_events(&events);
    plat_handle_events(events);
}
}  // namespace

int plat_test_sdl_joystick_attach(const char* name, int axes, int buttons, int hats, bool controller) {
    if (!plat_init(plat_options()) || !sdl_joysticks_start()) return -1;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* handle = index < 0 ? nullptr : SDL_JoystickOpen(index);
    // A failed attach leaves the handle null too, so this one test covers both failures. SDL
    // counts the starts of each subsystem, and the quit below gives one back.
    if (!handle) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        return -1;
    }
    const int id = SDL_JoystickInstanceID(handle);
    virtual_joysticks.push_back({id, handle});
    // Handles the device's arrival before the id is returned, so a test need not pump first.
    pump_now();
    return id;
}

// Each state is taken in at once, as a device reports it.
void plat_test_sdl_joystick_axis(int id, int axis, int value) {
    if (SDL_Joystick* j = virtual_handle(id)) {
        // Clamped before the cast, which would otherwise wrap: 40000 is stored as 32767, not as
        // -25536.
        SDL_JoystickSetVirtualAxis(j, axis, static_cast<Sint16>(std::clamp(value, -32768, 32767)));
        // Setting a virtual axis only stores the value; the update carries it into the joystick's
        // readable state.
        SDL_JoystickUpdate();
    }
}

void plat_test_sdl_joystick_button(int id, int button, bool down) {
    if (SDL_Joystick* j = virtual_handle(id)) {
        SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0);
        SDL_JoystickUpdate();
    }
}

void plat_test_sdl_joystick_hat(int id, int hat, int sdl_hat_bits) {
    if (SDL_Joystick* j = virtual_handle(id)) {
        // SDL's hat bits are up 1, right 2, down 4 and left 8, so 3 is up and right together.
        SDL_JoystickSetVirtualHat(j, hat, static_cast<Uint8>(sdl_hat_bits));
        SDL_JoystickUpdate();
    }
}

void plat_test_sdl_joystick_detach(int id) {
    auto it = std::find_if(virtual_joysticks.begin(), virtual_joysticks.end(),
                           [id](const VirtualJoystick& v) { return v.id == id; });
    if (it == virtual_joysticks.end()) return;
    SDL_JoystickClose(it->handle);
    virtual_joysticks.erase(it);
    // SDL detaches by device index, not by instance id, so the index is looked up afresh among the
    // devices present now.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    pump_now();
}

// Without a label the key is looked up by its place alone, whatever the layout.
int plat_test_dik_for_scancode(int sdl_scancode) { return plat_dik_for_key(sdl_scancode, BACKEND_NO_LABEL); }

int plat_test_dik_for_key(int sdl_scancode, int sdl_keycode) { return plat_dik_for_key(sdl_scancode, sdl_keycode); }

int plat_test_sdl_scancode(const char* sdl_scancode_name) { return SDL_GetScancodeFromName(sdl_scancode_name); }

int plat_test_dik_for_key_name(const char* sdl_scancode_name) {
    const SDL_Scancode scancode = SDL_GetScancodeFromName(sdl_scancode_name);
    return scancode == SDL_SCANCODE_UNKNOWN ? 0 : plat_test_dik_for_scancode(scancode);
}

bool plat_test_window_resize(int width, int height) {
    auto* window = static_cast<SDL_Window*>(plat_window());
    if (!window) return false;
    // Fullscreen is left first, so that the new size applies to an ordinary window.
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, width, height);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    plat_screen_changed();
    // The window system may adjust or refuse a size, so success is judged by the size read back.
    return w == width && h == height;
}

std::vector<std::uint32_t> plat_test_window_pixels(int* width, int* height) {
    *width = *height = 0;
    auto* window = static_cast<SDL_Window*>(plat_window());
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return {};
    // Widened before multiplying, so the product is not formed in int.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(surface->w) * surface->h);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int bytes = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch, in bytes, since a surface's rows may be padded beyond their
        // pixels.
        const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            Uint32 value = 0;
            // Copying bytes avoids misaligned reads and serves different pixel sizes; the limit of
            // 4 keeps the copy within value.
            std::memcpy(&value, row + static_cast<size_t>(x) * bytes, static_cast<size_t>(std::min(bytes, 4)));
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(value, surface->format, &r, &g, &b);
            // Packed as 0xRRGGBB whatever the surface's own format: red 255, green 128, blue 0
            // gives 0xFF8000.
            pixels[static_cast<size_t>(y) * surface->w + x] = (Uint32{r} << 16) | (Uint32{g} << 8) | b;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    *width = surface->w;
    *height = surface->h;
    return pixels;
}

void plat_test_window_key_tap(const char* sdl_key_name) {
    // Both events are queued before the single pump below, so the press and the release are heard
    // in the same turn.
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_GetScancodeFromName(sdl_key_name);
        event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
        SDL_PushEvent(&event);
    }
    pump_now();
}

// Sends a press with no release after it. Alt travels only in the event's own modifier field; no
// Alt key event is sent.
void plat_test_window_key(const char* sdl_key_name, bool alt) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_GetScancodeFromName(sdl_key_name);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    event.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    SDL_PushEvent(&event);
    pump_now();
}

void plat_test_window_focus(bool gained) {
    auto* window = static_cast<SDL_Window*>(plat_window());
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    // Without a window the event carries id 0, which SDL gives to no window.
    event.window.windowID = window ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&event);
    pump_now();
}
