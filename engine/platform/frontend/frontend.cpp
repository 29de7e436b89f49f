// The player's own controls: volume and mute with their settings file, screenshots, and the
// notes that answer them on the screen.
#include "engine/platform/frontend/frontend.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <vector>

#include "engine/platform/backend/backend.h"
#include "engine/platform/core/start.h"
#include "engine/platform/device/bindings.h"
#include "engine/platform/device/screen.h"
#include "engine/platform/frontend/options.h"
#include "engine/platform/input.h"
#include "engine/platform/util/file.h"
#include "engine/platform/util/font.h"
#include "engine/platform/util/keys.h"
#include "engine/platform/util/os.h"
#include "engine/platform/util/png.h"

namespace {

// ---------------------------------------------------------------------------------------
// Settings.

constexpr const char* SETTINGS_FILE = "settings.txt";
constexpr long SETTINGS_MAX_BYTES = 1L << 20;  // a larger file is not settings: read, never written over

bool fill_screen = false;  // the picture fills the screen (F11), else whole-number scaling
bool settings_dir_chosen = false;
std::string settings_dir_value;

std::string settings_dir() {
    if (settings_dir_chosen) return settings_dir_value;
    // Headless runs (tests, timed replays) leave the player's settings alone.
    if (plat_options().headless) return "";
    return plat_player_dir();
}

std::string settings_path() {
    const std::string dir = settings_dir();
    return dir.empty() ? "" : dir + SETTINGS_FILE;
}

// A whole decimal number in [low, high] filling the word; false for anything else.
bool parse_number(const std::string& word, int low, int high, int* out) {
    if (word.empty() || word.size() > 6) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

// ---------------------------------------------------------------------------------------
// Notes.

constexpr std::uint64_t NOTE_MS = 1500;

// Now, in milliseconds of the backend's fine counter.
std::uint64_t now_ms() { return backend_counter() / std::max<std::uint64_t>(1, backend_counter_frequency() / 1000); }
constexpr int NOTE_MAX_W = 620;
// Below the title screen's version text in the top-right corner.
constexpr int NOTE_TOP = 22;
constexpr int NOTE_H = 22;
constexpr int NOTE_MARGIN = 8;

std::string note_text;
std::vector<UCHAR> note_pixels;
int note_width = 0;  // the note's text as a mask, rendered once per note
std::uint64_t note_until = 0;
std::vector<UCHAR> composed;

// The entry of the palette closest to the colour.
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

// A line of text as a mask (1 a glyph pixel) width x NOTE_H, drawn by the platform's own text
// on a small surface of its own, whose palette has white at 1 and black everywhere else.
std::vector<UCHAR> text_mask(const std::string& text, int width) {
    static DDPalette mask_palette = [] {
        DDPalette p{};
        p.entries[1] = {255, 255, 255, 0};
        return p;
    }();
    DDSurface s;
    s.width = width;
    s.height = NOTE_H;
    s.pitch = width;
    s.pixels.reset(new UCHAR[static_cast<std::size_t>(width) * NOTE_H]());
    s.palette = &mask_palette;
    if (HDC dc = plat_surface_get_dc(&s)) {
        plat_dc_set_text_color(dc, 0xFFFFFF);
        plat_dc_text_out(dc, 8, 3, text.c_str());
        plat_surface_release_dc(&s, dc);
    }
    return std::vector<UCHAR>(s.pixels.get(), s.pixels.get() + static_cast<std::size_t>(width) * NOTE_H);
}

// The width of a box holding the text with a margin of 8 pixels either side.
int text_box_width(const std::string& text) {
    int width = 16;
    for (char c : text) width += c == ' ' || c == '-' ? plat_font::NARROW_ADVANCE : plat_font::ADVANCE;
    return width;
}

// The controller legend: its text and mask, made again only when the text changes.
std::string legend_shown;
std::vector<UCHAR> legend_pixels;
int legend_width = 0;
// It stands at the bottom edge, ending short of the title's countdown dots on the right.
constexpr int LEGEND_RIGHT_MARGIN = 72;

// Lays a box of light text on dark over the composed page.
void lay_box(int page_width, int left, int top, const std::vector<UCHAR>& mask, int box_width, UCHAR dark,
             UCHAR light) {
    for (int y = 0; y < NOTE_H; ++y) {
        UCHAR* row = composed.data() + static_cast<std::size_t>(top + y) * page_width + left;
        for (int x = 0; x < box_width; ++x) row[x] = mask[static_cast<std::size_t>(y) * box_width + x] ? light : dark;
    }
}

// ---------------------------------------------------------------------------------------
// Screenshots.

// Opens a new file, never one that exists already.
std::FILE* create_new(const std::string& path) { return os_fopen(path.c_str(), "wbx"); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Settings.

namespace {

// The line's words, split at blanks (a trailing carriage return is a blank too).
std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t p = 0;
    while (p < line.size()) {
        while (p < line.size() && (line[p] == ' ' || line[p] == '\t' || line[p] == '\r')) ++p;
        std::size_t q = p;
        while (q < line.size() && line[q] != ' ' && line[q] != '\t' && line[q] != '\r') ++q;
        if (q > p) words.emplace_back(line, p, q - p);
        p = q;
    }
    return words;
}

// A binding line: its name and the rest of the line, the words joined by single spaces.
void take_binding(const std::vector<std::string>& words, PlatSettings& s) {
    constexpr std::size_t WORD_MAX = 32;
    if (s.bindings.size() >= PLAT_SETTINGS_BINDINGS || words.size() < 2 || words.size() > 3) return;
    std::string value = words[1];
    if (words.size() == 3) value += " " + words[2];
    if (words[0].size() > WORD_MAX || value.size() > WORD_MAX) return;
    s.bindings.emplace_back(words[0], value);
}

// "window_size W H" within the sizes believed, "window_place X Y" within the reach of any
// desktop; anything else leaves the window as it would be.
void take_window(const std::vector<std::string>& words, PlatSettings& s) {
    constexpr int REACH = 65535;
    int a = 0, b = 0;
    if (words[0] == "window_size" && parse_number(words[1], 640, PLAT_WINDOW_MAX, &a) &&
        parse_number(words[2], 480, PLAT_WINDOW_MAX, &b)) {
        s.window.sized = true;
        s.window.w = a;
        s.window.h = b;
    }
    if (words[0] == "window_place" && parse_number(words[1], -REACH, REACH, &a) &&
        parse_number(words[2], -REACH, REACH, &b)) {
        s.window.placed = true;
        s.window.x = a;
        s.window.y = b;
    }
}

// A line of the settings this version writes, as it would write it ("volume 40"), or ""
// for a line it does not write: a comment, a binding, a damaged or unknown line.
std::string written_line(const std::vector<std::string>& w) {
    int a = 0;
    const bool pair = w.size() == 2, triple = w.size() == 3;
    if (pair && w[0] == "volume" && parse_number(w[1], 0, 100, &a)) return "volume " + std::to_string(a);
    if (pair && (w[0] == "muted" || w[0] == "fullscreen") && parse_number(w[1], 0, 1, &a))
        return w[0] + " " + std::to_string(a);
    if (pair && w[0] == "scaling" && (w[1] == "fill" || w[1] == "integer")) return w[0] + " " + w[1];
    if (!pair && !triple) return "";
    const bool key = w[0].rfind("key_", 0) == 0, button = w[0].rfind("button_", 0) == 0;
    if (key || button) {
        const std::string value = triple ? w[1] + " " + w[2] : w[1];
        if (plat_same_binding_value(value, PLAT_BINDING_NONE)) return w[0] + " " + PLAT_BINDING_NONE;
        const char* name =
            key ? plat_key_name(plat_key_for_name(value)) : plat_pad_button_name(plat_pad_button_for_name(value));
        return name ? w[0] + " " + name : "";
    }
    PlatSettings window;
    if (triple) take_window(w, window);
    if (window.window.sized)
        return "window_size " + std::to_string(window.window.w) + " " + std::to_string(window.window.h);
    if (window.window.placed)
        return "window_place " + std::to_string(window.window.x) + " " + std::to_string(window.window.y);
    return "";
}

// Whether this version reads the line (a setting or a binding it understands); blank lines
// and comments count as read. The game's actions are registered after the file is read: a
// binding is judged by its key.
bool line_understood(const std::vector<std::string>& w) {
    return w.empty() || w[0][0] == '#' || !written_line(w).empty();
}

// A binding line's setting ("key_left") holds a list of lines; every other setting one.
bool is_list(const std::string& name) { return name.rfind("key_", 0) == 0 || name.rfind("button_", 0) == 0; }

}  // namespace

std::string plat_settings_merge(const std::string& text, const std::string& now,
                                const std::vector<std::string>& lists) {
    const auto name_of = [](const std::string& line) { return line.substr(0, line.find(' ')); };
    // The file's lines, each with its own ending, and what each says as this version writes it.
    std::vector<std::pair<std::string, std::string>> lines;
    std::map<std::string, std::vector<std::string>> was;  // by setting, its lines in the file
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = std::min(text.find('\n', i), text.size() - 1);
        std::string raw = text.substr(i, end + 1 - i);
        const std::string body = raw.back() == '\n' ? raw.substr(0, raw.size() - 1) : raw;
        std::string line = body.find('\0') == std::string::npos ? written_line(split_words(body)) : "";
        if (!line.empty()) was[name_of(line)].push_back(line);
        lines.emplace_back(std::move(raw), std::move(line));
        i = end + 1;
    }
    // What each setting of now wants: its one line, or a list's lines (none for a list named
    // in lists and absent from now).
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> wanted;
    for (const std::string& name : lists) wanted[name];
    for (std::size_t i = 0; i < now.size();) {
        const std::size_t end = std::min(now.find('\n', i), now.size());
        const std::string line = now.substr(i, end - i);
        i = end + 1;
        if (line.empty()) continue;
        std::vector<std::string>& list = wanted[name_of(line)];
        if (list.empty()) order.push_back(name_of(line));
        if (is_list(name_of(line)))
            list.push_back(line);
        else
            list.assign(1, line);
    }
    // Unchanged: a list line for line; a setting by its last line in the file, the one a reading takes.
    const auto unchanged = [&](const std::string& name) {
        const std::vector<std::string>& in_file = was[name];
        const std::vector<std::string>& want = wanted[name];
        if (is_list(name)) return in_file == want;
        return !in_file.empty() && !want.empty() && in_file.back() == want.back();
    };
    const std::string eol = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string out;
    std::set<std::string> placed;
    for (const auto& [raw, line] : lines) {
        const std::string name = name_of(line);
        if (line.empty() || !wanted.count(name) || unchanged(name)) {
            out += raw;  // kept as it stands: a line this version does not write, or a setting unchanged
        } else if (placed.insert(name).second) {
            // A changed setting in place of its first line; its later lines go.
            for (const std::string& want : wanted[name]) out += want + eol;
        }
    }
    // Settings the file does not hold yet, at its end.
    for (const std::string& name : order) {
        if (!was[name].empty()) continue;
        for (const std::string& want : wanted[name]) {
            if (!out.empty() && out.back() != '\n') out += eol;
            out += want + eol;
        }
    }
    return out;
}

PlatSettings plat_settings_parse(const char* text, std::size_t size) {
    PlatSettings s;
    if (!text) return s;
    std::size_t i = 0;
    while (i < size) {
        std::size_t end = i;
        while (end < size && text[end] != '\n') ++end;
        const std::string line(text + i, end - i);
        i = end + 1;
        if (line.find('\0') != std::string::npos) continue;  // damaged: a number would end at the NUL
        const std::vector<std::string> words = split_words(line);
        if (words.empty()) continue;
        if (words[0].rfind("key_", 0) == 0 || words[0].rfind("button_", 0) == 0) {
            take_binding(words, s);
            continue;
        }
        if (words.size() == 3) {
            take_window(words, s);
            continue;
        }
        if (words.size() != 2) continue;
        int v = 0;
        if (words[0] == "fullscreen" && parse_number(words[1], 0, 1, &v)) {
            s.fullscreen_known = true;
            s.fullscreen = v == 1;
        }
        if (words[0] == "volume" && parse_number(words[1], 0, 100, &v)) s.volume = v;
        if (words[0] == "muted" && parse_number(words[1], 0, 1, &v)) s.muted = v == 1;
        if (words[0] == "scaling" && (words[1] == "fill" || words[1] == "integer")) s.fill = words[1] == "fill";
    }
    return s;
}

std::string plat_settings_format(const PlatSettings& settings) {
    char text[96];
    std::snprintf(text, sizeof text, "volume %d\nmuted %d\nscaling %s\n", std::clamp(settings.volume, 0, 100),
                  settings.muted ? 1 : 0, settings.fill ? "fill" : "integer");
    std::string out = text;
    if (settings.fullscreen_known) out += settings.fullscreen ? "fullscreen 1\n" : "fullscreen 0\n";
    const BackendWindowPlace& w = settings.window;
    if (w.sized && w.w >= 640 && w.h >= 480 && w.w <= PLAT_WINDOW_MAX && w.h <= PLAT_WINDOW_MAX) {
        std::snprintf(text, sizeof text, "window_size %d %d\n", w.w, w.h);
        out += text;
    }
    if (w.placed) {
        std::snprintf(text, sizeof text, "window_place %d %d\n", w.x, w.y);
        out += text;
    }
    return out;
}

namespace {

// The usable bounds leave the window's frame out: this much room is kept for the title bar
// above the window's inside and the borders around it.
constexpr int FRAME_TOP = 48, FRAME_SIDE = 8;
// The smallest window the backends take (64 x 48), of the page's shape.
constexpr int WINDOW_MIN_W = 64;

// A display with an inside, within a desktop of believable size.
bool display_believable(const BackendRect& d) {
    constexpr int DESKTOP_MAX = 1 << 20;
    const auto within = [](int v, int low) { return v >= low && v <= DESKTOP_MAX; };
    return within(d.w, 1) && within(d.h, 1) && within(d.x, -DESKTOP_MAX) && within(d.y, -DESKTOP_MAX);
}

// The title bar can still be grabbed there: its top on the display, above its bottom margin,
// and this much of its width across it.
bool title_bar_on(const BackendWindowPlace& p, const BackendRect& d) {
    constexpr int GRAB_W = 128, GRAB_MARGIN = 48;
    const long long across = std::min(0LL + p.x + p.w, 0LL + d.x + d.w) - std::max(p.x, d.x);
    return p.y >= d.y && p.y < d.y + d.h - GRAB_MARGIN && across >= GRAB_W;
}

// The largest window within w x h: a whole-number scale of the page where one fits, else the
// page's shape, never below the backends' smallest.
void size_within(int w, int h, BackendWindowPlace* p) {
    const int k = std::min(w / 640, h / 480);
    const int n = k >= 1 ? 160 * k : std::max(std::min(w / 4, h / 3), WINDOW_MIN_W / 4);
    p->w = 4 * n;
    p->h = 3 * n;
}

// Where the window's inside stands wholly on the display, frame included, nearest to where it was.
int place_within(int at, int size, int start, int length, int frame_before, int frame_after) {
    const int low = start + frame_before, high = start + length - frame_after - size;
    return std::max(low, std::min(at, high));
}

}  // namespace

BackendWindowPlace plat_window_restore(const BackendWindowPlace& remembered, const BackendRect* displays, int count) {
    const BackendRect* first = nullptr;
    const BackendRect* grabbed = nullptr;
    const bool sized = remembered.sized && remembered.w >= 640 && remembered.h >= 480 &&
                       remembered.w <= PLAT_WINDOW_MAX && remembered.h <= PLAT_WINDOW_MAX;
    for (int i = 0; displays && i < count && !grabbed; ++i) {
        if (!display_believable(displays[i])) continue;
        if (!first) first = &displays[i];
        if (sized && remembered.placed && title_bar_on(remembered, displays[i])) grabbed = &displays[i];
    }
    BackendWindowPlace p;  // the backend's own size, centred
    if (!first) return p;
    // The display holding the title bar, else the first: the window opens there.
    const BackendRect& d = grabbed ? *grabbed : *first;
    const int room_w = d.w - 2 * FRAME_SIDE, room_h = d.h - FRAME_TOP - FRAME_SIDE;
    if (!sized) {
        // Only a display too small for the page needs a size of its own.
        if (room_w >= 640 && room_h >= 480) return p;
        p.sized = true;
        size_within(room_w, room_h, &p);
        return p;
    }
    // A window whose inside lay wholly on the display (a maximised one) fits it as it was.
    const bool was_on = grabbed && remembered.x >= d.x && remembered.y >= d.y &&
                        0LL + remembered.x + remembered.w <= d.x + d.w &&
                        0LL + remembered.y + remembered.h <= d.y + d.h;
    const bool fits = was_on || (remembered.w <= room_w && remembered.h <= room_h);
    p.sized = true;
    p.w = remembered.w;
    p.h = remembered.h;
    if (!fits) size_within(std::min(room_w, p.w), std::min(room_h, p.h), &p);
    p.placed = remembered.placed;
    if (!p.placed || (grabbed && fits)) {
        p.x = p.placed ? remembered.x : 0;
        p.y = p.placed ? remembered.y : 0;
        return p;
    }
    // Shrunk, or out of reach: moved the least that puts it wholly on the display.
    p.x = place_within(remembered.x, p.w, d.x, d.w, FRAME_SIDE, FRAME_SIDE);
    p.y = place_within(remembered.y, p.h, d.y, d.h, FRAME_TOP, FRAME_SIDE);
    return p;
}

void plat_settings_set_dir(const std::string& dir) {
    settings_dir_chosen = true;
    settings_dir_value = dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

std::string plat_player_dir() {
    // The XDG base-directory rules: a value that is empty or not an absolute path is to be
    // ignored. Cleared, so that the system's own lookup falls back to the home folder too.
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && data_home[0] != '/') os_unset_env("XDG_DATA_HOME");
    return backend_pref_dir();
}

namespace {

// How the window stood when the settings were read, kept until the window shows.
bool fullscreen_known = false;
bool fullscreen_remembered = true;
BackendWindowPlace window_remembered;
// Full screen or not as the run started: only the player's own switch (Alt+Enter) changes what
// is remembered, not a command line's choice for one run.
bool started_fullscreen = true;

// Puts the window back as the player left it, where today's displays allow; the command line's
// choice of a window stands over a remembered full screen.
void restore_window(const PlatSettings& s) {
    constexpr int DISPLAYS_MAX = 16;
    BackendRect displays[DISPLAYS_MAX];
    const int count = backend_displays(displays, DISPLAYS_MAX);
    window_remembered = plat_window_restore(s.window, displays, count);
    fullscreen_known = s.fullscreen_known;
    fullscreen_remembered = s.fullscreen;
    backend_window_prefer(window_remembered);
    if (s.fullscreen_known && !s.fullscreen) plat_prefer_windowed();
    started_fullscreen = !plat_options().windowed;
}

}  // namespace

namespace {

// The settings file as it was read, written back with only what the player changed; false
// when a file there could not be read (too large, unreadable): it is never written over then.
std::string settings_text;
bool settings_writable = true;

std::vector<int> lines_not_understood;

// Tells, once at start, of the lines this version does not understand: they are kept.
void report_lines_not_understood(const std::string& path, const std::string& text) {
    constexpr int TELL_MAX = 8;
    int number = 0, told = 0;
    lines_not_understood.clear();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = std::min(text.find('\n', i), text.size());
        const std::string body = text.substr(i, end - i);
        i = end + 1;
        ++number;
        if (body.find('\0') == std::string::npos && line_understood(split_words(body))) continue;
        lines_not_understood.push_back(number);
        if (++told <= TELL_MAX)
            std::fprintf(stderr, "rogue-zorblets: %s line %d is not understood; it is kept as it stands\n",
                         path.c_str(), number);
    }
    if (told > TELL_MAX)
        std::fprintf(stderr, "rogue-zorblets: %s: %d more such lines\n", path.c_str(), told - TELL_MAX);
}

// The settings now, as this version writes them.
std::string settings_now() {
    PlatSettings now{plat_volume_percent(), plat_volume_muted(), fill_screen, fullscreen_known,
                     fullscreen_remembered, window_remembered,   {}};
    bool fullscreen = true;
    if (backend_window_state(&now.window, &fullscreen) && fullscreen != started_fullscreen) {
        now.fullscreen_known = true;
        now.fullscreen = fullscreen;
    }
    return plat_settings_format(now);
}

// Writes the file with these lines of this version's merged in, when that changes it.
bool save_settings(const std::string& lines, const std::vector<std::string>& lists = {}) {
    const std::string path = settings_path();
    if (path.empty() || !settings_writable) return false;
    const std::string text = plat_settings_merge(settings_text, lines, lists);
    if (text == settings_text) return true;  // nothing changed: nothing written
    // Written aside and renamed over, so a crash never leaves half a file.
    const std::string temporary = path + ".new";
    std::FILE* f = os_create_replacing(temporary.c_str());
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written || !os_rename_over(temporary.c_str(), path.c_str())) {
        os_remove(temporary.c_str());
        return false;
    }
    settings_text = text;
    return true;
}

}  // namespace

