// The player's words for every option, key, action and setting. Plain text only: each
// document's writer (tools/make_docs) marks it up, so the words stay free of any one format.
#include "game/usage.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace zorblets {

// clang-format off
constexpr OptionDoc options[] = {
    {"windowed", 0, nullptr, "play in a window instead of full screen (Alt+Enter toggles)",
     "Play in a resizable window instead of full screen, at first the largest whole-number scale of the picture "
     "that fits the desktop. At any size the picture is shown at the largest whole-number scale that fits, centred "
     "on black, and shrunk (nearest pixel, shape kept) in a window smaller than 640 x 480. It wins over a "
     "remembered full screen for this run only."},
    {"headless", 0, nullptr, "run without display or sound device",
     "Run without a display or sound device (SDL's dummy drivers); the game runs the same."},
    {"nosound", 0, nullptr, "play without sound", "Play without a sound device."},
    {"record", 0, "FILE", "play, and record the game into FILE",
     "Play normally and record the game into FILE, written every two seconds of play and at the end, however the "
     "game ends. An earlier FILE is replaced only once the new recording holds something."},
    {"playdemo", 0, "FILE", "replay a recorded game at normal speed (Esc ends it)",
     "Replay a recorded game at normal speed, with sound; Esc ends it."},
    {"timedemo", 0, "FILE", "replay a recorded game as fast as possible and print its figures",
     "Replay a recorded game as fast as possible, then print the frames played, the seconds taken, frames per "
     "second, the final score, wave and lives, and a hash of every page shown; add --headless to run without "
     "display or sound. Figures that cannot be written (a full disk, no standard output) are an error (exit "
     "status 1)."},
    {"data", 0, "DIR", "read the pictures and sounds from DIR (also: ZORBLETS_DATA=DIR)",
     "Read the pictures and sounds from DIR alone (--data . for the working directory). The environment "
     "variable ZORBLETS_DATA names such a folder too; --data wins over it."},
    {"help", 'h', nullptr, "list the options and keys", "List the options and keys, and exit."},
    {"version", 0, nullptr, "show the version", "Print the program's name and version, and exit."},
};

// The rows for one screen must stand together and in the order they are to be read: usage_text
// prints a screen's name only where it differs from the row before, so a row put outside its group
// would print that heading a second time.
constexpr KeyDoc keys[] = {
    {Screen::title_screen,     "1, 2, 3",   "start a game as Trainee, Regular or Pro", "start"},
    {Screen::title_screen,     "Esc",       "quit the program", "quit"},
    {Screen::title_screen,     "F10",       "open and close the options screen (also RB)", nullptr},
    {Screen::playing,      "Z",         "steer left (also the mouse, a joystick or a controller)", "left"},
    {Screen::playing,      "X",         "steer right", "right"},
    {Screen::playing,      "K, M",      "move the cannon up, down", "up, down"},
    {Screen::playing,      "Space",     "fire (also a mouse, joystick or controller button)", "fire"},
    {Screen::playing,      "P",         "pause and resume; losing the window's focus pauses too, until P", "pause"},
    {Screen::playing,      "F10",       "while paused, open and close the options screen (also RB); the game stays paused", nullptr},
    {Screen::playing,      "Esc",       "quit the program, paused or not", nullptr},
    {Screen::demo_wave,      "Space",     "back to the title screen", nullptr},
    {Screen::demo_wave,      "Esc",       "quit the program", nullptr},
    {Screen::game_over_screen, "Space",     "another game", nullptr},
    {Screen::game_over_screen, "C",         "continue from the last completed wave, with the score you had then", "continue"},
    {Screen::game_over_screen, "Esc",       "back to the title screen", nullptr},
    {Screen::options_screen, "Arrows",  "move, and change what is chosen (also the d-pad)", nullptr},
    {Screen::options_screen, "Return",  "choose (also A)", nullptr},
    {Screen::options_screen, "Delete",  "clear a key (also Backspace)", nullptr},
    {Screen::options_screen, "Esc",     "back; close the options screen (also B)", nullptr},
    {Screen::options_screen, "F10",     "close the options screen (also RB)", nullptr},
    {Screen::replaying,    "Esc",       "end the replay", nullptr},
    {Screen::anywhere,  "Alt+Enter", "full screen or window (remembered)", nullptr},
    {Screen::anywhere,  "F11",       "the picture at the largest whole-number scale, or filling the screen with its "
                                     "shape kept (remembered)", nullptr},
    {Screen::anywhere,  "-, =",      "sound volume down, up, in steps of 10% (also Keypad - and Keypad +)", "volume"},
    {Screen::anywhere,  "0",         "sound off, on", "mute"},
    {Screen::anywhere,  "F12",       "screenshot: the page on the screen as a PNG of its 256 colours, named "
                                     "rogue-zorblets-YYYYmmdd-HHMMSS.png, in your Pictures folder; a note on the "
                                     "screen names the file", "screenshot"},
};

