// The game's actions as the player has bound them: the keys and controller buttons that
// press each, read from the settings file, and the controller legend of the present screen.
#include "engine/platform/device/bindings.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "engine/platform/backend/backend.h"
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

// Case is ignored, but both names must end together: "Start" matches "start", while "dp" does not
// match "dpup".
bool same_name(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

// These three lists and set_by_player run in parallel: index i is the same action in each. bound
// and saved begin as copies of registered, and that is why they can be compared index by index
// without looking up names.
std::vector<PlatAction> registered;  // as the game gave them
std::vector<PlatAction> bound;       // as the player has them
std::vector<PlatAction> saved;       // as the settings file has them
// Whether the player's first key line (bit 0) or button line (bit 1) for the action has
// replaced what the game gave it.
std::vector<unsigned> set_by_player;
std::vector<std::pair<std::string, std::string>> player_lines;  // the settings' lines, kept for a later registration

std::vector<PlatLegendItem> legend;

// Whether every action answers to its game key alone: then keys alone leave the snapshot as
// read, and only a controller's buttons can change it.
bool keys_as_read = true;

// Slot order counts: the same two keys in swapped slots are a difference.
bool same_keys(const PlatAction& a, const PlatAction& b) {
    return std::equal(std::begin(a.keys), std::end(a.keys), b.keys);
}

// True only if each action has its game key in the first slot and zeros after it. An action with
// an added or cleared key turns the shortcut in plat_bindings_apply off. An empty list gives true.
void note_keys_as_read() {
    keys_as_read = std::all_of(bound.begin(), bound.end(), [](const PlatAction& a) {
        return a.keys[0] == a.game_key &&
               std::all_of(std::begin(a.keys) + 1, std::end(a.keys), [](int k) { return k == 0; });
    });
}

// Every change of the bindings ends here: the faces that show or press keys are told.
void changed() {
    note_keys_as_read();
    backend_show_bindings(plat_bindings_page_text().c_str());
}

// The pointer leads into bound, so it holds only until bound is assigned anew. Callers also
// subtract bound.data() from it to get the action's index.
PlatAction* find_action(const std::string& name) {
    for (PlatAction& a : bound)
        if (name == a.name) return &a;
    return nullptr;
}

// The keys after the cleared one move up: 0 stays after the last.
void remove_key_at(PlatAction& action, int slot) {
    // Copying to lower slots is sound with std::copy although the ranges overlap. Keys 30, 31 with
    // slot 0 removed become 31, 0.
    std::copy(std::begin(action.keys) + slot + 1, std::end(action.keys), std::begin(action.keys) + slot);
    action.keys[PLAT_BINDINGS_MAX - 1] = 0;
}

// Relies on the keys standing without gaps: the first 0 ends the search, so a duplicate beyond a
// gap would be missed. A key already there counts as success and is not added twice.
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
    // A negative count registers no actions.
    registered.assign(actions, actions + std::max(count, 0));
    // Settings read before the game registered its actions take effect here, by replaying the kept
    // lines.
    plat_bindings_use(player_lines);
}

void plat_bindings_use(const std::vector<std::pair<std::string, std::string>>& lines) {
    // The argument may be player_lines itself, when called from plat_set_actions; assigning a
    // vector to itself leaves it as it was.
    player_lines = lines;
    bound = registered;
    // Must be sized before the lines are replayed, since plat_bindings_setting indexes it by
    // action.
    set_by_player.assign(bound.size(), 0);
    for (const auto& [name, value] : player_lines) plat_bindings_setting(name, value);
    // Taken after the replay, so that plat_bindings_changed_lines reports nothing until the player
    // changes something.
    saved = bound;
    changed();
}

// Rewrites the keyboard snapshot so that the game, which looks at its own keys, sees the player's
// bindings. Keys that are not the game key of some action stay as read.
void plat_bindings_apply(UCHAR* keys, unsigned pad_buttons) {
    if (bound.empty() || (keys_as_read && pad_buttons == 0)) return;
    // Results are gathered here first, because one action's game key may be another's bound key.
    // Say game keys 30 and 31 are swapped and the player holds 31: held[30] is set, then keys[30]
    // becomes 0x80 and keys[31] becomes 0. Writing straight into keys would let the first action
    // disturb the second.
    UCHAR held[256] = {};
    for (const PlatAction& a : bound) {
        bool on = (a.buttons & pad_buttons) != 0;
        for (int k : a.keys)
            if (k > 0 && k < 256 && (keys[k] & 0x80)) on = true;
        if (on && a.game_key > 0 && a.game_key < 256) held[a.game_key] = 0x80;
    }
    // Unpressed actions are written too, which releases a game key that the player holds but has
    // bound elsewhere.
    for (const PlatAction& a : bound)
        if (a.game_key > 0 && a.game_key < 256) keys[a.game_key] = held[a.game_key];
}