void plat_settings_load() {
    // The display lays the player's note and the controller legend over the page it shows.
    plat_set_page_overlay(plat_note_compose);
    started_fullscreen = !plat_options().windowed;
    settings_text.clear();
    settings_writable = true;
    const std::string path = settings_path();
    if (path.empty()) return;
    // A regular file only: a named pipe planted there would hold the start-up for ever.
    long length = 0;
    std::string why;
    std::FILE* f = plat_open_regular(path.c_str(), SETTINGS_MAX_BYTES, &length, &why);
    if (!f) {
        // None yet: the defaults. A file that cannot be read is the player's still: kept.
        if (os_file_kind(path.c_str()) == OsFileKind::regular) {
            settings_writable = false;
            std::fprintf(stderr, "rogue-zorblets: %s: %s; the settings are the defaults, the file is left as it is\n",
                         path.c_str(), why.c_str());
        }
        return;
    }
    settings_text.resize(static_cast<std::size_t>(length));
    settings_text.resize(std::fread(settings_text.data(), 1, settings_text.size(), f));
    std::fclose(f);
    report_lines_not_understood(path, settings_text);
    const PlatSettings s = plat_settings_parse(settings_text.data(), settings_text.size());
    plat_volume_set(s.volume, s.muted);
    fill_screen = s.fill;
    backend_set_fill(fill_screen);
    plat_bindings_use(s.bindings);
    restore_window(s);
}

