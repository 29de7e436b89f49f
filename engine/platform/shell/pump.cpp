// The window shell's top floor: the message queue that stands in for the window system's,
// the event pump, and the waits (every place the program waits, the vertical blank's too),
// which present the display as they pump.
#include "engine/platform/shell/pump.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>

#include "engine/platform/backend/backend.h"
#include "engine/platform/core/start.h"
#include "engine/platform/demo.h"
#include "engine/platform/device/device.h"
#include "engine/platform/device/screen.h"
#include "engine/platform/frontend/frontend.h"
#include "engine/platform/frontend/options.h"

static void pump_events();

namespace {

std::deque<MSG> messages;
void (*quit_handler)() = nullptr;
bool quit_seen = false;
bool in_quit_handler = false;
bool escape_closes = false;

// Never a tick count: the first pump always runs, even in the millisecond of start-up.
std::uint64_t last_pump_ms = ~std::uint64_t{0};
// When the next blocking-screen poll is due, on the poll clock: the polls keep to a schedule,
// so a sleep that ends late does not make the rest later, and a replay's screens last as long
// as the recording's.
std::uint64_t next_poll = 0;
const PlatPollClock* next_poll_clock = nullptr;  // the clock next_poll is counted on

// A wait for a deadline since the last poll: the poll after it is paced by those waits.
bool waited_since_poll = false;

// A poll due sooner than this runs at once: polls spaced more closely than the system's
// sleeps can time (an old recording's busy-polled screen) are run a few at a time instead.
constexpr std::uint64_t SHORTEST_POLL_SLEEP_US = 1000;
// A poll later than this behind its schedule starts the schedule again rather than catch up.
constexpr std::uint64_t LONGEST_POLL_CATCH_UP_US = 100000;
// A recording's polls may be far apart: the window is heard at least this often meanwhile.
constexpr std::uint64_t LONGEST_POLL_NAP_US = 50000;

// How the backend wants its waits paced (backend.h); the same for the whole run.
const BackendPacing& pacing() {
    static const BackendPacing p = backend_pacing();
    return p;
}

std::uint64_t counts_of_us(std::uint64_t us) { return plat_counter_of_us(us); }

}  // namespace

bool plat_init(const PlatformOptions& options) {
    if (plat_backend_up()) return true;
    if (!plat_start_backend(options)) return false;
    // The player's settings are read once the platform stands, and written as it ends: the
    // window's place and size are the player's own doing.
    plat_settings_load();
    plat_set_before_quit([] { plat_settings_save_window(); });
    return true;
}

bool plat_peek_message(MSG* msg) {
    pump_events();
    if (messages.empty()) return false;
    *msg = messages.front();
    messages.pop_front();
    return true;
}

void plat_post_message(UINT message, std::uintptr_t wparam) { messages.push_back({message, wparam}); }
void plat_post_quit_message(int exit_code) { plat_post_message(WM_QUIT, static_cast<std::uintptr_t>(exit_code)); }
void plat_set_quit_handler(void (*handler)()) { quit_handler = handler; }
bool plat_quit_requested() { return quit_seen; }
void plat_set_escape_closes(bool on) { escape_closes = on; }

static void close_requested() {
    quit_seen = true;
    if (quit_handler && !in_quit_handler) {
        // The blocking screens handle no messages, so a close must end the program from here.
        in_quit_handler = true;
        quit_handler();
        in_quit_handler = false;
    } else {
        plat_post_quit_message(0);
    }
}

// Handles waiting window-system events and refreshes the screen when a refresh is due.
static void pump_events() {
    if (!plat_backend_up() || in_quit_handler) return;
    // The blocking screens poll the keyboard, and so pump, millions of times a second; the
    // window system needs hearing from far less often than that.
    const std::uint64_t now = plat_ms_of_counter(backend_counter());
    if (now == last_pump_ms) return;
    last_pump_ms = now;
    BackendEvents events;
    backend_pump_events(&events);
    plat_handle_events(events);
    plat_present_if_due();
}

void plat_handle_events(const BackendEvents& events) {
    if (events.repaint) plat_screen_changed();
    if (events.focus_lost) plat_input_focus(false);
    if (events.focus_gained) plat_input_focus(true);
    if (events.pads_changed) plat_pads_changed();
    // The options screen takes its own keys, buttons and taps first.
    if (events.options_pressed) plat_options_toggle();
    plat_options_pad();
    plat_options_points(events.points);
    const std::vector<BackendKey> keys = plat_options_keys(events.keys_down);
    const std::bitset<256> went_down = plat_keys_went_down(keys);
    plat_input_keys_pressed(went_down);
    PlatPlayerKeys asked = plat_player_keys_of(keys);
    if (events.mute_pressed) asked.toggle_mute = !asked.toggle_mute;
    plat_player_keys(asked);
    plat_note_expire();
    const bool escape = went_down.test(DIK_ESCAPE);
    if (events.close || (escape && escape_closes) || plat_hangup_seen()) close_requested();
}

