// The options screen: a list of rows, one chosen, each changed where it stands; every change
// is written to the settings at once, as the player's keys are.
#include "engine/platform/frontend/options.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>

#include "engine/platform/core/start.h"
#include "engine/platform/device/bindings.h"
#include "engine/platform/device/device.h"
#include "engine/platform/device/screen.h"
#include "engine/platform/frontend/frontend.h"
#include "engine/platform/input.h"
#include "engine/platform/util/font.h"
#include "engine/platform/util/keys.h"

namespace {

// Turns key presses, taps and controller buttons into moves over one list of rows, and paints that
// list onto a copy of the page. The three input paths share the same helpers, which change
// file-level state (chosen row, column, whether a key is awaited, message) and ask for a repaint;
// plat_options_draw() reads that state and changes none of it. Rows are not stored: a row's number
// gives its kind, counted from the number of bound actions. Opening and closing both pass through
// set_shown(), which also holds back the game.
enum class Row { volume, sound, scaling, full_screen, action, reset, done };
constexpr int SETTING_ROWS = 4;
constexpr int NAME_X = OPTIONS_BOX_X + 16;

bool allowed = false;  // the game's screen lets the options open (the title, the pause)
bool shown = false;
// A row number from 0 to row_count() - 1; kind_of() tells what it stands for.
int selected = 0;
int column = 0;          // on an action's row: its first key, second key, button
bool capturing = false;  // waiting for the key or button to bind
// The line drawn under the rows; empty draws nothing. Moving to another row clears it, so it
// speaks of the row still chosen.
std::string message;
// The buttons down at the last look, by which plat_options_pad() tells a new press from one still
// held.
unsigned pad_held = 0;

// Reads through what key_by_dik() returns without a check, so dik must be a code its table holds.
int usb_of(int dik) { return key_by_dik(dik)->usb; }

// The 2 are the reset and done rows: with 10 actions there are 4 + 10 + 2 = 16 rows, numbered 0 to
// 15.
int row_count() { return SETTING_ROWS + static_cast<int>(plat_bound_actions().size()) + 2; }

// With 10 actions, rows 0 to 3 are settings, 4 to 13 actions, 14 the reset and 15 done. A number
// past the end would also read as done, so callers keep it in range.
Row kind_of(int row) {
    constexpr Row settings[SETTING_ROWS] = {Row::volume, Row::sound, Row::scaling, Row::full_screen};
    const int actions = static_cast<int>(plat_bound_actions().size());
    if (row < SETTING_ROWS) return settings[row];
    if (row < SETTING_ROWS + actions) return Row::action;
    return row == SETTING_ROWS + actions ? Row::reset : Row::done;
}

// Has a meaning just for rows that kind_of() calls an action: a smaller row would wrap round to a
// huge index.
std::size_t action_of(int row) { return static_cast<std::size_t>(row - SETTING_ROWS); }

// The cast through unsigned char is needed: std::toupper is undefined for a negative value, which
// a char outside ASCII can be.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A code without a name gives "", which the drawing turns into a dash.
std::string key_label(int dik) {
    const char* name = plat_key_name(dik);
    return name ? upper(name) : "";
}

// The controller's buttons as players know them.
const char* button_label(int button) {
    // Indexed by the button's number, so the order must follow PlatPadButton. An entry left out
    // would be a null pointer, which a std::string cannot be made from.
    constexpr const char* labels[PLAT_PAD_BUTTONS] = {
        "A",  "B",  "X",  "Y",        "BACK",       "GUIDE",      "START",       "L3",
        "R3", "LB", "RB", "D-PAD UP", "D-PAD DOWN", "D-PAD LEFT", "D-PAD RIGHT",
    };
    return button >= 0 && button < PLAT_PAD_BUTTONS ? labels[button] : "";
}

// With several bits set the lowest-numbered button wins; -1 means none, which button_label() turns
// into "".
int first_button(unsigned buttons) {
    for (int b = 0; b < PLAT_PAD_BUTTONS; ++b)
        if (buttons & plat_pad_bit(static_cast<PlatPadButton>(b))) return b;
    return -1;
}

// One name stands alone, two give "A AND B", three give "A, B AND C".
std::string names_joined(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " AND " : ", ") + upper(names[i]);
    return text;
}

