// Writes the player's documents from the words in game/usage.h, so that the man page, the
// players' READMEs, the README's tables and the web page's legend all say what --help says.
//
//   make_docs TEMPLATE OUTPUT   a copy of TEMPLATE with each line "@@NAME@@" replaced by that
//                               block, marked up as OUTPUT's kind wants (.6 man page, .txt or
//                               other plain text)
//   make_docs --check FILE...   exit 1, saying where, if a block between "make_docs: NAME" and
//                               "make_docs: end" marker lines (.md, .html) is not what it should be
//   make_docs --write FILE...   rewrite those blocks in place
//   make_docs --changelog NEWS.md OUTPUT   the Debian changelog of the releases NEWS.md lists
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/usage.h"

using namespace zorblets;

namespace {

// The form a block is marked up in. kind_of picks it from a file's name and block hands the
// request to that form's maker, which builds the text from the tables of game/usage.h. Block names
// are in capitals for man and text, in small letters for markdown and html. A name the chosen form
// does not have gives an empty string, which both from_template and check_file report as an error.
enum class Kind { man, text, markdown, html };

bool ends_with(const std::string& s, const std::string& end) {
    // The sizes are compared first because the subtraction is unsigned: with a shorter s it would
    // wrap round and compare would throw.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

Kind kind_of(const std::string& path) {
    // A template's own ending counts too, so that "x.6" and "x.6.in" get the same markup. An
    // ending not listed here falls through to plain text.
    if (ends_with(path, ".6") || ends_with(path, ".6.in")) return Kind::man;
    if (ends_with(path, ".md")) return Kind::markdown;
    if (ends_with(path, ".html") || ends_with(path, ".xml.in")) return Kind::html;
    return Kind::text;
}

std::vector<std::string> split_keys(const std::string& keys) {
    // The separator is a comma with a space, so a key that is itself a lone comma stays whole. The
    // result has at least one entry: an empty string gives one empty key.
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at; (at = keys.find(", ", start)) != std::string::npos; start = at + 2)
        out.push_back(keys.substr(start, at - start));
    out.push_back(keys.substr(start));
    return out;
}

// ---- roff

// Plain words as roff text: hyphens as minus signs (so they copy as typed), backslashes
// escaped, and a line start that roff would read as a request kept as text.
std::string roff(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '-') {
            out += "\\-";
        } else if (c == '\\') {
            out += "\\e";
        } else {
            out += c;
        }
    }
    // Done after the escaping, or the backslash of this zero-width mark would itself be escaped.
    // Only the start of the string is guarded, so the words passed in must not hold a line break
    // followed by a dot or quote.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

// A table's words as a sentence of the page's running text.
std::string sentence(std::string s) {
    // Only a plain ASCII small letter is raised; a start such as a digit stays. The full stop is
    // added without a look at the end, so the table's words should come without one: "fire a shot"
    // becomes "Fire a shot."
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s + ".";
}

// A bold run of keys, "1, 2, 3" as .BR 1 ", " 2 ", " 3.
std::string roff_keys(const std::string& keys) {
    const std::vector<std::string> parts = split_keys(keys);
    // A single key needs no alternation of fonts, so it takes the simple bold request.
    if (parts.size() == 1) return std::string(".B ").append(roff(keys)).append("\n");
    std::string out = ".BR";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // .BR sets its arguments in bold and roman by turns and joins them without spaces. The
        // quoted comma and space is therefore one argument, which falls on the roman turn and
        // leaves the keys bold.
        if (i) out += " \", \"";
        out.append(" ").append(roff(parts[i]));
    }
    return out + "\n";
}