bool plat_fill_screen() { return fill_screen; }

std::string plat_settings_damaged_note() {
    constexpr std::size_t NAMED_MAX = 6;
    if (lines_not_understood.empty()) return "";
    std::string text = lines_not_understood.size() == 1 ? "SETTINGS LINE " : "SETTINGS LINES ";
    for (std::size_t i = 0; i < lines_not_understood.size() && i < NAMED_MAX; ++i)
        text += (i ? ", " : "") + std::to_string(lines_not_understood[i]);
    if (lines_not_understood.size() > NAMED_MAX) text += "...";
    return text + " NOT UNDERSTOOD: KEPT AS THEY ARE";
}

bool plat_settings_save() {
    std::vector<std::string> lists;
    const std::string bindings = plat_bindings_changed_lines(&lists);
    if (!save_settings(settings_now() + bindings, lists)) return false;
    plat_bindings_saved();
    return true;
}

bool plat_settings_save_window() {
    std::string lines;
    const std::string now = settings_now();
    for (std::size_t i = 0; i < now.size();) {
        const std::size_t end = now.find('\n', i);
        const std::string line = now.substr(i, end + 1 - i);
        if (line.rfind("fullscreen ", 0) == 0 || line.rfind("window_", 0) == 0) lines += line;
        i = end + 1;
    }
    return save_settings(lines);
}