// The common end of a changed value: saved at once, so closing the screen has nothing left to
// save, then painted again.
void changed() {
    plat_settings_save();
    plat_screen_changed();
}

// The early return makes a repeated call harmless: the holds below are switched once for each real
// opening or closing. The row and column go back to the start on opening, while a wait for a key
// is dropped both ways.
void set_shown(bool on) {
    if (on == shown) return;
    shown = on;
    capturing = false;
    message.clear();
    if (on) {
        selected = 0;
        column = 0;
        pad_held = plat_pad_buttons();  // the button that opened it is not a press in it
    }
    // These must hear of the closing as well as the opening, or the game would stay without its
    // input and its calendar would stay held.
    plat_input_options_open(on);
    plat_calendar_hold(on);
    plat_cursor_for_options(on);
    plat_screen_changed();
}

// The player's own keys: never bound to an action. Their job, or null for any other key.
const char* players_own(const BackendKey& key) {
    // Minus, equals and plus go by the printed label when the backend knows it, and by position
    // when it does not. So on a layout that prints '-' elsewhere, that key sets the volume, and
    // the key in the usual minus position is free to bind.
    const int usb = key.usb;
    if (usb == usb_of(DIK_F10)) return "OPENS THE OPTIONS";
    if (usb == usb_of(DIK_F11)) return "CHANGES THE SCALING";
    if (usb == usb_of(DIK_F12)) return "TAKES A SCREENSHOT";
    if (usb == usb_of(DIK_0)) return "MUTES THE SOUND";
    const bool labelled = key.label != BACKEND_NO_LABEL;
    if ((labelled ? key.label == '-' || key.label == '=' || key.label == '+'
                  : usb == usb_of(DIK_MINUS) || usb == usb_of(DIK_EQUALS)) ||
        usb == usb_of(DIK_SUBTRACT) || usb == usb_of(DIK_ADD))
        return "SETS THE VOLUME";
    return nullptr;
}

// Passing false also unmutes, even when the clamp leaves the percentage where it was.
void change_volume(int steps) {
    plat_volume_set(std::clamp(plat_volume_percent() + steps * PLAT_VOLUME_STEP, 0, 100), false);
    changed();
}

void toggle_mute() {
    plat_volume_set(plat_volume_percent(), !plat_volume_muted());
    changed();
}

void toggle_scaling() {
    if (!backend_can_fill()) {
        message = "THE PAGE SCALES THE PICTURE ITSELF";
        plat_screen_changed();
        return;
    }
    // Goes through the same path as the player's own key, so both behave alike. The row shows the
    // new value itself, so the corner note is taken away afterwards.
    PlatPlayerKeys keys;
    keys.toggle_scaling = true;
    plat_player_keys(keys);
    plat_note("");
    plat_screen_changed();
}

void toggle_full_screen() {
    PlatPlayerKeys keys;
    keys.toggle_full_screen = true;
    plat_player_keys(keys);
    plat_screen_changed();
}

// A key column clears its one slot, but the button column clears the action's buttons together.
// Rows that are not actions are left alone, so Delete does nothing there.
void clear_slot() {
    if (kind_of(selected) != Row::action) return;
    const std::size_t action = action_of(selected);
    if (column < 2)
        plat_clear_key(action, column);
    else
        plat_clear_buttons(action);
    message = upper(plat_bound_actions()[action].name) + (column < 2 ? ": KEY CLEARED" : ": BUTTON CLEARED");
    changed();
}

// The chosen row must be an action's. From here the next key or button goes to bind_key() or
// bind_button() instead of moving about the list.
void start_capture() {
    capturing = true;
    message = "PRESS A KEY OR BUTTON FOR " + upper(plat_bound_actions()[action_of(selected)].name) +
              "  (ESC, RB: KEEP; TAP: CLEAR)";
    plat_screen_changed();
}

// The binding has already been made when this runs, being an argument of the call. moved_from
// names the actions that lost the key or button to this one; when it is empty the message just
// says what the action has now.
void tell_bound(const std::string& what, const std::vector<std::string>& moved_from) {
    const std::string action = upper(plat_bound_actions()[action_of(selected)].name);
    message = moved_from.empty() ? what + " NOW " + action
                                 : what + " MOVED FROM " + names_joined(moved_from) + " TO " + action;
    capturing = false;
    changed();
}

