// The player's own controls: volume and mute with their settings file, screenshots, and the
// notes that answer them on the screen.
#include "engine/platform/player/player.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/platform/backend/backend.h"
#include "engine/platform/device/display_internal.h"
#include "engine/platform/util/bmp8.h"
#include "engine/platform/util/file.h"

namespace {

// ---------------------------------------------------------------------------------------
// Settings.

constexpr const char* SETTINGS_FILE = "settings.txt";
constexpr std::size_t SETTINGS_MAX_BYTES = 4096;  // a longer file is not ours: read its start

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
constexpr int NOTE_W = 220;
constexpr int NOTE_H = 22;
constexpr int NOTE_MARGIN = 8;

std::string note_text;
std::vector<UCHAR> note_pixels;  // the note's text as a mask, rendered once per note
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

// The note's text as a mask (1 a glyph pixel), drawn by the platform's own text on a small
// surface of its own, whose palette has white at 1 and black everywhere else.
std::vector<UCHAR> note_mask(const std::string& text) {
    static DDPalette mask_palette = [] {
        DDPalette p{};
        p.entries[1] = {255, 255, 255, 0};
        return p;
    }();
    DDSurface s;
    s.width = NOTE_W;
    s.height = NOTE_H;
    s.pitch = NOTE_W;
    s.pixels.reset(new UCHAR[static_cast<std::size_t>(NOTE_W) * NOTE_H]());
    s.palette = &mask_palette;
    if (HDC dc = plat_surface_get_dc(&s)) {
        plat_dc_set_text_color(dc, 0xFFFFFF);
        plat_dc_text_out(dc, 8, 3, text.c_str());
        plat_surface_release_dc(&s, dc);
    }
    return std::vector<UCHAR>(s.pixels.get(), s.pixels.get() + static_cast<std::size_t>(NOTE_W) * NOTE_H);
}

// ---------------------------------------------------------------------------------------
// Screenshots.

// Opens a new file, never one that exists already.
std::FILE* create_new(const std::string& path) { return std::fopen(path.c_str(), "wbx"); }

// A new file at path for writing, in place of whatever stood there: a file left by a crash
// goes, and a link planted there is removed, never followed.
std::FILE* create_temporary(const std::string& path) {
    unlink(path.c_str());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "wb");
    if (!f) close(fd);
    return f;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Settings.

PlatSettings plat_settings_parse(const char* text, std::size_t size) {
    PlatSettings s;
    if (!text) return s;
    size = std::min(size, SETTINGS_MAX_BYTES);
    std::size_t i = 0;
    while (i < size) {
        std::size_t end = i;
        while (end < size && text[end] != '\n') ++end;
        // "name value", separated by blanks; a trailing carriage return is a blank too.
        std::string line(text + i, end - i);
        i = end + 1;
        if (line.find('\0') != std::string::npos) continue;  // damaged: a number would end at the NUL
        std::vector<std::string> words;
        std::size_t p = 0;
        while (p < line.size()) {
            while (p < line.size() && (line[p] == ' ' || line[p] == '\t' || line[p] == '\r')) ++p;
            std::size_t q = p;
            while (q < line.size() && line[q] != ' ' && line[q] != '\t' && line[q] != '\r') ++q;
            if (q > p) words.emplace_back(line, p, q - p);
            p = q;
        }
        if (words.size() != 2) continue;
        int v = 0;
        if (words[0] == "volume" && parse_number(words[1], 0, 100, &v)) s.volume = v;
        if (words[0] == "muted" && parse_number(words[1], 0, 1, &v)) s.muted = v == 1;
    }
    return s;
}

std::string plat_settings_format(const PlatSettings& settings) {
    char text[64];
    std::snprintf(text, sizeof text, "volume %d\nmuted %d\n", std::clamp(settings.volume, 0, 100),
                  settings.muted ? 1 : 0);
    return text;
}

void plat_settings_set_dir(const std::string& dir) {
    settings_dir_chosen = true;
    settings_dir_value = dir.empty() || dir.back() == '/' ? dir : dir + "/";
}

std::string plat_player_dir() {
    // The XDG base-directory rules: a value that is empty or not an absolute path is to be
    // ignored. Cleared, so that the system's own lookup falls back to the home folder too.
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home && data_home[0] != '/') unsetenv("XDG_DATA_HOME");
    return backend_pref_dir();
}

