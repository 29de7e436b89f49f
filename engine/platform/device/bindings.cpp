// The game's actions as the player has bound them: the keys and controller buttons that
// press each, read from the settings file, and the controller legend of the present screen.
#include "engine/platform/device/bindings.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "engine/platform/device/screen.h"
#include "engine/platform/services.h"
#include "engine/platform/util/keys.h"

namespace {

// SDL's names of the controller's buttons, by PlatPadButton.
constexpr const char* pad_names[PLAT_PAD_BUTTONS] = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "guide",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
};

bool same_name(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

std::vector<PlatAction> registered;  // as the game gave them
std::vector<PlatAction> bound;       // as the player has them
// Whether the player's first key line (bit 0) or button line (bit 1) for the action has
// replaced what the game gave it.
std::vector<unsigned> set_by_player;
std::vector<std::pair<std::string, std::string>> player_lines;  // the settings' lines, kept for a later registration

std::vector<PlatLegendItem> legend;

// Whether every action answers to its game key alone: then keys alone leave the snapshot as
// read, and only a controller's buttons can change it.
bool keys_as_read = true;

void note_keys_as_read() {
    keys_as_read = std::all_of(bound.begin(), bound.end(), [](const PlatAction& a) {
        return a.keys[0] == a.game_key &&
               std::all_of(std::begin(a.keys) + 1, std::end(a.keys), [](int k) { return k == 0; });
    });
}

PlatAction* find_action(const std::string& name) {
    for (PlatAction& a : bound)
        if (name == a.name) return &a;
    return nullptr;
}

bool add_key(PlatAction& action, int dik) {
    for (int& k : action.keys) {
        if (k == dik) return true;
        if (k == 0) {
            k = dik;
            return true;
        }
    }
    return false;  // full
}

}  // namespace

void plat_set_actions(const PlatAction* actions, int count) {
    registered.assign(actions, actions + std::max(count, 0));
    plat_bindings_use(player_lines);
}

void plat_bindings_use(const std::vector<std::pair<std::string, std::string>>& lines) {
    player_lines = lines;
    bound = registered;
    set_by_player.assign(bound.size(), 0);
    for (const auto& [name, value] : player_lines) plat_bindings_setting(name, value);
    note_keys_as_read();
}

void plat_bindings_apply(UCHAR* keys, unsigned pad_buttons) {
    if (bound.empty() || (keys_as_read && pad_buttons == 0)) return;
    UCHAR held[256] = {};
    for (const PlatAction& a : bound) {
        bool on = (a.buttons & pad_buttons) != 0;
        for (int k : a.keys)
            if (k > 0 && k < 256 && (keys[k] & 0x80)) on = true;
        if (on && a.game_key > 0 && a.game_key < 256) held[a.game_key] = 0x80;
    }
    for (const PlatAction& a : bound)
        if (a.game_key > 0 && a.game_key < 256) keys[a.game_key] = held[a.game_key];
}

bool plat_bindings_setting(const std::string& name, const std::string& value) {
    const bool is_key = name.rfind("key_", 0) == 0;
    const bool is_button = name.rfind("button_", 0) == 0;
    if (!is_key && !is_button) return false;
    PlatAction* action = find_action(name.substr(is_key ? 4 : 7));
    if (!action) return false;
    const int dik = is_key ? plat_key_for_name(value) : 0;
    const int button = is_button ? plat_pad_button_for_name(value) : -1;
    if (dik == 0 && button < 0) return false;
    const std::size_t index = static_cast<std::size_t>(action - bound.data());
    const unsigned kind = is_key ? 1 : 2;
    if (!(set_by_player[index] & kind)) {
        // The player's first key (or button) for the action replaces the game's keys (or buttons).
        if (is_key) std::fill(std::begin(action->keys), std::end(action->keys), 0);
        if (is_button) action->buttons = 0;
        set_by_player[index] |= kind;
    }
    if (is_button) {
        action->buttons |= plat_pad_bit(static_cast<PlatPadButton>(button));
        return true;
    }
    const bool added = add_key(*action, dik);
    note_keys_as_read();
    return added;
}

std::string plat_bindings_format() {
    std::string text;
    for (const PlatAction& a : bound) {
        for (int k : a.keys)
            if (const char* key = plat_key_name(k)) text += std::string("key_") + a.name + " " + key + "\n";
        for (int b = 0; b < PLAT_PAD_BUTTONS; ++b)
            if (a.buttons & plat_pad_bit(static_cast<PlatPadButton>(b)))
                text += std::string("button_") + a.name + " " + pad_names[b] + "\n";
    }
    return text;
}

// The keys by SDL's names, from the one key table.
int plat_key_for_name(const std::string& name) {
    for (const KeyRow& k : key_table)
        if (k.name && same_name(name, k.name)) return k.dik;
    return 0;
}

int plat_pad_button_for_name(const std::string& name) {
    for (int b = 0; b < PLAT_PAD_BUTTONS; ++b)
        if (same_name(name, pad_names[b])) return b;
    return -1;
}

const char* plat_key_name(int dik) {
    const KeyRow* key = dik > 0 ? key_by_dik(dik) : nullptr;
    return key ? key->name : nullptr;
}

const char* plat_pad_button_name(int button) {
    return button >= 0 && button < PLAT_PAD_BUTTONS ? pad_names[button] : nullptr;
}

// ---------------------------------------------------------------------------------------
// The legend.

void plat_set_legend(const PlatLegendItem* items, int count) {
    std::vector<PlatLegendItem> next;
    if (items) next.assign(items, items + std::max(count, 0));
    const bool same = next.size() == legend.size() &&
                      std::equal(next.begin(), next.end(), legend.begin(),
                                 [](const auto& a, const auto& b) { return a.action == b.action && a.word == b.word; });
    if (same) return;
    legend = std::move(next);
    plat_screen_changed();
}

std::string plat_legend_text() {
    std::string text;
    for (const PlatLegendItem& item : legend) {
        const PlatAction* action = item.action ? find_action(item.action) : nullptr;
        if (!action || !action->buttons) continue;
        int first = 0;
        while (!(action->buttons & plat_pad_bit(static_cast<PlatPadButton>(first)))) ++first;
        if (!text.empty()) text += "   ";
        for (const char* c = pad_names[first]; *c; ++c) text += static_cast<char>(std::toupper(*c));
        text += std::string(" ") + item.word;
    }
    return text;
}