// A refusal leaves capturing set, so the player can press another key straight away.
void bind_key(const BackendKey& key) {
    if (const char* job = players_own(key)) {
        message = "THAT KEY " + std::string(job) + ": CHOOSE ANOTHER";
        plat_screen_changed();
        return;
    }
    const int dik = plat_dik_for_key(key.usb, key.label);
    if (dik == 0 || !plat_key_name(dik)) {
        message = "THAT KEY CANNOT BE USED: CHOOSE ANOTHER";
        plat_screen_changed();
        return;
    }
    const std::size_t action = action_of(selected);
    // A key pressed while the button column is chosen goes to the first key slot: the kind of
    // press decides, not the column.
    tell_bound(key_label(dik), plat_bind_key(action, column < 2 ? column : 0, dik));
}

void bind_button(int button) { tell_bound(button_label(button), plat_bind_button(action_of(selected), button)); }

void move(int rows) {
    // Adding the row count keeps the sum from going negative: up from row 0 of 16 gives (0 - 1 +
    // 16) % 16 = 15, the last row. That holds for steps no longer than the list.
    selected = (selected + rows + row_count()) % row_count();
    message.clear();
    plat_screen_changed();
}

// Left and right: a setting's value, or an action's column.
void sideways(int step) {
    // Volume and columns heed the direction. The two-way settings flip whichever way is pressed.
    switch (kind_of(selected)) {
        case Row::volume:
            change_volume(step);
            break;
        case Row::sound:
            toggle_mute();
            break;
        case Row::scaling:
            toggle_scaling();
            break;
        case Row::full_screen:
            toggle_full_screen();
            break;
        case Row::action:
            // Stops at the outer columns, where the list of rows wraps round.
            column = std::clamp(column + step, 0, 2);
            plat_screen_changed();
            break;
        default:
            break;
    }
}

// Return on the volume row does nothing, as it carries no direction; the other settings flip as
// sideways() would flip them.
void choose() {
    switch (kind_of(selected)) {
        case Row::volume:
            break;
        case Row::action:
            start_capture();
            break;
        case Row::reset:
            plat_bindings_reset();
            message = "EVERY KEY AND BUTTON IS THE GAME'S OWN AGAIN";
            changed();
            break;
        case Row::done:
            set_shown(false);
            break;
        default:
            sideways(1);
            break;
    }
}

// One key that went down while the screen is open; false gives it back to the player's keys.
bool key_in_screen(const BackendKey& key) {
    const int usb = key.usb;
    if (capturing) {
        // Swallowing repeats keeps the Return that began the wait, if still held, from binding
        // itself.
        if (key.repeat || (key.mods & (BACKEND_MOD_ALT | BACKEND_MOD_CTRL | BACKEND_MOD_GUI))) return true;
        // Tested before bind_key(), so Escape backs out of the wait and cannot be bound here.
        if (usb == usb_of(DIK_ESCAPE)) {
            capturing = false;
            message.clear();
            plat_screen_changed();
        } else {
            bind_key(key);
        }
        return true;
    }
    if (usb == usb_of(DIK_UP) || usb == usb_of(DIK_NUMPAD8)) {
        move(-1);
    } else if (usb == usb_of(DIK_DOWN) || usb == usb_of(DIK_NUMPAD2)) {
        move(1);
    } else if (usb == usb_of(DIK_LEFT) || usb == usb_of(DIK_NUMPAD4)) {
        sideways(-1);
    } else if (usb == usb_of(DIK_RIGHT) || usb == usb_of(DIK_NUMPAD6)) {
        // Placed after the arrows, which may repeat, and before the rest, which may not: an F10
        // held down after opening the screen would otherwise close it again.
        sideways(1);
    } else if (key.repeat) {
        return true;
    } else if ((usb == usb_of(DIK_RETURN) || usb == usb_of(DIK_NUMPADENTER) || usb == usb_of(DIK_SPACE)) &&
               !(key.mods & BACKEND_MOD_ALT)) {
        choose();
    } else if (usb == usb_of(DIK_ESCAPE) || usb == usb_of(DIK_F10)) {
        set_shown(false);
    } else if (usb == usb_of(DIK_BACK) || usb == usb_of(DIK_DELETE)) {
        // Asked last, since F10 is one of the player's own keys too and has already closed the
        // screen above. Alt+Enter also ends here, because choose() is barred to it.
        clear_slot();
    } else if (players_own(key) || (key.mods & BACKEND_MOD_ALT)) {
        return false;  // the volume, scaling, screenshot and full-screen keys work here too
    }
    return true;
}