void plat_settings_load() {
    const std::string path = settings_path();
    if (path.empty()) return;
    // A regular file only: a named pipe planted there would hold the start-up for ever.
    std::FILE* f = plat_open_regular(path.c_str(), LONG_MAX, nullptr, nullptr);
    if (!f) return;  // none yet: the defaults
    char text[SETTINGS_MAX_BYTES];
    const std::size_t n = std::fread(text, 1, sizeof text, f);
    std::fclose(f);
    const PlatSettings s = plat_settings_parse(text, n);
    plat_volume_set(s.volume, s.muted);
}

bool plat_settings_save() {
    const std::string path = settings_path();
    if (path.empty()) return false;
    const std::string text = plat_settings_format({plat_volume_percent(), plat_volume_muted()});
    // Written aside and renamed over, so a crash never leaves half a file.
    const std::string temporary = path + ".new";
    std::FILE* f = create_temporary(temporary);
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Keys.

void plat_player_keys(int volume_steps, bool toggle_mute, bool screenshot) {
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
        plat_note(path.empty() ? "SCREENSHOT FAILED" : "SCREENSHOT SAVED");
    }
}

// ---------------------------------------------------------------------------------------
// Screenshots.

std::string plat_screenshot_dir() {
    for (const char* name : {"XDG_PICTURES_DIR", "HOME"}) {
        const char* dir = std::getenv(name);
        if (dir && *dir) return dir[std::strlen(dir) - 1] == '/' ? dir : std::string(dir) + "/";
    }
    return "";
}

bool plat_write_bmp8(const char* path, const UCHAR* pixels, int width, int height, int pitch,
                     const PALETTEENTRY* palette) {
    if (!path || !pixels || !palette || width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    std::FILE* f = create_new(path);
    if (!f) return false;
    const std::vector<UCHAR> b = bmp8_file(pixels, width, height, static_cast<std::size_t>(pitch), [&](int i) {
        return std::array<std::uint8_t, 3>{palette[i].peRed, palette[i].peGreen, palette[i].peBlue};
    });
    const bool written = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    if (std::fclose(f) != 0 || !written) {
        std::remove(path);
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
    if (!localtime_r(&now, &local) || !std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local)) return "";
    const std::string base = dir + "rogue-zorblets-" + stamp;
    for (int n = 1; n < 100; ++n) {
        const std::string path = n == 1 ? base + ".bmp" : base + "-" + std::to_string(n) + ".bmp";
        if (plat_write_bmp8(path.c_str(), page->pixels.get(), page->width, page->height, page->pitch,
                            plat_palette_for(page)->entries))
            return path;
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
    note_pixels = note_mask(note_text);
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
    if (note_text.empty() || width < NOTE_W + NOTE_MARGIN || height < NOTE_H + NOTE_MARGIN) return page;
    composed.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(composed.data() + static_cast<std::size_t>(y) * width, page + static_cast<std::size_t>(y) * pitch,
                    static_cast<std::size_t>(width));
    // A dark box with light text, in whatever colours the page's palette has nearest.
    const UCHAR dark = nearest(palette, 0, 0, 0);
    const UCHAR light = nearest(palette, 255, 255, 255);
    const std::vector<UCHAR>& mask = note_pixels;
    const int left = width - NOTE_W - NOTE_MARGIN, top = NOTE_MARGIN;
    for (int y = 0; y < NOTE_H; ++y) {
        UCHAR* row = composed.data() + static_cast<std::size_t>(top + y) * width + left;
        for (int x = 0; x < NOTE_W; ++x) row[x] = mask[static_cast<std::size_t>(y) * NOTE_W + x] ? light : dark;
    }
    *out_pitch = width;
    return composed.data();
}