// ---------------------------------------------------------------------------------------
// Keys.

namespace {

constexpr int usb_of(int dik) { return key_by_dik(dik)->usb; }

}  // namespace

PlatPlayerKeys plat_player_keys_of(const std::vector<BackendKey>& keys_down) {
    PlatPlayerKeys asked;
    for (const BackendKey& key : keys_down) {
        // Alt+Enter: between full screen and the window.
        if (key.usb == usb_of(DIK_RETURN) && key.mods & BACKEND_MOD_ALT) {
            if (!key.repeat) asked.toggle_full_screen = !asked.toggle_full_screen;
            continue;
        }
        // With Alt, Ctrl or the system's key held a key is a shortcut of the system's. The
        // volume keys go by their labels, as the game's keys do (+ where the layout has no =),
        // the keypad's by place; held down, only they repeat.
        if (key.mods & (BACKEND_MOD_ALT | BACKEND_MOD_CTRL | BACKEND_MOD_GUI)) continue;
        const bool labelled = key.label != BACKEND_NO_LABEL;
        if ((labelled ? key.label == '-' : key.usb == usb_of(DIK_MINUS)) || key.usb == usb_of(DIK_SUBTRACT))
            --asked.volume_steps;
        if ((labelled ? key.label == '=' || key.label == '+' : key.usb == usb_of(DIK_EQUALS)) ||
            key.usb == usb_of(DIK_ADD))
            ++asked.volume_steps;
        if (key.repeat) continue;
        if (key.usb == usb_of(DIK_0)) asked.toggle_mute = !asked.toggle_mute;
        if (key.usb == usb_of(DIK_F12)) asked.screenshot = true;
        if (key.usb == usb_of(DIK_F11)) asked.toggle_scaling = !asked.toggle_scaling;
    }
    return asked;
}