std::string man_block(const std::string& name) {
    std::string out;
    if (name == "OPTIONS") {
        for (std::size_t i = 0; i < option_doc_count; ++i) {
            const OptionDoc& o = option_docs[i];
            out += ".TP\n";
            // The letter is tested before the value, so an option with a letter is shown without
            // its value. One that has both would need a form of its own here.
            if (o.letter) {
                out += std::string(".BR \\-") + o.letter + " \", \" " + roff(std::string("--") + o.name) + "\n";
            } else if (o.value) {
                // The space sits inside the quotes because .BI joins its arguments: --name N comes
                // out with the name bold and " N" in italics.
                out += ".BI " + roff(std::string("--") + o.name) + " \" " + o.value + "\"\n";
            } else {
                out += ".B " + roff(std::string("--") + o.name) + "\n";
            }
            out += roff(o.full) + "\n";
        }
    } else if (name == "KEYS") {
        for (std::size_t i = 0; i < key_doc_count; ++i) {
            const KeyDoc& k = key_docs[i];
            // A heading is written when the screen differs from the row before, so the rows of one
            // screen must stand together in the table, or its heading appears twice.
            if (i == 0 || key_docs[i - 1].where != k.where) out += std::string(".SS ") + screen_name(k.where) + "\n";
            out += ".TP\n" + roff_keys(k.keys) + roff(sentence(k.does)) + "\n";
        }
        // .PP ends the indented list that .TP began; without it these paragraphs would be set as
        // part of the last key's text.
        out += ".PP\n" + roff(options_text) + "\n.PP\n" + roff(mouse_text) + "\n.PP\n" + roff(controller_text) + "\n";
    } else if (name == "SETTINGS") {
        for (std::size_t i = 0; i < setting_doc_count; ++i) {
            const SettingDoc& s = setting_docs[i];
            out += std::string(".TP\n.BI ") + roff(s.name) + " \" " + roff(s.value) + "\"\n" + roff(s.does) + "\n";
        }
        out += ".PP\nThe actions, each with its default key and controller button:\n";
        for (std::size_t i = 0; i < action_doc_count; ++i) {
            const ActionDoc& a = action_docs[i];
            out += std::string(".TP\n.B ") + a.name + "\n" + roff(a.key) + ", " + roff(a.button) + ": " + roff(a.does) +
                   ".\n";
        }
        out += ".PP\n" + roff(settings_text) + "\n";
    } else if (name == "PLACES") {
        for (std::size_t i = 0; i < place_doc_count; ++i)
            out += std::string(".TP\n.B ") + roff(place_docs[i].what) + "\n" + roff(place_docs[i].linux_place) + ".\n";
    } else if (name == "SUMMARY") {
        out = roff(game_summary) + "\n";
    } else if (name == "BUGS") {
        out = roff(bug_text) + "\n";
    }
    return out;
}

// ---- plain text

std::string padded(std::string s, std::size_t width) {
    // At least one space follows even a string that fills or passes the width: 20 characters
    // padded to 20 become 21, so the next column never touches it.
    s.resize(std::max(s.size() + 1, width), ' ');
    return s;
}

std::string text_block(const std::string& name) {
    std::string out;
    if (name == "OPTIONS") {
        for (std::size_t i = 0; i < option_doc_count; ++i) {
            const OptionDoc& o = option_docs[i];
            std::string left = std::string("--") + o.name;
            // The name is extended at both ends, the letter in front and the value behind, giving
            // "-x, --name VALUE" when all three are there.
            if (o.letter) left = std::string("-") + o.letter + ", " + left;
            if (o.value) left += std::string(" ") + o.value;
            left = padded(left, 20);
            // The true length of left is passed beside the column 20, as a long option can reach
            // past that column.
            out += left + fill_words(o.brief, left.size(), 20) + "\n";
        }
    } else if (name == "KEYS") {
        for (std::size_t i = 0; i < key_doc_count; ++i) {
            const KeyDoc& k = key_docs[i];
            const bool new_screen = i == 0 || key_docs[i - 1].where != k.where;
            // The two widths, 15 and 12, add up to the 27 given to fill_words below, so change
            // them together. A row on the same screen as the last gets 15 blanks, which keeps its
            // keys in their column.
            const std::string left = padded(new_screen ? screen_name(k.where) : "", 15) + padded(k.keys, 12);
            out += left + fill_words(k.does, left.size(), 27) + "\n";
        }
        out += "\n" + fill_words(options_text, 0, 0) + "\n\n" + fill_words(mouse_text, 0, 0) + "\n\n" +
               fill_words(controller_text, 0, 0) + "\n";
    } else if (name == "SETTINGS") {
        for (std::size_t i = 0; i < setting_doc_count; ++i) {
            const SettingDoc& s = setting_docs[i];
            out += std::string(s.name) + " " + s.value + "   (e.g. " + s.example + ")\n    " +
                   fill_words(s.does, 4, 4) + "\n";
        }
        // The actions are gathered into one string and filled as a whole, so that they run on as a
        // paragraph instead of taking a line each.
        std::string actions = "The actions, each with its default key and controller button:";
        for (std::size_t i = 0; i < action_doc_count; ++i) {
            const ActionDoc& a = action_docs[i];
            actions += std::string(" ") + a.name + " (" + a.key + ", " + a.button + ")" +
                       (i + 1 < action_doc_count ? "," : ".");
        }
        out += "\n" + fill_words(actions, 0, 0) + "\n\n" + fill_words(settings_text, 0, 0) + "\n";
    } else if (name == "PLACES_LINUX" || name == "PLACES_WINDOWS") {
        for (std::size_t i = 0; i < place_doc_count; ++i) {
            const PlaceDoc& p = place_docs[i];
            const std::string left = std::string(p.what) + ": ";
            // The full stop is added after the filling, so it is not counted in the line's width.
            out += left + fill_words(name == "PLACES_LINUX" ? p.linux_place : p.windows_place, left.size(), 4) + ".\n";
        }
    } else if (name == "SUMMARY") {
        out = fill_words(game_summary, 0, 0) + "\n";
    } else if (name == "BUGS") {
        out = fill_words(bug_text, 0, 0) + "\n";
    }
    return out;
}