// The screen's text, drawn glyph by glyph into the composed copy.
void text_at(UCHAR* pixels, int width, int height, int x, int y, UCHAR colour, const std::string& text) {
    // The picture has one byte a pixel and no gap between lines. Whatever falls outside it is
    // clipped, and the text stops once it starts past the right edge.
    for (const char* c = text.c_str(); *c && x < width; ++c) {
        const plat_font::Glyph& g = plat_font::glyph(static_cast<unsigned char>(*c));
        for (int row = 0; row < plat_font::CELL_HEIGHT; ++row) {
            if (y + row < 0 || y + row >= height) continue;
            UCHAR* line = pixels + static_cast<std::size_t>(y + row) * width;
            // Bit 0 is the leftmost pixel, and b &= b - 1 drops the lowest set bit: a row of
            // binary 1010 paints columns 1 and 3, then ends.
            for (unsigned b = g.rows[row]; b; b &= b - 1) {
                const int tx = x + std::countr_zero(b);
                if (tx >= 0 && tx < width) line[tx] = colour;
            }
        }
        x += g.advance;
    }
}

void fill(UCHAR* pixels, int width, int height, int x, int y, int w, int h, UCHAR colour) {
    // Both ends are clamped before the subtraction, so a box partly or wholly outside paints what
    // is inside. The width must not be negative, or the length would wrap to a huge one.
    const int x0 = std::clamp(x, 0, width), x1 = std::clamp(x + w, 0, width);
    for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
        std::memset(pixels + static_cast<std::size_t>(row) * width + x0, colour, static_cast<std::size_t>(x1 - x0));
}

// The smallest sum of squared differences wins, and the lower index on a tie. The screen has no
// colours of its own, so it must take what the page's palette offers.
UCHAR nearest(const PALETTEENTRY* palette, int r, int g, int b) {
    int best = 0;
    long best_distance = LONG_MAX;
    for (int i = 0; i < 256; ++i) {
        const long dr = palette[i].peRed - r, dg = palette[i].peGreen - g, db = palette[i].peBlue - b;
        const long d = dr * dr + dg * dg + db * db;
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return static_cast<UCHAR>(best);
}

std::string setting_value(Row row) {
    switch (row) {
        case Row::volume:
            return "< " + std::to_string(plat_volume_percent()) + "% >";
        case Row::sound:
            return plat_volume_muted() ? "MUTED" : "ON";
        case Row::scaling:
            if (!backend_can_fill()) return "AS THE PAGE SETS IT";
            return plat_fill_screen() ? "FILLS THE SCREEN" : "WHOLE-NUMBER";
        case Row::full_screen: {
            BackendWindowPlace place;
            bool full = false;
            if (!backend_window_state(&place, &full)) return "THE PAGE'S BUTTON";  // the browser's own
            return full ? "ON" : "OFF";
        }
        default:
            return "";
    }
}

std::string row_name(int row) {
    switch (kind_of(row)) {
        case Row::volume:
            return "VOLUME";
        case Row::sound:
            return "SOUND";
        case Row::scaling:
            return "SCALING";
        case Row::full_screen:
            return "FULL SCREEN";
        case Row::action:
            return upper(plat_bound_actions()[action_of(row)].name);
        case Row::reset:
            return "RESET EVERY KEY AND BUTTON";
        case Row::done:
            return "DONE";
    }
    return "";
}

}  // namespace

bool plat_options_open() { return shown; }

// Withdrawing leave closes an open screen, so it cannot stay up once the game has moved on.
void plat_options_allow(bool allow) {
    allowed = allow;
    if (!allow) set_shown(false);
}

// Closes when open; when closed without leave it asks for false again, which set_shown() ignores.
void plat_options_toggle() { set_shown(!shown && allowed); }