void plat_player_keys(const PlatPlayerKeys& keys) {
    const auto [volume_steps, toggle_mute, screenshot, toggle_scaling, toggle_full_screen] = keys;
    // Remembered at once, as the player's other choices are.
    if (toggle_full_screen && backend_window_toggle_full_screen()) {
        plat_screen_changed();
        plat_settings_save();
    }
    // Where the backend scales the picture its own way, F11 is left to it (the browser's).
    if (toggle_scaling && backend_can_fill()) {
        fill_screen = !fill_screen;
        backend_set_fill(fill_screen);
        plat_settings_save();
        plat_screen_changed();
        plat_note(fill_screen ? "PICTURE FILLS THE SCREEN" : "WHOLE-NUMBER SCALE");
    }
    if (volume_steps != 0 || toggle_mute) {
        int volume = plat_volume_percent();
        bool muted = plat_volume_muted();
        if (volume_steps != 0) {
            volume = std::clamp(volume + volume_steps * PLAT_VOLUME_STEP, 0, 100);
            muted = false;
        }
        if (toggle_mute) muted = !muted;
        plat_volume_set(volume, muted);
        plat_settings_save();
        char text[32];
        if (muted) {
            std::snprintf(text, sizeof text, "SOUND MUTED");
        } else {
            std::snprintf(text, sizeof text, "VOLUME %d%%", volume);
        }
        plat_note(text);
    }
    if (screenshot) {
        const std::string path = plat_screenshot_save();
        // The note names the file; where it went is the pictures folder, as players expect.
        const std::string name = path.substr(path.find_last_of('/') + 1);
        plat_note(path.empty() ? "SCREENSHOT FAILED" : ("SAVED " + name).c_str());
    }
}