// ---- Markdown

// Code in a table's cell: a bar would end the cell, so it is escaped even there.
std::string code(const std::string& s) {
    std::string out = "`";
    // A key "|" becomes "\|" between the backquotes. Both arms build a std::string because the
    // conditional needs one common type.
    for (char c : s) out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out + "`";
}

std::string code_keys(const std::string& keys) {
    std::string out;
    // Each key gets its own code span, with the commas outside: "A, B" gives two spans, not one.
    for (const std::string& k : split_keys(keys)) out += (out.empty() ? "" : ", ") + code(k);
    return out;
}

std::string markdown_block(const std::string& name) {
    // Only code() escapes bars. The tables' descriptions go into the cells as they are, so a bar
    // or a line break in one would break its row.
    std::string out;
    if (name == "options") {
        out = "| Option | Meaning |\n|---|---|\n";
        for (std::size_t i = 0; i < option_doc_count; ++i) {
            const OptionDoc& o = option_docs[i];
            std::string left = code(std::string("--") + o.name + (o.value ? std::string(" ") + o.value : ""));
            // Added after the long name is already wrapped in code, so the two spellings are
            // separate spans; the value shares the span of the long name.
            if (o.letter) left = code(std::string("-") + o.letter) + ", " + left;
            out += "| " + left + " | " + o.full + " |\n";
        }
    } else if (name == "keys") {
        out = "| Where | Key | Does |\n|---|---|---|\n";
        for (std::size_t i = 0; i < key_doc_count; ++i) {
            const KeyDoc& k = key_docs[i];
            out += std::string("| ") + screen_name(k.where) + " | " + code_keys(k.keys) + " | " + k.does + " |\n";
        }
        // check_file compares a block byte for byte, so changing this width makes --check fail on
        // the files until --write has renewed them.
        out += "\n" + fill_words(options_text, 0, 0, 96) + "\n\n" + fill_words(mouse_text, 0, 0, 96) + "\n\n" +
               fill_words(controller_text, 0, 0, 96) + "\n";
    } else if (name == "settings") {
        out = "| Line | Example | Meaning |\n|---|---|---|\n";
        for (std::size_t i = 0; i < setting_doc_count; ++i) {
            const SettingDoc& s = setting_docs[i];
            out += "| " + code(std::string(s.name) + " " + s.value) + " | " + code(s.example) + " | " + s.does + " |\n";
        }
        out += "\n| Action | Default key | Default button | Does |\n|---|---|---|---|\n";
        for (std::size_t i = 0; i < action_doc_count; ++i) {
            const ActionDoc& a = action_docs[i];
            out += "| " + code(a.name) + " | " + code(a.key) + " | " + code(a.button) + " | " + a.does + " |\n";
        }
        out += "\n" + fill_words(settings_text, 0, 0, 96) + "\n";
    } else if (name == "places") {
        out = "| What | Linux | Windows |\n|---|---|---|\n";
        for (std::size_t i = 0; i < place_doc_count; ++i) {
            const PlaceDoc& p = place_docs[i];
            out += std::string("| ") + p.what + " | " + p.linux_place + " | " + p.windows_place + " |\n";
        }
    } else if (name == "summary") {
        // At 80 columns, as the Debian package's description (read from here) wants.
        out = fill_words(game_summary, 0, 0, 80) + "\n";
    } else if (name == "bugs") {
        out = fill_words(bug_text, 0, 0, 96) + "\n";
    }
    return out;
}