std::vector<BackendKey> plat_options_keys(const std::vector<BackendKey>& keys) {
    std::vector<BackendKey> rest;
    // The state is looked at afresh for each key, so keys after an F10 in the same batch already
    // go to the screen, and keys after an Escape that closes it go back to the game.
    for (const BackendKey& key : keys) {
        if (!shown) {
            const bool opens = key.usb == usb_of(DIK_F10) && !key.repeat &&
                               !(key.mods & (BACKEND_MOD_ALT | BACKEND_MOD_CTRL | BACKEND_MOD_GUI));
            // A plain F10 is taken even where the options may not open: it is neither acted on nor
            // passed to the game.
            if (opens && allowed) {
                set_shown(true);
            } else if (!opens) {
                rest.push_back(key);
            }
            continue;
        }
        if (!key_in_screen(key)) rest.push_back(key);
    }
    return rest;
}

void plat_options_points(const std::vector<BackendPoint>& points) {
    for (const BackendPoint& p : points) {
        // Once a tap has closed the screen, the taps left in the batch are dropped.
        if (!shown) return;
        if (p.x < OPTIONS_BOX_X || p.x >= OPTIONS_BOX_X + OPTIONS_BOX_W || p.y < OPTIONS_BOX_Y ||
            p.y >= OPTIONS_BOX_Y + OPTIONS_BOX_H) {
            set_shown(false);
            continue;
        }
        // The test for the top is needed because division rounds toward zero: y = 50 would give
        // (50 - 60) / 18 = 0 and choose the first row from the heading.
        const int row = p.y >= OPTIONS_ROW_TOP ? (p.y - OPTIONS_ROW_TOP) / OPTIONS_ROW_H : -1;
        if (row < 0 || row >= row_count()) continue;
        // Must be taken before selected is overwritten, or each tap would look like a second one.
        const bool again = row == selected;
        selected = row;
        message.clear();
        switch (kind_of(row)) {
            case Row::volume:
                // The box spans 40 to 599, so taps left of 320 turn the volume down and the others
                // turn it up.
                change_volume(p.x < OPTIONS_BOX_X + OPTIONS_BOX_W / 2 ? -1 : 1);
                break;
            case Row::action: {
                // A tap at x = 400 falls between 330 and 460 and means the second key. Taps on the
                // action's name count as the first key.
                const int tapped = p.x < OPTIONS_COLUMN_X[1] ? 0 : p.x < OPTIONS_COLUMN_X[2] ? 1 : 2;
                // A second tap on the slot waiting for its key clears it: a touch screen has no Delete.
                if (capturing && again && tapped == column) {
                    capturing = false;
                    clear_slot();
                } else {
                    column = tapped;
                    start_capture();
                }
                break;
            }
            default:
                choose();
                break;
        }
        plat_screen_changed();
    }
}

void plat_options_pad() {
    const unsigned held = plat_pad_buttons();
    const unsigned down = held & ~pad_held;
    // Stored before any return, so buttons pressed while the screen is closed do not look new
    // later.
    pad_held = held;
    if (down == 0) return;
    const auto pressed = [&](PlatPadButton b) { return (down & plat_pad_bit(b)) != 0; };
    if (!shown) {
        if (pressed(PLAT_PAD_RIGHTSHOULDER) && allowed) set_shown(true);
        return;
    }
    if (capturing) {
        const int button = first_button(down);
        // The right shoulder backs out of the wait as Escape does, so it cannot be bound from
        // here.
        if (button == PLAT_PAD_RIGHTSHOULDER) {
            capturing = false;
            message.clear();
            plat_screen_changed();
        } else {
            bind_button(button);
        }
        return;
    }
    if (pressed(PLAT_PAD_DPUP)) move(-1);
    if (pressed(PLAT_PAD_DPDOWN)) move(1);
    if (pressed(PLAT_PAD_DPLEFT)) sideways(-1);
    if (pressed(PLAT_PAD_DPRIGHT)) sideways(1);
    if (pressed(PLAT_PAD_A)) choose();
    if (pressed(PLAT_PAD_X)) clear_slot();
    if (pressed(PLAT_PAD_B) || pressed(PLAT_PAD_RIGHTSHOULDER)) set_shown(false);
}