// Takes one settings line, such as key_ or button_ followed by an action's name. False means it
// was not applied: another kind of setting, an unknown action or value, or no free key slot.
bool plat_bindings_setting(const std::string& name, const std::string& value) {
    const bool is_key = name.rfind("key_", 0) == 0;
    const bool is_button = name.rfind("button_", 0) == 0;
    if (!is_key && !is_button) return false;
    PlatAction* action = find_action(name.substr(is_key ? 4 : 7));
    if (!action) return false;
    const bool none = same_name(value, PLAT_BINDING_NONE);
    const int dik = is_key ? plat_key_for_name(value) : 0;
    const int button = is_button ? plat_pad_button_for_name(value) : -1;
    // Checked before anything is cleared, so a misspelt value does not cost the action the game's
    // own binding.
    if (dik == 0 && button < 0 && !none) return false;
    const std::size_t index = static_cast<std::size_t>(action - bound.data());
    const unsigned kind = is_key ? 1 : 2;
    // Only the first line of a kind clears; later ones add. If the game gave key 30 and the lines
    // name 31 and then 32, the action ends with 31 and 32.
    if (!(set_by_player[index] & kind)) {
        // The player's first key (or button) for the action replaces the game's keys (or buttons).
        if (is_key) std::fill(std::begin(action->keys), std::end(action->keys), 0);
        if (is_button) action->buttons = 0;
        set_by_player[index] |= kind;
    }
    if (none) {
        note_keys_as_read();
        return true;
    }
    if (is_button) {
        action->buttons |= plat_pad_bit(static_cast<PlatPadButton>(button));
        return true;
    }
    const bool added = add_key(*action, dik);
    note_keys_as_read();
    return added;
}

namespace {

// An action's binding lines as the file would hold them: none when it has the game's own.
void lines_of(const PlatAction& a, const PlatAction& game, bool keys, std::string* text) {
    const std::string prefix = (keys ? "key_" : "button_") + std::string(a.name) + " ";
    // Bindings equal to the game's need no line, as registration supplies them again.
    if (keys ? same_keys(a, game) : a.buttons == game.buttons) return;
    const std::size_t before = text->size();
    if (keys) {
        for (int k : a.keys)
            if (const char* key = plat_key_name(k)) *text += prefix + key + "\n";
    } else {
        for (int b = 0; b < PLAT_PAD_BUTTONS; ++b)
            if (a.buttons & plat_pad_bit(static_cast<PlatPadButton>(b))) *text += prefix + pad_names[b] + "\n";
    }
    // Without this line an emptied binding would look untouched in the file, and the game's own
    // would return at the next reading.
    if (text->size() == before) *text += prefix + PLAT_BINDING_NONE + "\n";
}

}  // namespace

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

// Comparison with saved picks what is reported, comparison with registered decides what is
// written. A name added to names without a line in the text is back to the game's own binding, so
// its old lines have no replacement. names is appended to, not cleared, and must not be null.
std::string plat_bindings_changed_lines(std::vector<std::string>* names) {
    std::string text;
    for (std::size_t i = 0; i < bound.size() && i < saved.size(); ++i) {
        const PlatAction& a = bound[i];
        if (!same_keys(a, saved[i])) {
            names->push_back(std::string("key_") + a.name);
            lines_of(a, registered[i], true, &text);
        }
        if (a.buttons != saved[i].buttons) {
            names->push_back(std::string("button_") + a.name);
            lines_of(a, registered[i], false, &text);
        }
    }
    return text;
}

// Makes the present bindings the new base for plat_bindings_changed_lines; until it is called, the
// same changes are reported again.
void plat_bindings_saved() { saved = bound; }

const std::vector<PlatAction>& plat_bound_actions() { return bound; }