// ---------------------------------------------------------------------------------------
// Screenshots.

namespace {

std::string with_slash(const std::string& dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; }

bool is_directory(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One XDG_PICTURES_DIR="..." line's value: "$HOME/..." or an absolute path, with the
// backslash escapes xdg-user-dirs writes; "" for anything else.
std::string pictures_value(const std::string& line, const std::string& home) {
    constexpr const char* KEY = "XDG_PICTURES_DIR=\"";
    std::size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line.compare(p, std::strlen(KEY), KEY) != 0) return "";
    p += std::strlen(KEY);
    std::string value;
    bool closed = false;
    for (; p < line.size(); ++p) {
        char c = line[p];
        if (c == '"') {
            closed = true;
            break;
        }
        if (c == '\\' && p + 1 < line.size())
            c = line[++p];
        else if (c == '$' && line.compare(p, 5, "$HOME") == 0 && value.empty() && p + 5 < line.size() &&
                 (line[p + 5] == '/' || line[p + 5] == '"')) {
            // $HOME only as the whole first part of the path: "$HOMEX/..." is no folder of the home.
            value = home;
            p += 4;
            continue;
        } else if (c == '$' || c == '`') {
            return "";  // no other expansion: such a value is not one we can trust
        }
        if (static_cast<unsigned char>(c) < 0x20) return "";
        value += c;
    }
    if (!closed || value.empty() || value[0] != '/' || line.find_first_not_of(" \t\r", p + 1) != std::string::npos)
        return "";
    return value;
}

}  // namespace