const char* plat_options_hint(bool controller) {
    if (!allowed || shown) return "";
    return controller ? "RB OPTIONS" : "F10 OPTIONS";
}

void plat_options_draw(UCHAR* pixels, int width, int height, const PALETTEENTRY* palette) {
    if (!shown) return;
    // Looked up at each drawing, as the palette belongs to the page being shown.
    const UCHAR dark = nearest(palette, 0, 0, 0), light = nearest(palette, 255, 255, 255);
    const UCHAR band = nearest(palette, 40, 40, 110), pick = nearest(palette, 255, 230, 60);
    const UCHAR dim = nearest(palette, 150, 150, 150), edge = nearest(palette, 120, 120, 200);
    fill(pixels, width, height, OPTIONS_BOX_X - 2, OPTIONS_BOX_Y - 2, OPTIONS_BOX_W + 4, OPTIONS_BOX_H + 4, edge);
    fill(pixels, width, height, OPTIONS_BOX_X, OPTIONS_BOX_Y, OPTIONS_BOX_W, OPTIONS_BOX_H, dark);
    text_at(pixels, width, height, NAME_X, OPTIONS_BOX_Y + 10, light, "OPTIONS");
    text_at(pixels, width, height, OPTIONS_COLUMN_X[0], OPTIONS_BOX_Y + 30, dim, "KEY");
    text_at(pixels, width, height, OPTIONS_COLUMN_X[1], OPTIONS_BOX_Y + 30, dim, "SECOND KEY");
    text_at(pixels, width, height, OPTIONS_COLUMN_X[2], OPTIONS_BOX_Y + 30, dim, "BUTTON");
    const auto& actions = plat_bound_actions();
    for (int row = 0; row < row_count(); ++row) {
        const int y = OPTIONS_ROW_TOP + row * OPTIONS_ROW_H;
        const bool chosen = row == selected;
        if (chosen) fill(pixels, width, height, OPTIONS_BOX_X + 4, y, OPTIONS_BOX_W - 8, OPTIONS_ROW_H, band);
        text_at(pixels, width, height, NAME_X, y + 2, chosen ? pick : light, row_name(row));
        if (kind_of(row) != Row::action) {
            text_at(pixels, width, height, OPTIONS_COLUMN_X[0], y + 2, chosen ? pick : light,
                    setting_value(kind_of(row)));
            continue;
        }
        const PlatAction& a = actions[action_of(row)];
        const int button = first_button(a.buttons);
        const std::string cells[3] = {key_label(a.keys[0]), key_label(a.keys[1]), button_label(button)};
        for (int c = 0; c < 3; ++c) {
            const bool here = chosen && c == column;
            if (here) {
                // Columns stand 130 apart and the mark is 126 wide: the first spans 196 to 321,
                // the next starts at 326, leaving a gap.
                fill(pixels, width, height, OPTIONS_COLUMN_X[c] - 4, y, 126, OPTIONS_ROW_H, capturing ? pick : edge);
            }
            const std::string cell = here && capturing ? "?" : cells[c].empty() ? "-" : cells[c];
            text_at(pixels, width, height, OPTIONS_COLUMN_X[c], y + 2,
                    here               ? dark
                    : cells[c].empty() ? dim
                                       : light,
                    cell);
        }
    }
    int y = OPTIONS_ROW_TOP + row_count() * OPTIONS_ROW_H + 8;
    text_at(pixels, width, height, NAME_X, y, pick, message);
    y += 20;
    const std::string damaged = plat_settings_damaged_note();
    if (!damaged.empty()) text_at(pixels, width, height, NAME_X, y, dim, damaged);
    // Moves down whether or not the damaged note was drawn, so the help lines keep their place.
    y += 20;
    text_at(pixels, width, height, NAME_X, y, dim, "ARROWS MOVE AND CHANGE   RETURN SETS   DELETE CLEARS   ESC CLOSES");
    text_at(pixels, width, height, NAME_X, y + 18, dim, "OR CLICK OR TAP A ROW: A VALUE'S HALF, A KEY'S CELL");
    if (plat_controller_attached())
        text_at(pixels, width, height, NAME_X, y + 36, dim, "D-PAD MOVES   A SETS   X CLEARS   B CLOSES");
}