// Keys are spelt as the settings file takes them, so the quit row has Escape where the key table
// prints Esc. One button may serve two actions: start stands for both pause and trainee, which
// belong to different screens.
constexpr ActionDoc actions[] = {
    {"left",     "Z",      "dpleft",  "steer left"},
    {"right",    "X",      "dpright", "steer right"},
    {"up",       "K",      "dpup",    "move the cannon up"},
    {"down",     "M",      "dpdown",  "move the cannon down"},
    {"fire",     "Space",  "a",       "fire; another game; end the demo"},
    {"pause",    "P",      "start",   "pause and resume"},
    {"quit",     "Escape", "back",    "quit the program; back to the title screen from the game-over screen"},
    {"trainee",  "1",      "start",   "start a Trainee game"},
    {"regular",  "2",      "b",       "start a Regular game"},
    {"pro",      "3",      "y",       "start a Pro game"},
    {"continue", "C",      "x",       "continue from the last completed wave"},
};

// The last two names are patterns: ACTION stands for a name from the action table, as in key_left
// or button_fire. Each example is a whole line as it would stand in the file, and it need not show
// the default: volume 80 and fullscreen 0 both differ from theirs.
constexpr SettingDoc settings[] = {
    {"volume", "N", "volume 80", "The sound volume, 0 to 100 (default 100); - and = change it."},
    {"muted", "0|1", "muted 0", "1 for sound off, 0 for on (the default); the 0 key switches it."},
    {"scaling", "integer|fill", "scaling integer",
     "The picture at the largest whole-number scale (the default), or filling the screen with its shape kept; "
     "F11 switches."},
    {"fullscreen", "1|0", "fullscreen 0",
     "1 for full screen (the default), 0 for a window; Alt+Enter switches, and --windowed asks for a window for "
     "one run."},
    {"window_size", "W H", "window_size 1000 750",
     "The window's inside when it is a window, at least 640 by 480 and at most 16384; a window too big for the "
     "display it opens on is shrunk to fit, to a whole-number scale of the picture where one fits."},
    {"window_place", "X Y", "window_place 40 60",
     "Where the window's inside was on the desktop; a window whose title bar would be out of reach is moved "
     "wholly onto the screen."},
    {"key_ACTION", "KEY", "key_left Left",
     "A key for an action, named as SDL names keys (Z, Left, Space, Left Ctrl, Keypad 4). The first line for an "
     "action replaces its default keys, later lines add to them (up to four)."},
    {"button_ACTION", "BUTTON", "button_fire leftshoulder",
     "A controller button for an action, named as SDL names them (a, b, x, y, back, start, leftshoulder, "
     "rightshoulder, dpup, dpdown, dpleft, dpright). The first line for an action replaces its default buttons, "
     "later lines add to them."},
};
// In each row the Linux text comes before the Windows text. Both are plain strings, so swapping
// them would still compile. A place that is the same on both systems is written out twice.
constexpr PlaceDoc places[] = {
    {"Settings",
     "settings.txt in ~/.local/share/rogue-zorblets/ (under $XDG_DATA_HOME when that is an absolute path), written "
     "only when you change a setting, every other line kept as it stands",
     "settings.txt in %APPDATA%\\rogue-zorblets\\, written only when you change a setting, every other line kept "
     "as it stands"},
    {"Screenshots (F12)",
     "rogue-zorblets-YYYYmmdd-HHMMSS.png in $XDG_PICTURES_DIR, else the pictures folder ~/.config/user-dirs.dirs "
     "names (as xdg-user-dir PICTURES finds it), else ~/Pictures, else the home folder; never over another file",
     "rogue-zorblets-YYYYmmdd-HHMMSS.png in your Pictures folder; never over another file"},
    {"Recordings", "only where --record FILE says", "only where --record FILE says"},
};
// clang-format on