// ---- HTML

std::string html(const std::string& s) {
    std::string out;
    // One pass over the source characters, so the ampersand of a replacement is not escaped again.
    // Quotes are left alone: the result is fit for text between tags, not for an attribute's
    // value.
    for (char c : s) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

// The metainfo's summary, a paragraph; the page's legend: each key once, the game's keys on the first line and the
// player's own (which work on every screen) on the second.
std::string html_block(const std::string& name) {
    // The words are filled first and escaped afterwards, so an entity such as &amp; can make a
    // line longer than the width asked for.
    if (name == "summary") return "    <p>\n      " + html(fill_words(game_summary, 6, 6, 96)) + "\n    </p>\n";
    if (name != "legend") return "";
    std::string out = "      ";
    std::vector<std::string> seen;
    bool first = true, second_line = false;
    for (std::size_t i = 0; i < key_doc_count; ++i) {
        const KeyDoc& k = key_docs[i];
        if (!k.legend) continue;
        bool known = false;
        // Rows are matched on their whole key string, so "1, 2" and "1" count as different. Of
        // equal ones the first in the table supplies the legend's words.
        for (const std::string& s : seen) known = known || s == k.keys;
        if (known) continue;
        seen.push_back(k.keys);
        // The first key for every screen starts the second line, and the break stands in for the
        // dot. Nothing returns to the first line afterwards, so the game's own keys must come
        // earlier in the table.
        if (k.where == Screen::anywhere && !second_line) {
            out += "<br>\n      ";
            second_line = true;
        } else if (!first) {
            out += " &middot;\n      ";
        }
        first = false;
        for (const std::string& key : split_keys(k.keys)) out += "<kbd>" + html(key) + "</kbd> ";
        out += html(k.legend);
    }
    return out + "\n";
}

std::string block(Kind kind, const std::string& name) {
    switch (kind) {
        case Kind::man:
            return man_block(name);
        case Kind::text:
            return text_block(name);
        case Kind::markdown:
            return markdown_block(name);
        case Kind::html:
            return html_block(name);
    }
    return "";
}

bool read_file(const std::string& path, std::string* text) {
    // Binary, so that line endings reach the caller unchanged on every platform. An empty file
    // counts as read and gives an empty text; on failure *text is not touched.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

bool write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closed before the state is tested, since the last of the text may be flushed only here. A
    // failed open also ends up as false, because the stream stays in its failed state.
    out.close();
    return static_cast<bool>(out);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(text.substr(start, at - start));
    // Only an unfinished last line is added, so "a\nb\n" and "a\nb" both give two lines, while
    // empty lines in between are kept.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

int from_template(const std::string& in_path, const std::string& out_path) {
    std::string text;
    if (!read_file(in_path, &text)) {
        std::fprintf(stderr, "make_docs: cannot read %s\n", in_path.c_str());
        return 1;
    }
    // The output's name decides, not the template's.
    const Kind kind = kind_of(out_path);
    std::string out;
    for (const std::string& line : lines_of(text)) {
        // The marker must be the whole line, and longer than four characters so that a name is
        // left between the signs: "@@KEYS@@" has eight, and substr(2, 4) gives KEYS.
        if (line.size() > 4 && line.rfind("@@", 0) == 0 && ends_with(line, "@@")) {
            const std::string made = block(kind, line.substr(2, line.size() - 4));
            // Stops before anything is written, so an unknown name leaves an earlier output file
            // as it was.
            if (made.empty()) {
                std::fprintf(stderr, "make_docs: %s: no block %s\n", in_path.c_str(), line.c_str());
                return 1;
            }
            // No line break is added, as each block ends with its own.
            out += made;
        } else {
            out += line + "\n";
        }
    }
    if (!write_file(out_path, out)) {
        std::fprintf(stderr, "make_docs: cannot write %s\n", out_path.c_str());
        return 1;
    }
    return 0;
}

// The marker's block name, if line is a marker ("<!-- make_docs: NAME -->").
bool marker(const std::string& line, std::string* name) {
    const std::string open = "<!-- make_docs: ", close = " -->";
    const std::size_t at = line.find(open);
    // The comment may be indented or follow other text but must end the line. A carriage return
    // left at the end therefore keeps a line from being a marker.
    if (at == std::string::npos || !ends_with(line, close)) return false;
    *name = line.substr(at + open.size(), line.size() - close.size() - at - open.size());
    return true;
}

// Checks, or with write rewrites, the marked blocks of a source file. False when a block
// differs (and was not rewritten) or the file is unreadable.
bool check_file(const std::string& path, bool write) {
    std::string text;
    if (!read_file(path, &text)) {
        std::fprintf(stderr, "make_docs: cannot read %s\n", path.c_str());
        return false;
    }
    const Kind kind = kind_of(path);
    const std::vector<std::string> lines = lines_of(text);
    // out is the whole file as it should be: every line outside the blocks copied, every block
    // made afresh. It is built in a plain check too, but written only with write.
    std::string out, name;
    bool same = true;
    int blocks = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i] + "\n";
        // An end marker met here closes nothing new; it is just a line already copied.
        if (!marker(lines[i], &name) || name == "end") continue;
        std::string now;
        std::size_t j = i + 1;
        std::string end_name;
        while (j < lines.size() && !(marker(lines[j], &end_name) && end_name == "end")) now += lines[j++] + "\n";
        // The search ran to the end of the file. Returning now, before any writing, keeps the rest
        // of the text from being taken for the block's contents and replaced.
        if (j == lines.size()) {
            std::fprintf(stderr, "%s:%zu: block %s has no end marker\n", path.c_str(), i + 1, name.c_str());
            return false;
        }
        const std::string made = block(kind, name);
        if (made.empty()) {
            std::fprintf(stderr, "%s:%zu: no block is named %s\n", path.c_str(), i + 1, name.c_str());
            return false;
        }
        ++blocks;
        if (made != now) {
            same = false;
            if (!write) {
                std::fprintf(stderr, "%s:%zu: the %s block differs from game/usage.cpp's words\n", path.c_str(), i + 1,
                             name.c_str());
                // The first line that differs, to see what changed.
                const std::vector<std::string> a = lines_of(now), b = lines_of(made);
                for (std::size_t n = 0; n < std::max(a.size(), b.size()); ++n) {
                    // One side may have fewer lines. The reference then holds a temporary string,
                    // which lives until the end of this pass.
                    const std::string& x = n < a.size() ? a[n] : "(nothing)";
                    const std::string& y = n < b.size() ? b[n] : "(nothing)";
                    if (x != y) {
                        std::fprintf(stderr, "  has:    %s\n  should: %s\n", x.c_str(), y.c_str());
                        break;
                    }
                }
            }
        }
        out += made;
        // The loop's own step then lands on the end marker, which is copied at the top like any
        // other line: with the end at index 15, i becomes 14 and then 15.
        i = j - 1;
    }
    // A file without blocks fails, so that one whose markers were lost does not pass as up to
    // date.
    if (blocks == 0) {
        std::fprintf(stderr, "%s: no make_docs blocks\n", path.c_str());
        return false;
    }
    // A file whose blocks already agree is not written at all, so its modification time stays.
    if (write && !same) {
        if (!write_file(path, out)) {
            std::fprintf(stderr, "make_docs: cannot write %s\n", path.c_str());
            return false;
        }
        std::printf("rewrote %s\n", path.c_str());
    }
    return same || write;
}