static void plat_wait_until_counter(std::uint64_t target) {
    for (;;) {
        pump_events();
        const std::uint64_t now = backend_counter();
        if (now >= target) return;
        if (plat_spin_waits()) continue;
        // Asleep until just short of the moment, or until a changed screen is due its refresh
        // (and the pump will run again to give it), or for a nap at most.
        std::uint64_t wake = std::min(target - std::min(target, counts_of_us(pacing().wake_margin_us)),
                                      now + counts_of_us(pacing().longest_nap_us));
        const std::uint64_t present = plat_present_due();
        if (present < wake) wake = std::max(present, plat_counter_at_ms(last_pump_ms + 1));
        if (wake > now) backend_sleep_until(wake);
    }
}

// How far apart a blocking screen's polls are kept, on the poll clock: live as the backend
// wants, in a replay at normal speed as the recording had them; 0, not spaced.
static std::uint64_t poll_spacing(const PlatPollClock& clock) {
    const std::uint32_t live = plat_live_poll_spacing_us();
    if (live == 0) return 0;
    return clock.of_us(plat_demo_mode() == DemoMode::play ? plat_demo_poll_spacing_us() : live);
}

// Asleep until the poll's moment, waking before it only to refresh a changed screen when
// its refresh is due, or to hear the window when the poll is far off; the pump runs at each
// waking.
static void sleep_until_poll(const PlatPollClock& clock, std::uint64_t due) {
    for (std::uint64_t now = clock.now(); now < due; now = clock.now()) {
        std::uint64_t wake = std::min(due, now + clock.of_us(LONGEST_POLL_NAP_US));
        if (clock.is_backends) {
            const std::uint64_t present = plat_present_due();
            if (present < wake) wake = std::max(present, plat_counter_at_ms(last_pump_ms + 1));
        }
        clock.sleep_until(wake);
        if (wake < due) pump_events();
    }
}

// Holds a blocking screen's keyboard poll until it is due. A poll after a wait for a
// deadline is a frame's own read: it runs at once and starts the schedule again.
static void pace_poll() {
    const PlatPollClock& clock = plat_poll_clock();
    const std::uint64_t spacing = poll_spacing(clock);
    const std::uint64_t now = clock.now();
    // Or when the schedule is far behind, or further ahead than it runs (the clock began again).
    const std::uint64_t shortest = clock.of_us(SHORTEST_POLL_SLEEP_US);
    const bool restart = waited_since_poll || next_poll_clock != &clock ||
                         now > next_poll + clock.of_us(LONGEST_POLL_CATCH_UP_US) ||
                         next_poll > now + spacing + shortest;
    waited_since_poll = false;
    next_poll_clock = &clock;
    if (restart) {
        next_poll = now + spacing;
        return;
    }
    if (next_poll >= now + shortest) sleep_until_poll(clock, next_poll);
    next_poll += spacing;
}

void plat_poll_schedule_restart() { next_poll_clock = nullptr; }

void plat_wait_point(PlatWait how) {
    if (how == PlatWait::poll && plat_live_poll_spacing_us() != 0 && plat_backend_ready()) pace_poll();
    pump_events();
}

void plat_wait_until(DWORD deadline) {
    // A frame's wait, even one already past its deadline: the next poll is a frame's own read,
    // never one of a busy-polling screen, and must not be held back.
    waited_since_poll = true;
    if (plat_clock_is_virtual() || !plat_backend_ready()) {
        pump_events();
        return;
    }
    const std::uint64_t now = plat_ms_of_counter(backend_counter());
    const auto left = static_cast<std::int32_t>(deadline - plat_demo_ticks(static_cast<DWORD>(now)));
    if (left <= 0) {
        pump_events();
        return;
    }
    const std::uint64_t target = plat_counter_at_ms(now + static_cast<std::uint64_t>(left));
    plat_wait_until_counter(target);
    if (std::FILE* log = plat_frame_log())
        std::fprintf(
            log, "%llu\n",
            static_cast<unsigned long long>((backend_counter() - target) * 1000000 / backend_counter_frequency()));
}

void plat_sleep(DWORD milliseconds) {
    if (plat_clock_is_virtual()) {
        plat_clock_advance(milliseconds);
        return;
    }
    if (!plat_backend_ready()) return;
    plat_wait_until_counter(backend_counter() + counts_of_us(std::uint64_t{milliseconds} * 1000));
}

void plat_wait_vertical_blank() {
    if (plat_clock_is_virtual()) return;
    const std::uint64_t blank = plat_next_vertical_blank(backend_counter());
    if (blank != PLAT_NEVER) plat_wait_until_counter(blank);
}