std::string plat_user_dirs_pictures(const char* text, std::size_t size, const std::string& home) {
    constexpr std::size_t USER_DIRS_MAX = 16384;  // a longer file is not the desktop's: read its start
    if (!text || home.empty() || home[0] != '/') return "";
    size = std::min(size, USER_DIRS_MAX);
    std::string found;
    for (std::size_t i = 0; i < size;) {
        std::size_t end = i;
        while (end < size && text[end] != '\n') ++end;
        const std::string value = pictures_value(std::string(text + i, end - i), home);
        if (!value.empty()) found = value;  // the last one counts, as when the shell reads the file
        i = end + 1;
    }
    return found;
}

std::string plat_screenshot_dir() {
    if (std::string pictures = os_pictures_dir(); !pictures.empty()) return pictures;
    if (const char* dir = std::getenv("XDG_PICTURES_DIR"); dir && *dir) return with_slash(dir);
    const char* home_env = std::getenv("HOME");
    const std::string home = home_env ? home_env : "";
    if (home.empty()) return "";
    // The desktop's pictures folder, as xdg-user-dir PICTURES finds it.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string user_dirs =
        (config && *config == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
    // A regular file only: a named pipe planted there would hold the game for ever.
    if (std::FILE* f = plat_open_regular(user_dirs.c_str(), LONG_MAX, nullptr, nullptr)) {
        std::vector<char> text(16384);
        const std::size_t n = std::fread(text.data(), 1, text.size(), f);
        std::fclose(f);
        const std::string pictures = plat_user_dirs_pictures(text.data(), n, home);
        if (is_directory(pictures)) return with_slash(pictures);
    }
    if (is_directory(home + "/Pictures")) return with_slash(home + "/Pictures");
    return with_slash(home);
}

bool plat_write_png8(const char* path, const UCHAR* pixels, int width, int height, int pitch,
                     const PALETTEENTRY* palette) {
    if (!path || !pixels || !palette || width <= 0 || height <= 0 || width > 16384 || height > 16384 || pitch < width)
        return false;
    std::FILE* f = create_new(path);
    if (!f) return false;
    const std::vector<UCHAR> b = png8_file(pixels, width, height, static_cast<std::size_t>(pitch), [&](int i) {
        return std::array<std::uint8_t, 3>{palette[i].peRed, palette[i].peGreen, palette[i].peBlue};
    });
    const bool written = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    if (std::fclose(f) != 0 || !written) {
        os_remove(path);
        return false;
    }
    return true;
}

std::string plat_screenshot_save() {
    const DDSurface* page = plat_front_page();
    const std::string dir = plat_screenshot_dir();
    if (!page || dir.empty()) return "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char stamp[32];
    if (!os_local_time(now, &local) || !std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local)) return "";
    const std::string base = dir + "rogue-zorblets-" + stamp;
    // Counted on from the last one of the same second: a face that moves each file away at
    // once (the page's downloads) would otherwise give the player two of one name.
    static std::string last_base;
    static int last_n = 0;
    for (int n = base == last_base ? last_n + 1 : 1; n < 100; ++n) {
        const std::string path = n == 1 ? base + ".png" : base + "-" + std::to_string(n) + ".png";
        if (plat_write_png8(path.c_str(), page->pixels.get(), page->width, page->height, page->pitch,
                            plat_palette_for(page)->entries)) {
            last_base = base;
            last_n = n;
            return path;
        }
        if (errno != EEXIST) return "";
    }
    return "";
}