// "2026-12-15" as a Debian changelog's date, "Tue, 15 Dec 2026 12:00:00 +0000"; "" if it is not
// a date.
std::string changelog_date(const std::string& iso) {
    int y = 0, m = 0, d = 0;
    // The bounds also keep m - 1 inside the two tables of twelve below.
    if (std::sscanf(iso.c_str(), "%4d-%2d-%2d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 || d > 31) return "";
    // Sakamoto's rule for the day of the week.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year.
    const int yy = m < 3 ? y - 1 : y;
    // For 2026-12-15: 2026 + 506 - 20 + 5 + 4 + 15 = 2536, and 2536 % 7 = 2, a Tuesday.
    const int weekday = (yy + yy / 4 - yy / 100 + yy / 400 + offsets[m - 1] + d) % 7;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d 12:00:00 +0000", days[weekday], d, months[m - 1], y);
    return text;
}

// NEWS.md's sections ("## VERSION — YYYY-MM-DD", then "- " items, continued on indented lines)
// as the Debian changelog's entries, newest first as NEWS.md has them.
int changelog(const std::string& news_path, const std::string& out_path) {
    std::string text;
    if (!read_file(news_path, &text)) {
        std::fprintf(stderr, "make_docs: cannot read %s\n", news_path.c_str());
        return 1;
    }
    // The format is strict about spaces: one before the dashes and two between the address and the
    // date.
    const std::string signature = " -- The Rogue Zorblets project <roguezorblets@users.noreply.github.com>  ";
    // These two strings are the parser's state: date is set while a release is open, item while an
    // item is. The closing functions below clear them and do nothing when they are empty, so an
    // extra call does no harm.
    std::string out, date, item;
    auto end_item = [&] {
        if (!item.empty()) out += "  * " + fill_words(item, 4, 4) + "\n";
        item.clear();
    };
    auto end_release = [&] {
        // The last item has to be out before the signature line that ends the entry.
        end_item();
        if (!date.empty()) out += "\n" + signature + date + "\n";
        date.clear();
    };
    for (const std::string& line : lines_of(text)) {
        if (line.rfind("## ", 0) == 0) {
            end_release();
            std::istringstream words(line.substr(3));
            std::string version, word, last;
            words >> version;
            while (words >> word) last = word;
            // The heading's last word is taken as the date, so the dash between may be of any
            // kind. With only a version there, last is empty, no date results and the heading is
            // refused.
            date = changelog_date(last);
            if (version.empty() || date.empty()) {
                std::fprintf(stderr, "make_docs: %s: a release's heading is \"## VERSION - YYYY-MM-DD\": %s\n",
                             news_path.c_str(), line.c_str());
                return 1;
            }
            if (!out.empty()) out += "\n";
            out += "rogue-zorblets (" + version + ") unstable; urgency=medium\n\n";
        } else if (line.rfind("- ", 0) == 0 && !date.empty()) {
            end_item();
            item = line.substr(2);
        } else if (line.rfind("  ", 0) == 0 && !item.empty()) {
            item += " " + line;
        } else {
            // Any other line, a blank one included, ends the item, so an indented line after a
            // blank is left out, as is all text before the first release.
            end_item();
        }
    }
    // No heading follows the last release to close it.
    end_release();
    // With no release found, write_file is not called and an existing output stays as it is.
    if (out.empty() || !write_file(out_path, out)) {
        std::fprintf(stderr, "make_docs: no changelog written to %s\n", out_path.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && (std::strcmp(argv[1], "--check") == 0 || std::strcmp(argv[1], "--write") == 0)) {
        // The first letter after the dashes tells the two accepted words apart.
        const bool write = argv[1][2] == 'w';
        bool ok = true;
        // check_file stands left of &&, so every file is still handled and reported after one has
        // failed.
        for (int i = 2; i < argc; ++i) ok = check_file(argv[i], write) && ok;
        if (!ok)
            std::fprintf(stderr,
                         "make_docs: to rewrite them from the words in game/usage.cpp, run: "
                         "build/tools/make_docs --write FILE...\n");
        return ok ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "--changelog") == 0) return changelog(argv[2], argv[3]);
    // A first argument with a leading dash is not taken for a template, so a mistyped option gets
    // the usage text.
    if (argc == 3 && argv[1][0] != '-') return from_template(argv[1], argv[2]);
    std::fprintf(stderr,
                 "Usage: make_docs TEMPLATE OUTPUT\n"
                 "       make_docs --check FILE...\n"
                 "       make_docs --write FILE...\n"
                 "       make_docs --changelog NEWS.md OUTPUT\n");
    return 2;
}