// Puts the key in the slot and takes it from wherever else it was, so that it presses one action
// only. Returns the names of the other actions that lost it; the list is also empty when an
// argument is out of range and nothing was done.
std::vector<std::string> plat_bind_key(std::size_t action, int slot, int dik) {
    std::vector<std::string> moved_from;
    if (action >= bound.size() || slot < 0 || slot >= PLAT_BINDINGS_MAX || dik <= 0 || dik > 255) return moved_from;
    for (std::size_t i = 0; i < bound.size(); ++i) {
        PlatAction& other = bound[i];
        // Runs from the last slot down, so the keys that move up on a removal have already been
        // looked at.
        for (int k = PLAT_BINDINGS_MAX - 1; k >= 0; --k)
            if (other.keys[k] == dik && !(i == action && k == slot)) {
                remove_key_at(other, k);
                if (i != action) moved_from.push_back(other.name);
                // The target moved up with its neighbours. With keys 30, 31 and key 30 bound to
                // slot 1, removing slot 0 leaves 31 in slot 0, which 30 then replaces as asked.
                if (i == action && k < slot) --slot;
            }
    }
    PlatAction& a = bound[action];
    int count = 0;
    while (count < PLAT_BINDINGS_MAX && a.keys[count] != 0) ++count;
    a.keys[std::min(slot, count)] = dik;  // a slot past the keys takes the next free one
    changed();
    return moved_from;
}

// Unlike a key, the button replaces all the buttons the action had. Other actions lose it and are
// returned by name.
std::vector<std::string> plat_bind_button(std::size_t action, int button) {
    std::vector<std::string> moved_from;
    if (action >= bound.size() || button < 0 || button >= PLAT_PAD_BUTTONS) return moved_from;
    const unsigned bit = plat_pad_bit(static_cast<PlatPadButton>(button));
    for (std::size_t i = 0; i < bound.size(); ++i)
        if (i != action && (bound[i].buttons & bit)) {
            bound[i].buttons &= ~bit;
            moved_from.push_back(bound[i].name);
        }
    bound[action].buttons = bit;
    changed();
    return moved_from;
}

void plat_clear_key(std::size_t action, int slot) {
    if (action >= bound.size() || slot < 0 || slot >= PLAT_BINDINGS_MAX) return;
    remove_key_at(bound[action], slot);
    changed();
}

void plat_clear_buttons(std::size_t action) {
    if (action >= bound.size()) return;
    bound[action].buttons = 0;
    changed();
}

// saved is left alone, so the return to the game's bindings still counts as a change to be
// written.
void plat_bindings_reset() {
    bound = registered;
    changed();
}

// One line per action: its name, then the browser's names of its keys. An action without such keys
// still gets its line, with the name alone.
std::string plat_bindings_page_text() {
    std::string text;
    for (const PlatAction& a : bound) {
        text += a.name;
        for (int k : a.keys) {
            const KeyRow* key = k > 0 ? key_by_dik(k) : nullptr;
            if (key && key->browser) text += std::string(" ") + key->browser;
        }
        text += "\n";
    }
    return text;
}

bool plat_same_binding_value(const std::string& a, const char* b) { return same_name(a, b); }

// The keys by SDL's names, from the one key table.
int plat_key_for_name(const std::string& name) {
    for (const KeyRow& k : key_table)
        if (k.name && same_name(name, k.name)) return k.dik;
    return 0;
}

// Failure is -1 because 0 is a valid button, unlike in plat_key_for_name, where 0 means no key.
int plat_pad_button_for_name(const std::string& name) {
    for (int b = 0; b < PLAT_PAD_BUTTONS; ++b)
        if (same_name(name, pad_names[b])) return b;
    return -1;
}

// Null for an empty slot as well as for a key without a name, which lets the writers above loop
// over all slots and skip both.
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
    // An unchanged legend returns early, so setting the same one repeatedly does not keep
    // reporting a changed screen.
    const bool same = next.size() == legend.size() &&
                      std::equal(next.begin(), next.end(), legend.begin(),
                                 [](const auto& a, const auto& b) { return a.action == b.action && a.word == b.word; });
    if (same) return;
    legend = std::move(next);
    plat_screen_changed();
}

// Buttons are looked up in bound at each call, so the text follows a rebinding. Items whose action
// is unknown or has no button are left out.
std::string plat_legend_text() {
    std::string text;
    for (const PlatLegendItem& item : legend) {
        const PlatAction* action = item.action ? find_action(item.action) : nullptr;
        if (!action || !action->buttons) continue;
        // The lowest-numbered button stands for the action: with both a and x bound and the word
        // "Jump", the text is "A Jump". The search needs a set bit to stop, which is why actions
        // without buttons are skipped first.
        int first = 0;
        while (!(action->buttons & plat_pad_bit(static_cast<PlatPadButton>(first)))) ++first;
        if (!text.empty()) text += "   ";
        for (const char* c = pad_names[first]; *c; ++c) text += static_cast<char>(std::toupper(*c));
        text += std::string(" ") + item.word;
    }
    return text;
}