// ---------------------------------------------------------------------------------------
// Notes.

void plat_note(const char* text) {
    // The display lays the note over the page it shows from the first note on.
    plat_set_page_overlay(plat_note_compose);
    note_text = text ? text : "";
    note_width = std::min(text_box_width(note_text), NOTE_MAX_W);
    note_pixels = text_mask(note_text, note_width);
    note_until = now_ms() + NOTE_MS;
    plat_screen_changed();
}

const char* plat_note_text() { return note_text.empty() ? nullptr : note_text.c_str(); }

void plat_note_expire() {
    if (note_text.empty() || now_ms() < note_until) return;
    note_text.clear();
    plat_screen_changed();
}

const UCHAR* plat_note_compose(const UCHAR* page, int width, int height, int pitch, const PALETTEENTRY* palette,
                               int* out_pitch) {
    *out_pitch = pitch;
    const bool controller = plat_controller_attached();
    std::string legend = controller ? plat_legend_text() : "";
    if (const char* hint = plat_options_hint(controller); *hint)
        legend += (legend.empty() ? "" : "   ") + std::string(hint);
    if (legend != legend_shown) {
        legend_shown = legend;
        legend_width = text_box_width(legend);
        legend_pixels = legend.empty() ? std::vector<UCHAR>() : text_mask(legend, legend_width);
    }
    const bool note = !note_text.empty() && width >= note_width + NOTE_MARGIN && height >= NOTE_H + NOTE_TOP;
    const bool legend_fits = !legend.empty() && width >= legend_width + LEGEND_RIGHT_MARGIN && height >= NOTE_H;
    if (!note && !legend_fits && !plat_options_open()) return page;
    composed.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(composed.data() + static_cast<std::size_t>(y) * width, page + static_cast<std::size_t>(y) * pitch,
                    static_cast<std::size_t>(width));
    // Dark boxes with light text, in whatever colours the page's palette has nearest.
    const UCHAR dark = nearest(palette, 0, 0, 0);
    const UCHAR light = nearest(palette, 255, 255, 255);
    if (note) lay_box(width, width - note_width - NOTE_MARGIN, NOTE_TOP, note_pixels, note_width, dark, light);
    if (legend_fits)
        lay_box(width, width - legend_width - LEGEND_RIGHT_MARGIN, height - NOTE_H, legend_pixels, legend_width, dark,
                light);
    plat_options_draw(composed.data(), width, height, palette);
    *out_pitch = width;
    return composed.data();
}
