// The SDL backend's test hooks: SDL's own virtual joysticks, to drive the real device path
// without hardware, and the key table's answers. Part of the test support library.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/platform/sdl/sdl_input.h"
#include "engine/platform/test_support.h"

namespace {
// A device lives here from a successful attach until its detach; the handle stays open all that
// time.
struct VirtualJoystick {
    int id;
    SDL_Joystick* handle;
};
std::vector<VirtualJoystick> virtual_joysticks;

// Null for an id never attached or already detached, which turns the axis, button and hat calls on
// it into no-ops.
SDL_Joystick* virtual_handle(int id) {
    for (const auto& v : virtual_joysticks)
        if (v.id == id) return v.handle;
    return nullptr;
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
    if (!handle) {
        // SDL counts subsystem starts, so this gives up one count and shuts the subsystem down
        // only when none remain.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        return -1;
    }
    // A device index shifts as devices come and go; the instance id does not, so it is what
    // callers hold.
    const int id = SDL_JoystickInstanceID(handle);
    virtual_joysticks.push_back({id, handle});
    return id;
}

void plat_test_sdl_joystick_axis(int id, int axis, int value) {
    // Clamped before the narrowing cast: 40000 becomes 32767 instead of wrapping to -25536.
    if (SDL_Joystick* j = virtual_handle(id))
        SDL_JoystickSetVirtualAxis(j, axis, static_cast<Sint16>(std::clamp(value, -32768, 32767)));
}

void plat_test_sdl_joystick_button(int id, int button, bool down) {
    if (SDL_Joystick* j = virtual_handle(id)) SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0);
}

// Directions combine as bits: up (1) with right (2) is 3, a diagonal.
void plat_test_sdl_joystick_hat(int id, int hat, int sdl_hat_bits) {
    if (SDL_Joystick* j = virtual_handle(id)) SDL_JoystickSetVirtualHat(j, hat, static_cast<Uint8>(sdl_hat_bits));
}

void plat_test_sdl_joystick_detach(int id) {
    auto it = std::find_if(virtual_joysticks.begin(), virtual_joysticks.end(),
                           [id](const VirtualJoystick& v) { return v.id == id; });
    // A second detach of the same id ends here, so the subsystem count is given up once per
    // attach.
    if (it == virtual_joysticks.end()) return;
    SDL_JoystickClose(it->handle);
    virtual_joysticks.erase(it);
    // Detaching takes a device index, so the id's present index is looked up afresh.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

int plat_test_dik_for_scancode(int sdl_scancode) { return sdl_dik_for_scancode(sdl_scancode); }

int plat_test_dik_for_key_name(const char* sdl_scancode_name) {
    const SDL_Scancode scancode = SDL_GetScancodeFromName(sdl_scancode_name);
    // A name SDL does not know gives 0 without consulting the key table.
    return scancode == SDL_SCANCODE_UNKNOWN ? 0 : plat_test_dik_for_scancode(scancode);
}