const OptionDoc* const option_docs = options;
// The length has to be taken here, where the array's type is known; a reader of the header sees
// only a pointer, from which std::size cannot work. Because it is computed, a new row needs no
// count changed by hand.
const std::size_t option_doc_count = std::size(options);
const KeyDoc* const key_docs = keys;
const std::size_t key_doc_count = std::size(keys);
const ActionDoc* const action_docs = actions;
const std::size_t action_doc_count = std::size(actions);
const SettingDoc* const setting_docs = settings;
const std::size_t setting_doc_count = std::size(settings);
const PlaceDoc* const place_docs = places;
const std::size_t place_doc_count = std::size(places);

// The pieces are joined by the compiler with nothing between them, so each must carry its own
// space at the join. The figures are typed in, not taken from the game's constants: the bonus of
// 500 repeats WAVE_BONUS in waves.cpp and has to be changed along with it.
const char* const game_summary =
    "A re-creation of a 1990s full-screen arcade shooter, 640 x 480 pixels in 256 colours at 50 frames a "
    "second. You steer a "
    "twin-barrelled cannon along the ground and fire volleys at waves of Zorblets that let themselves down on "
    "webs, then fly about and drop shots. Your own shots rise, slow, hang and fall back: a falling shot destroys "
    "the cannon it lands on. Zorblets shot on their webs score 50 points, in flight 200; each wave cleared scores "
    "a bonus of 500, and extra lives come at fixed score intervals.";

// Apart from RB and the left stick, the buttons named here repeat the defaults in the action
// table, so a default changed there must be changed in this paragraph too.
const char* const controller_text =
    "A game controller (SDL's game-controller layout) plays every screen: Start starts a Trainee game and pauses, "
    "B and Y start Regular and Pro, A fires, ends the demo and starts another game, X continues, Back quits (back "
    "to the title from the game-over screen), the d-pad and the left stick steer, RB opens the options screen. "
    "While a controller is attached "
    "the buttons for the present screen show at the bottom of the picture.";

// F10 and RB also appear in the key table's rows for the title screen, a paused game and the
// options screen; those rows and this paragraph must agree.
const char* const options_text =
    "F10 opens the options screen on the title screen and while a game is paused, and closes it again; so does "
    "a controller's right shoulder button (RB), and in the browser the Options button. A game stays paused while "
    "it is open. Every setting, and every action's keys and buttons, can be changed there; a key already used by "
    "another action moves to the new one. A click or a tap on a row changes it too.";

const char* const settings_text =
    "Every setting, and every action's keys and buttons, can be changed on the options screen (F10) too.";

// The 19 seconds is part of the text and does not follow a change to the title screen's waiting
// time.
const char* const mouse_text =
    "The mouse steers the cannon (hidden) only while a game is played and the window has the focus; on the title "
    "and game-over screens, while paused and in the demo it is the desktop's. Letters are read by what the "
    "keyboard's layout prints on the key: the key labelled Z steers left on AZERTY too. The title screen plays a "
    "self-playing demo wave after 19 seconds without a key.";

// The --version and --record FILE named here are rows of the option table; renaming either there
// leaves this text behind.
const char* const bug_text =
    "Bugs, questions and ideas are welcome on the project's issue tracker, "
    "https://github.com/roguezorblets/rogue-zorblets/issues. For a bug, please give what you did, what you saw and "
    "what you expected, the output of rogue-zorblets --version, and your system (distribution or Windows version, "
    "desktop, "
    "graphics). A recording made with --record "
    "FILE of a game that shows the fault helps most: attach the file, and the fault can be replayed exactly.";

