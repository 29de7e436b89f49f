// The words for the player: every option, key, action and setting, written once. --help prints
// from these tables and tools/make_docs writes the man page's sections, the players' READMEs, the
// README's tables and the web page's legend from them, so no document can say otherwise.
#pragma once

#include <cstddef>
#include <string>

namespace zorblets {

struct OptionDoc {
    const char* name;   // without the dashes
    char letter;        // its one-letter form, or 0
    const char* value;  // the value's name, or null for a switch
    const char* brief;  // one line, for --help
    const char* full;   // every detail, for the man page and the README
};

// Where a key does what it does.
enum class Screen { title_screen, playing, demo_wave, game_over_screen, options_screen, replaying, anywhere };

struct KeyDoc {
    Screen where;
    const char* keys;  // as printed on the keys, several joined by ", "
    const char* does;
    const char* legend;  // a word or two for the web page's legend, or null to leave it out there
};

// An action the settings can bind (key_NAME, button_NAME), with its default key and button as
// the settings file names them.
struct ActionDoc {
    const char* name;
    const char* key;
    const char* button;
    const char* does;
};

struct SettingDoc {
    const char* name;
    const char* value;  // what follows the name on the line
    const char* example;
    const char* does;
};

// Where the game writes the player's files, on Linux (and the like) and on Windows.
struct PlaceDoc {
    const char* what;
    const char* linux_place;
    const char* windows_place;
};

extern const OptionDoc* const option_docs;
extern const std::size_t option_doc_count;
extern const KeyDoc* const key_docs;
extern const std::size_t key_doc_count;
extern const ActionDoc* const action_docs;
extern const std::size_t action_doc_count;
extern const SettingDoc* const setting_docs;
extern const std::size_t setting_doc_count;
extern const PlaceDoc* const place_docs;
extern const std::size_t place_doc_count;

// Words a few documents share.
extern const char* const game_summary;     // what the game is, a paragraph
extern const char* const options_text;     // the options screen, a paragraph
extern const char* const settings_text;    // the settings and the options screen, a sentence
extern const char* const controller_text;  // the game controller's buttons, a paragraph
extern const char* const mouse_text;       // the mouse and the focus, a paragraph
extern const char* const bug_text;         // where and how to report a bug, a paragraph

// The screen's name as the documents head it ("Title screen").
const char* screen_name(Screen where);

// Words filled to width columns, every line after the first indented by indent; the first
// line starts at column first (already written by the caller).
std::string fill_words(const std::string& words, std::size_t first, std::size_t indent, std::size_t width = 78);

// What --help prints.
std::string usage_text();

}  // namespace zorblets