// The strings are literals, so the pointer stays valid for the whole run and the caller frees
// nothing. With no default label, a compiler that checks switches over enums can warn when a new
// Screen has no case. The names also head the rows in usage_text, whose column holds 14 letters
// and a space, just enough for "Options screen".
const char* screen_name(Screen where) {
    switch (where) {
        case Screen::title_screen:
            return "Title screen";
        case Screen::playing:
            return "Playing";
        case Screen::demo_wave:
            return "Demo";
        case Screen::game_over_screen:
            return "Game over";
        case Screen::options_screen:
            return "Options screen";
        case Screen::replaying:
            return "Replay";
        case Screen::anywhere:
            return "Anywhere";
    }
    // Reached only by a value that is none of the enumerators. It is empty rather than null
    // because usage_text builds a std::string from the result, which a null pointer does not
    // allow.
    return "";
}

// Words filled to width, every line after the first indented by indent; the first line
// starts at column first (already written by the caller).
std::string fill_words(const std::string& words, std::size_t first, std::size_t indent, std::size_t width) {
    std::string out;
    // Counts what already stands on the current line, the caller's part included: with first at 23
    // and a width of 78, the first line has room for 55 more characters.
    std::size_t column = first;
    // Reading word by word treats any run of spaces or line breaks as one gap, so the breaks in
    // the result come from the filling alone. Text without words gives an empty string.
    std::istringstream in(words);
    std::string word;
    // True while the line has no word from here yet, even though column may already be past zero
    // because of first or indent.
    bool line_empty = true;
    while (in >> word) {
        // The 1 is the space before the word. At column 70 with width 78, a word of 7 letters just
        // fits (70 + 1 + 7 = 78) and one of 8 moves down. A word too long for any line is not cut:
        // it stands alone and runs past the width, and the line_empty test keeps a break from
        // being put before it on a line that has no word yet. Adding on the left also avoids width
        // - column, which would wrap round, being unsigned, once column is past width.
        if (!line_empty && column + 1 + word.size() > width) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            line_empty = true;
        }
        if (!line_empty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        line_empty = false;
    }
    // The last line is left without a line break; usage_text adds it.
    return out;
}

// Builds two tables, options and then keys, in the same way: a label padded to a fixed column,
// then the description filled beside it with its later lines indented to that column. The text is
// returned, not printed.
std::string usage_text() {
    std::string text = "Usage: rogue-zorblets [options]\n";
    for (const OptionDoc& o : options) {
        // A letter of 0 counts as false and gives just "--windowed"; with a letter the label
        // becomes "-h, --help".
        std::string left = o.letter ? std::string("-") + o.letter + ", --" + o.name : std::string("--") + o.name;
        if (o.value) left += std::string(" ") + o.value;
        // Pads to 21 characters, or to one more than the label when it is longer, so a space
        // always parts it from the description. The type is spelt out because std::max needs both
        // arguments alike and 21 is an int.
        left.resize(std::max<std::size_t>(left.size() + 1, 21), ' ');
        // 23 is the two leading spaces plus the 21 of the padded label. The first line's start is
        // passed as that fixed number, so a label of more than 20 characters would make the
        // filling count too few columns.
        text += "  " + left + fill_words(o.brief, 23, 23) + "\n";
    }
    text += "Options that take a value also take it as --option=VALUE.\n\nKeys:\n";
    // This starting value is never compared: first is true for the first row, which therefore gets
    // its heading even if its screen is Screen::anywhere.
    Screen last = Screen::anywhere;
    bool first = true;
    for (const KeyDoc& k : keys) {
        // Later rows of the same screen get an empty label, which the padding below turns into
        // blanks so that their keys still line up.
        std::string left = first || k.where != last ? std::string(screen_name(k.where)) : std::string();
        left.resize(std::max<std::size_t>(left.size() + 1, 15), ' ');
        std::string key = k.keys;
        key.resize(std::max<std::size_t>(key.size() + 1, 11), ' ');
        const std::string line = "  " + left + key;  // a long key pushes the words along
        // Normally the line is 2 + 15 + 11 = 28 long, the same as the indent. A key text of 14
        // characters would make it 32, and passing the real length keeps the first line within the
        // width while later lines still start at 28.
        text += line + fill_words(k.does, line.size(), 28) + "\n";
        first = false;
        last = k.where;
    }
    return text;
}

}  // namespace zorblets
