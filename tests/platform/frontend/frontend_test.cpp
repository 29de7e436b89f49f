// The player's own controls: the settings file, the volume and mute keys, screenshots read
// back by the engine's own loader, and the notes laid over the screen but never on the page.
#include "engine/platform/frontend/frontend.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/display/display.h"
#include "engine/platform/core/start.h"
#include "engine/platform/device/device.h"
#include "engine/platform/shell/pump.h"
#include "engine/platform/util/keys.h"
#include "support/headless.h"

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PlayerControls : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        char pattern[] = "/tmp/zorblets_player_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        plat_settings_set_dir(dir_);
        plat_volume_set(PLAT_VOLUME_DEFAULT, false);
        plat_note("");
        const char* pictures = std::getenv("XDG_PICTURES_DIR");
        saved_pictures_ = pictures ? pictures : "";
        had_pictures_ = pictures != nullptr;
        setenv("XDG_PICTURES_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        plat_settings_set_dir("");
        plat_volume_set(PLAT_VOLUME_DEFAULT, false);
        plat_note("");
        if (had_pictures_) {
            setenv("XDG_PICTURES_DIR", saved_pictures_.c_str(), 1);
        } else {
            unsetenv("XDG_PICTURES_DIR");
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        DisplayTest::TearDown();
    }
    static void keys(int volume_steps, bool mute = false, bool screenshot = false) {
        PlatPlayerKeys asked;
        asked.volume_steps = volume_steps;
        asked.toggle_mute = mute;
        asked.screenshot = screenshot;
        plat_player_keys(asked);
    }
    std::string dir_;
    std::string saved_pictures_;
    bool had_pictures_ = false;
};

TEST_F(PlayerControls, SettingsAreReadDefensively) {
    using namespace std::string_view_literals;
    struct Row {
        std::string_view text;
        int volume;
        bool muted;
    };
    const Row rows[] = {
        {"volume 40\nmuted 1\n", 40, true},
        {"muted 0\r\nvolume 70\r\n", 70, false},
        {"  volume\t30  \n", 30, false},
        {"", PLAT_VOLUME_DEFAULT, false},
        {"volume 140\nmuted 2\n", PLAT_VOLUME_DEFAULT, false},  // out of range
        {"volume -5\n", PLAT_VOLUME_DEFAULT, false},
        {"volume 5x\nvolume\nvolume 1 2\n", PLAT_VOLUME_DEFAULT, false},  // malformed
        {"volume 99999999999999999999\n", PLAT_VOLUME_DEFAULT, false},
        {"colour red\nvolume 20\n", 20, false},  // unknown names passed over
        {"volume 60", 60, false},                // no final newline
        {"volume 60\nvolume 10\n", 10, false},   // the last word wins
        {"volume 5\0"
         "0\nmuted 1\n"sv,
         PLAT_VOLUME_DEFAULT, true},  // a NUL damages its line alone
        {"volume 45\nvolume\0 7\n"sv, 45, false},
    };
    for (const Row& r : rows) {
        const PlatSettings s = plat_settings_parse(r.text.data(), r.text.size());
        EXPECT_EQ(s.volume, r.volume) << r.text;
        EXPECT_EQ(s.muted, r.muted) << r.text;
    }
    // Binary rubbish and a text cut short in the middle of a number.
    const char rubbish[] = {'\0', '\xff', 'v', 'o', 'l', '\n', '\0', 'm'};
    EXPECT_EQ(plat_settings_parse(rubbish, sizeof rubbish).volume, PLAT_VOLUME_DEFAULT);
    EXPECT_EQ(plat_settings_parse("volume 35", 8).volume, 3);
    EXPECT_EQ(plat_settings_parse(nullptr, 12).volume, PLAT_VOLUME_DEFAULT);
}

// The window's lines: each read on its own, anything unbelievable passed over.
TEST(PlayerSettings, TheWindowIsReadDefensivelyAndWrittenBackAlike) {
    using namespace std::string_view_literals;
    struct Row {
        std::string_view text;
        int fullscreen;  // -1: not given
        int w, h;        // 0: no size
        bool placed;
        int x, y;
    };
    const Row rows[] = {
        {"fullscreen 0\nwindow_size 1000 750\nwindow_place 37 -22\n", 0, 1000, 750, true, 37, -22},
        {"window_place  -1913\t205\r\nfullscreen 1\n", 1, 0, 0, true, -1913, 205},
        {"window_size 639 480\nwindow_size 640 479\n", -1, 0, 0, false, 0, 0},            // smaller than the page
        {"window_size 16385 900\nwindow_size 900 99999999999\n", -1, 0, 0, false, 0, 0},  // absurd
        {"window_size 800 600 4\nwindow_size 800\nwindow_size 8O0 600\n", -1, 0, 0, false, 0, 0},
        {"window_place 70000 10\nwindow_place 0x10 3\nfullscreen 0\nfullscreen 2\n", 0, 0, 0, false, 0, 0},
        {"window_size 720 5\0"
         "40\nwindow_place 3 4\n"sv,
         -1, 0, 0, true, 3, 4},                                                       // a NUL damages its line alone
        {"window_size 800 600\nwindow_size 1024 768\n", -1, 1024, 768, false, 0, 0},  // the last one wins
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const PlatSettings s = plat_settings_parse(r.text.data(), r.text.size());
        EXPECT_EQ(s.fullscreen_known ? (s.fullscreen ? 1 : 0) : -1, r.fullscreen);
        EXPECT_EQ(s.window.sized ? s.window.w : 0, r.w);
        EXPECT_EQ(s.window.sized ? s.window.h : 0, r.h);
        EXPECT_EQ(s.window.placed, r.placed);
        if (r.placed) {
            EXPECT_EQ(std::make_pair(s.window.x, s.window.y), std::make_pair(r.x, r.y));
        }
        // Written out and read again, the same settings.
        const std::string again = plat_settings_format(s);
        const PlatSettings t = plat_settings_parse(again.data(), again.size());
        EXPECT_EQ(plat_settings_format(t), again);
        EXPECT_EQ(t.volume, s.volume);
        EXPECT_EQ(t.fullscreen_known, s.fullscreen_known);
        EXPECT_EQ(t.window.sized, s.window.sized);
        EXPECT_EQ(t.window.placed, s.window.placed);
    }
    PlatSettings full;
    full.volume = 35;
    full.fullscreen_known = true;
    full.fullscreen = false;
    full.window = {true, 1280, 960, true, -7, 31};
    EXPECT_EQ(plat_settings_format(full),
              "volume 35\nmuted 0\nscaling integer\nfullscreen 0\nwindow_size 1280 960\nwindow_place -7 31\n");
}

// A window remembered or restored: sized and placed, sized alone, placed alone, neither.
constexpr BackendWindowPlace at(int w, int h, int x, int y) { return {true, w, h, true, x, y}; }
constexpr BackendWindowPlace sized(int w, int h) { return {true, w, h, false, 0, 0}; }
constexpr BackendWindowPlace placed(int x, int y) { return {false, 0, 0, true, x, y}; }
constexpr BackendWindowPlace none{};

// Where a remembered window goes on the displays of today: wholly on the display holding its
// title bar (else the first), its frame too, shrunk when it no longer fits there.
TEST(PlayerSettings, ARememberedWindowComesBackOnlyWhereItCanBeSeenAndGrabbed) {
    // Two side by side: a 1920 x 1050 one and a 1280 x 1024 one to its left, a little lower.
    const BackendRect two[] = {{0, 0, 1920, 1050}, {-1280, 56, 1280, 1024}};
    const BackendRect small[] = {{0, 0, 1366, 738}};
    // A 1920 x 1080 desktop's window brought to a 1366 x 768 laptop, its panel taking 28 rows.
    const BackendRect laptop[] = {{0, 0, 1366, 740}};
    // The big display, and the laptop's to its right.
    const BackendRect side[] = {{0, 0, 1920, 1050}, {1920, 0, 1366, 740}};
    const BackendRect phone[] = {{0, 0, 800, 450}};
    const BackendRect tiny[] = {{0, 0, 40, 30}};
    // Of no size, or beyond any desktop.
    const BackendRect hostile[] = {
        {0, 0, -1366, -740}, {INT_MAX - 10, 0, 1000, 800}, {0, 0, 0, 0}, {7, INT_MIN, 1366, 740}};
    // Such displays before a real one.
    const BackendRect mixed[] = {{0, 0, -1366, -740}, {INT_MAX - 10, 0, 1000, 800}, {0, 0, 1366, 740}};
    struct Row {
        const char* what;
        BackendWindowPlace remembered;
        const BackendRect* displays;
        int count;
        BackendWindowPlace expected;
    };
    // clang-format off
    const Row rows[] = {
        // Fits and can be grabbed: as it was.
        {"as it was",                          at(1000, 750, 300, 120),        two, 2,     at(1000, 750, 300, 120)},
        {"on the left display",                at(960, 720, -1100, 90),        two, 2,     at(960, 720, -1100, 90)},
        {"title bar just reachable",           at(800, 600, 1792, 1001),       two, 2,     at(800, 600, 1792, 1001)},
        {"maximised, all but its title bar",   at(1920, 1020, 0, 30),          two, 2,     at(1920, 1020, 0, 30)},
        {"on the right of two side by side",   at(800, 600, 2200, 60),         side, 2,    at(800, 600, 2200, 60)},
        // Out of reach: moved the least that puts it and its frame on the first display.
        {"above the left display's top",       at(960, 720, -1100, 20),        two, 2,     at(960, 720, 8, 48)},
        {"off to the right",                   at(800, 600, 1900, 100),        two, 2,     at(800, 600, 1112, 100)},
        {"title bar below the bottom",         at(800, 600, 300, 1003),        two, 2,     at(800, 600, 300, 442)},
        {"a display that is gone",             at(800, 600, 2400, 100),        small, 1,   at(800, 600, 558, 100)},
        // Too big, frame and all: the largest whole-number scale of the page that fits, wholly on the display.
        {"too big for today's display",        at(1600, 1200, 10, 10),         small, 1,   at(640, 480, 10, 48)},
        {"from 1920 x 1080 to the laptop",     at(1000, 750, 400, 200),        laptop, 1,  at(640, 480, 400, 200)},
        {"twice the page, 740 high",           at(1280, 960, 100, 50),         laptop, 1,  at(640, 480, 100, 50)},
        {"too big for the laptop on the side", at(1000, 750, 2100, 100),       side, 2,    at(640, 480, 2100, 100)},
        {"too big and unplaced: centred",      sized(1000, 750),               laptop, 1,  sized(640, 480)},
        // A display smaller than the page: the largest of the page's shape, never below 64 x 48.
        {"a phone-like display",               at(1000, 750, 50, 50),          phone, 1,   at(524, 393, 50, 49)},
        {"the phone, no size remembered",      none,                           phone, 1,   sized(524, 393)},
        {"smaller than the smallest window",   at(1000, 750, 5, 5),            tiny, 1,    at(64, 48, 8, 48)},
        // No size, or no display: the backend's own, centred.
        {"a place but no size",                placed(10, 10),                 two, 2,     none},
        {"no display known",                   at(800, 600, 10, 10),           two, 0,     none},
        {"a count below zero",                 at(800, 600, 10, 10),           two, -3,    none},
        {"no displays at all",                 at(800, 600, 10, 10),           nullptr, 2, none},
        // Hostile values.
        {"a size below zero",                  at(-1000, -750, 10, 10),        two, 2,     none},
        {"a huge size",                        at(INT_MAX, INT_MAX, 10, 10),   two, 2,     none},
        {"a place at the ends of the numbers", at(800, 600, INT_MAX, INT_MIN), two, 2,     at(800, 600, 1112, 48)},
        {"the other ends",                     at(800, 600, INT_MIN, INT_MAX), laptop, 1,  at(800, 600, 8, 132)},
        {"displays of no size or too far",     at(800, 600, 10, 10),           hostile, 4, none},
        {"such displays before a real one",    at(800, 600, 30, 70),           mixed, 3,   at(800, 600, 30, 70)},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const BackendWindowPlace p = plat_window_restore(r.remembered, r.displays, r.count);
        EXPECT_EQ(p.sized, r.expected.sized);
        EXPECT_EQ(std::make_pair(p.w, p.h), std::make_pair(r.expected.w, r.expected.h));
        EXPECT_EQ(p.placed, r.expected.placed);
        EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(r.expected.x, r.expected.y));
    }
}

TEST_F(PlayerControls, VolumeKeysStepMuteAndAreRememberedBetweenRuns) {
    struct Step {
        int steps;
        bool mute;
        int volume;
        bool muted;
        const char* note;
    };
    const Step steps[] = {
        {-3, false, 70, false, "VOLUME 70%"},  {0, true, 70, true, "SOUND MUTED"},  {1, false, 80, false, "VOLUME 80%"},
        {5, false, 100, false, "VOLUME 100%"}, {-12, false, 0, false, "VOLUME 0%"}, {0, true, 0, true, "SOUND MUTED"},
        {0, true, 0, false, "VOLUME 0%"},      {4, false, 40, false, "VOLUME 40%"},
    };
    for (const Step& s : steps) {
        keys(s.steps, s.mute);
        EXPECT_EQ(plat_volume_percent(), s.volume);
        EXPECT_EQ(plat_volume_muted(), s.muted);
        ASSERT_NE(plat_note_text(), nullptr);
        EXPECT_STREQ(plat_note_text(), s.note);
    }
    EXPECT_EQ(read_text(dir_ + "/settings.txt"), "volume 40\nmuted 0\nscaling integer\n");
    // The next run starts where this one left off.
    plat_volume_set(PLAT_VOLUME_DEFAULT, true);
    plat_settings_load();
    EXPECT_EQ(plat_volume_percent(), 40);
    EXPECT_FALSE(plat_volume_muted());
}

// The window system's key, as SDL names it and as the page's browser codes it.
struct WindowKey {
    const char* sdl;
    const char* browser;
    bool alt;
};

// Through the SDL backend's own events, or as the page reports the key, to the core's pump.
void press(const WindowKey& key, bool from_sdl) {
    if (from_sdl) {
        plat_test_window_key(key.sdl, key.alt);
        return;
    }
    BackendEvents events;
    events.keys_down.push_back(
        {key_by_browser_code(key.browser)->usb, BACKEND_NO_LABEL, false, key.alt ? BACKEND_MOD_ALT : 0u});
    plat_handle_events(events);
}

TEST_F(PlayerControls, TheKeysAreHeardFromTheWindowSystemAndThePage) {
    struct Row {
        WindowKey key;
        int volume;
        bool muted;
    };
    const Row rows[] = {
        {{"-", "Minus", false}, 90, false},   {{"Keypad -", "NumpadSubtract", false}, 80, false},
        {{"=", "Equal", false}, 90, false},   {{"Keypad +", "NumpadAdd", false}, 100, false},
        {{"0", "Digit0", false}, 100, true},  {{"0", "Digit0", false}, 100, false},
        {{"-", "Minus", true}, 100, false},    // Alt held: not ours
        {{"9", "Digit9", false}, 100, false},  // the game's keys and others: left alone
        {{"P", "KeyP", false}, 100, false},
    };
    for (const bool from_sdl : {true, false}) {
        SCOPED_TRACE(from_sdl ? "from SDL" : "from the page");
        plat_volume_set(PLAT_VOLUME_DEFAULT, false);
        for (const Row& r : rows) {
            press(r.key, from_sdl);
            EXPECT_EQ(plat_volume_percent(), r.volume) << r.key.sdl << (r.key.alt ? " with Alt" : "");
            EXPECT_EQ(plat_volume_muted(), r.muted) << r.key.sdl << (r.key.alt ? " with Alt" : "");
        }
    }
    press({"F12", "F12", false}, true);
    ASSERT_NE(plat_note_text(), nullptr);
    EXPECT_EQ(std::string(plat_note_text()).rfind("SAVED rogue-zorblets-", 0), 0u) << "the note names the file";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()),
              2);  // the screenshot and the settings
}

TEST_F(PlayerControls, AMissingOrDamagedSettingsFileLeavesTheDefaults) {
    const std::string settings = dir_ + "/settings.txt";
    plat_volume_set(PLAT_VOLUME_DEFAULT, false);
    plat_settings_load();  // none yet
    EXPECT_EQ(plat_volume_percent(), PLAT_VOLUME_DEFAULT);
    EXPECT_TRUE(plat_settings_save_window());  // as the program ends
    EXPECT_FALSE(std::filesystem::exists(settings)) << "nothing changed, and no file is made";
    // The whole file is read, past a line too long to be a setting.
    std::ofstream(settings) << std::string(10000, 'x') << "\nvolume 30\n";
    plat_settings_load();
    EXPECT_EQ(plat_volume_percent(), 30);
    // A file too large to be settings is not read, and never written over.
    const std::string large = "volume 20\n" + std::string(1 << 20, '#');
    std::ofstream(settings, std::ios::binary) << large;
    plat_volume_set(70, false);
    plat_settings_load();
    EXPECT_EQ(plat_volume_percent(), 70);
    keys(-1);
    EXPECT_EQ(read_text(settings), large);
    plat_settings_set_dir(dir_ + "/no/such/folder");
    plat_settings_load();
    EXPECT_FALSE(plat_settings_save());
}

// The lines the game does not understand are named once, at start, by their number; the
// settings and bindings it reads are not (the game's actions come after the file is read).
TEST_F(PlayerControls, TheLinesNotUnderstoodAreNamedAtStart) {
    using namespace std::string_literals;
    std::ofstream(dir_ + "/settings.txt", std::ios::binary)
        << "# mine\nvolume 70\nkey_left Left\ncolour red\nvolume 5\0x\nkey_fire Nowhere\nbutton_fire a\n"s;
    testing::internal::CaptureStderr();
    plat_settings_load();
    const std::string told = testing::internal::GetCapturedStderr();
    for (const int line : {4, 5, 6})
        EXPECT_NE(told.find("line " + std::to_string(line) + " is not understood"), std::string::npos) << told;
    for (const int line : {1, 2, 3, 7})
        EXPECT_EQ(told.find("line " + std::to_string(line) + " "), std::string::npos) << told;
    EXPECT_EQ(plat_volume_percent(), 70);
}

// A change of one setting writes that setting's line alone, in place of the old: comments,
// blank lines, unknown and damaged lines, bindings, line ends and spacing stay byte for byte,
// and settings the file lacks are added at its end. Without a change nothing is written.
// A binding changed in the options screen: its action's lines change as a whole, in place of
// the first of them; every other line stays as it was.
TEST(SettingsMerge, AChangedBindingReplacesItsOwnLinesAlone) {
    const struct {
        const char* what;
        std::string file, now;
        std::vector<std::string> lists;
        std::string after;
    } rows[] = {
        {"in place of the first, comments between kept",
         "# keys\nkey_left A\n# mine\nkey_left B\nvolume 50\n",
         "key_left F1\nkey_left Left\n",
         {"key_left"},
         "# keys\nkey_left F1\nkey_left Left\n# mine\nvolume 50\n"},
        {"back to the game's own: the lines go, CRLF kept",
         "key_fire Space\r\nkey_left A\r\nmuted 0\r\n",
         "",
         {"key_left"},
         "key_fire Space\r\nmuted 0\r\n"},
        {"a damaged line of the same action stays",
         "key_left Nowhere\nkey_left A\n",
         "key_left B\n",
         {"key_left"},
         "key_left Nowhere\nkey_left B\n"},
        {"the same keys, written otherwise: untouched",
         "key_left  a\nkey_left left\n",
         "key_left A\nkey_left Left\n",
         {"key_left"},
         "key_left  a\nkey_left left\n"},
        {"no key at all", "key_left A\n", "key_left none\n", {"key_left"}, "key_left none\n"},
        {"new at the end of a file without a last line end",
         "volume 50",
         "button_fire b\n",
         {"button_fire"},
         "volume 50\nbutton_fire b\n"},
        {"another action's lines and an unknown action's stay",
         "key_fire X\nkey_jump Q\nkey_left A\n",
         "key_left B\n",
         {"key_left"},
         "key_fire X\nkey_jump Q\nkey_left B\n"},
    };
    for (const auto& row : rows) EXPECT_EQ(plat_settings_merge(row.file, row.now, row.lists), row.after) << row.what;
}

TEST_F(PlayerControls, AChangeKeepsEveryLineItDidNotChange) {
    using namespace std::string_literals;
    const std::string comments(100 * 1024, '#');
    // Bindings past those read are kept too, and the game adds none of its own.
    std::string bindings;
    for (int i = 0; i < 64; ++i) bindings += "key_left Left\n";
    bindings += "key_continue V\n";
    std::string repeated;
    for (int i = 0; i < 90000; ++i) repeated += "volume 70\n";
    struct Row {
        std::string file;
        // A step of the volume key (which also unmutes), the save as the program ends, or a save
        // with every setting as the file says.
        enum { volume_down, quit, unchanged } change;
        std::string after;
    };
    const Row rows[] = {
        {"# mine\n\nvolume 70\ncolour red\nkey_left Left\n", Row::volume_down,
         "# mine\n\nvolume 60\ncolour red\nkey_left Left\nmuted 0\nscaling integer\n"},
        {"volume 70\r\nmuted 1\r\nscaling fill\r\n", Row::volume_down, "volume 60\r\nmuted 0\r\nscaling fill\r\n"},
        {"volume 5\0x\nvolume 70\nmuted 0\nvolume 20\nscaling integer\n"s, Row::volume_down,
         "volume 5\0x\nvolume 10\nmuted 0\nscaling integer\n"s},
        {std::string(5000, 'x') + "\nvolume 70", Row::volume_down,
         std::string(5000, 'x') + "\nvolume 60\nmuted 0\nscaling integer\n"},
        {comments + "\nvolume 70\nmuted 0\nscaling integer\n", Row::volume_down,
         comments + "\nvolume 60\nmuted 0\nscaling integer\n"},
        {"  volume\t070  \nmuted 0\n", Row::quit, "  volume\t070  \nmuted 0\n"},
        {"# only a comment\n", Row::quit, "# only a comment\n"},
        {"muted 00\r\nvolume 100\r\nscaling  integer\r\nkey_fire Nowhere\r\n", Row::unchanged,
         "muted 00\r\nvolume 100\r\nscaling  integer\r\nkey_fire Nowhere\r\n"},
        {"volume 150\n", Row::volume_down, "volume 150\nvolume 90\nmuted 0\nscaling integer\n"},
        {bindings, Row::volume_down, bindings + "volume 90\nmuted 0\nscaling integer\n"},
        {repeated, Row::volume_down, "volume 60\nmuted 0\nscaling integer\n"},  // a near-MiB of one setting
    };
    const std::string settings = dir_ + "/settings.txt";
    for (const Row& row : rows) {
        std::ofstream(settings, std::ios::binary | std::ios::trunc) << row.file;
        plat_settings_load();
        if (row.change == Row::volume_down) keys(-1);
        if (row.change == Row::quit) {
            EXPECT_TRUE(plat_settings_save_window());
        }
        if (row.change == Row::unchanged) {
            EXPECT_TRUE(plat_settings_save());
        }
        EXPECT_EQ(read_text(settings), row.after) << row.file.substr(0, 80);
    }
}

// Files planted where the settings go: a named pipe is never waited on, and a link at the
// temporary name is never written through.
TEST_F(PlayerControls, SettingsFilesInHostilePlacesAreNeitherWaitedOnNorWrittenThrough) {
    const std::string settings = dir_ + "/settings.txt";
    ASSERT_EQ(mkfifo(settings.c_str(), 0644), 0);
    plat_volume_set(70, false);
    plat_settings_load();  // returns at once, the volume as it was
    EXPECT_EQ(plat_volume_percent(), 70);
    std::filesystem::remove(settings);

    const std::string victim = dir_ + "/victim.txt";
    std::ofstream(victim) << "not the settings\n";
    std::filesystem::create_symlink(victim, settings + ".new");
    keys(-2);
    EXPECT_EQ(read_text(victim), "not the settings\n");
    EXPECT_FALSE(std::filesystem::is_symlink(settings));
    // The settings themselves went to the real file (the other settings' lines follow).
    EXPECT_EQ(read_text(settings).rfind("volume 50\nmuted 0\n", 0), 0u) << read_text(settings);
}

// The player's folder for the program, with XDG_DATA_HOME as given, in a child process of
// its own (the backend asks the system once).
std::string player_dir_with(const char* xdg_data_home, const std::string& home) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", xdg_data_home, 1);
        const std::string dir = plat_player_dir();
        const bool sent = write(fds[1], dir.data(), dir.size()) == static_cast<ssize_t>(dir.size());
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    std::string dir;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) dir.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return dir;
}

// An empty or relative XDG_DATA_HOME counts as unset, as the XDG base-directory rules say.
TEST_F(PlayerControls, TheSettingsFolderFollowsTheXdgRules) {
    const std::string home = dir_ + "/home";
    const std::string absolute = dir_ + "/data";
    struct Row {
        const char* xdg_data_home;
        std::string dir;
    };
    const Row rows[] = {
        {"", home + "/.local/share/rogue-zorblets/"},
        {"relative/data", home + "/.local/share/rogue-zorblets/"},
        {absolute.c_str(), absolute + "/rogue-zorblets/"},
    };
    for (const Row& r : rows) EXPECT_EQ(player_dir_with(r.xdg_data_home, home), r.dir) << r.xdg_data_home;
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

// A page of stripes in a palette of distinct colours.
void draw_stripes() {
    PALETTEENTRY colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {static_cast<UCHAR>(i), static_cast<UCHAR>(255 - i), static_cast<UCHAR>(i * 7), 0};
    Set_Palette(colours);
    int pitch = 0;
    UCHAR* p = DD_Lock_Surface(lpddsprimary, &pitch);
    ASSERT_NE(p, nullptr);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) p[y * pitch + x] = static_cast<UCHAR>((x / 3 + y * 5) % 256);
    DD_Unlock_Surface(lpddsprimary, p);
}

// A PNG of 8-bit palette indices read back with nothing but the file format: every chunk's CRC,
// the zlib stream's stored blocks and its Adler-32 checked; why says what was wrong.
struct Png8 {
    std::uint32_t width = 0, height = 0;
    std::vector<unsigned char> palette, pixels;
    std::string why;
};

std::uint32_t be32(const std::vector<unsigned char>& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

std::uint32_t crc32_bitwise(const unsigned char* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// The zlib stream's stored blocks joined, or why not.
std::vector<unsigned char> unstore(const std::vector<unsigned char>& z, std::string* why) {
    std::vector<unsigned char> out;
    if (z.size() < 6 || (z[0] & 0x0F) != 8 || (z[0] * 256 + z[1]) % 31 != 0) return *why = "zlib header", out;
    std::size_t at = 2;
    for (bool last = false; !last;) {
        if (at + 5 > z.size() || (z[at] & 0x06) != 0) return *why = "not a stored block", out;
        last = z[at] & 1;
        const std::size_t n = z[at + 1] | z[at + 2] << 8, inverse = z[at + 3] | z[at + 4] << 8;
        if ((n ^ 0xFFFF) != inverse || at + 5 + n > z.size()) return *why = "block length", out;
        out.insert(out.end(), z.begin() + static_cast<std::ptrdiff_t>(at + 5),
                   z.begin() + static_cast<std::ptrdiff_t>(at + 5 + n));
        at += 5 + n;
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : out) a = (a + c) % 65521, b = (b + a) % 65521;
    if (at + 4 != z.size() || be32(z, at) != (b << 16 | a)) *why = "Adler-32";
    return out;
}

Png8 read_png8(const std::string& path) {
    const std::string text = read_text(path);
    const std::vector<unsigned char> f(text.begin(), text.end());
    Png8 png;
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (f.size() < 8 || !std::equal(signature, signature + 8, f.begin())) return png.why = "signature", png;
    std::vector<unsigned char> idat;
    std::string last;
    for (std::size_t at = 8; at < f.size() && png.why.empty();) {
        if (at + 12 > f.size() || be32(f, at) > f.size() - at - 12) return png.why = "chunk past the end", png;
        const std::size_t n = be32(f, at);
        const std::string type(f.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               f.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::vector<unsigned char> body(f.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                              f.begin() + static_cast<std::ptrdiff_t>(at + 8 + n));
        if (crc32_bitwise(&f[at + 4], n + 4) != be32(f, at + 8 + n)) png.why = type + " CRC";
        if (type == "IHDR" && n == 13) {
            png.width = be32(body, 0);
            png.height = be32(body, 4);
            if (body[8] != 8 || body[9] != 3 || body[10] || body[11] || body[12]) png.why = "not 8-bit indexed";
        }
        if (type == "PLTE") png.palette = body;
        if (type == "IDAT") idat.insert(idat.end(), body.begin(), body.end());
        last = type;
        at += 12 + n;
    }
    if (!png.why.empty()) return png;
    if (last != "IEND") return png.why = "no IEND at the end", png;
    const std::vector<unsigned char> rows = unstore(idat, &png.why);
    if (rows.size() != png.height * (png.width + 1)) return png.why += " rows", png;
    for (std::size_t y = 0; y < png.height; ++y) {
        if (rows[y * (png.width + 1)] != 0) return png.why = "a filtered row", png;
        png.pixels.insert(png.pixels.end(), rows.begin() + static_cast<std::ptrdiff_t>(y * (png.width + 1) + 1),
                          rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * (png.width + 1)));
    }
    return png;
}

TEST_F(PlayerControls, ScreenshotIsTheShownPageAsAPaletteImage) {
    draw_stripes();
    keys(0, false, true);
    ASSERT_NE(plat_note_text(), nullptr);
    EXPECT_EQ(std::string(plat_note_text()).rfind("SAVED rogue-zorblets-", 0), 0u) << "the note names the file";
    const std::string second = plat_screenshot_save();  // within the same second, most likely
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) files.push_back(e.path().filename().string());
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name.rfind("rogue-zorblets-", 0), 0u);
        EXPECT_EQ(name.substr(name.size() - 4), ".png");
        const Png8 png = read_png8(dir_ + "/" + name);
        ASSERT_EQ(png.why, "");
        EXPECT_EQ(png.width, 640u);
        EXPECT_EQ(png.height, 480u);
        ASSERT_EQ(png.palette.size(), 768u);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(png.palette[i * 3], i);
            ASSERT_EQ(png.palette[i * 3 + 1], 255 - i);
            ASSERT_EQ(png.palette[i * 3 + 2], static_cast<UCHAR>(i * 7));
        }
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) ASSERT_EQ(png.pixels[y * 640 + x], (x / 3 + y * 5) % 256) << x << "," << y;
    }
    EXPECT_NE(second, "");
}

// The page hands each screenshot to the browser and removes it at once: two in one second
// still have two names.
TEST_F(PlayerControls, TwoScreenshotsInOneSecondHaveTwoNamesThoughTheFirstIsGone) {
    draw_stripes();
    // rogue-zorblets-YYYYmmdd-HHMMSS[-N].png: its time stamp, and N (1 when none).
    const auto stamp_and_count = [](const std::string& path) {
        const std::string name = path.substr(path.rfind('/') + 1);
        const std::string stamp = name.substr(15, 15), rest = name.substr(30, name.size() - 34);
        return std::make_pair(stamp, rest.empty() ? 1 : std::stoi(rest.substr(1)));
    };
    // Until both fall in the same second: the clock is the real one.
    for (int tries = 0; tries < 100; ++tries) {
        const std::string first = plat_screenshot_save();
        ASSERT_NE(first, "");
        std::filesystem::remove(first);
        const std::string second = plat_screenshot_save();
        ASSERT_NE(second, "");
        std::filesystem::remove(second);
        const auto [first_stamp, first_n] = stamp_and_count(first);
        const auto [second_stamp, second_n] = stamp_and_count(second);
        if (first_stamp != second_stamp) continue;
        EXPECT_EQ(second_n, first_n + 1) << first << " then " << second;
        return;
    }
    FAIL() << "never two screenshots in one second";
}

TEST_F(PlayerControls, ScreenshotNeverOverwritesAndSaysWhenItCannotSave) {
    PALETTEENTRY palette[256] = {};
    palette[9] = {200, 100, 50, 0};
    const UCHAR pixels[4 * 3] = {};
    const std::string path = dir_ + "/taken.png";
    std::ofstream(path) << "the player's own file";
    EXPECT_FALSE(plat_write_png8(path.c_str(), pixels, 4, 3, 4, palette));
    EXPECT_EQ(read_text(path), "the player's own file");
    // Rows shorter than the pitch between them: only each row's own pixels are written.
    const UCHAR odd[7 * 2] = {9, 2, 3, 4, 5, 66, 77, 8, 9, 10, 11, 12, 88, 99};
    const std::string odd_path = dir_ + "/odd.png";
    ASSERT_TRUE(plat_write_png8(odd_path.c_str(), odd, 5, 2, 7, palette));
    const Png8 png = read_png8(odd_path);
    ASSERT_EQ(png.why, "");
    EXPECT_EQ(png.width, 5u);
    EXPECT_EQ(png.height, 2u);
    EXPECT_EQ(png.pixels, (std::vector<unsigned char>{9, 2, 3, 4, 5, 8, 9, 10, 11, 12}));
    EXPECT_EQ(std::vector<unsigned char>(png.palette.begin() + 27, png.palette.begin() + 30),
              (std::vector<unsigned char>{200, 100, 50}));
    EXPECT_FALSE(plat_write_png8((dir_ + "/narrow.png").c_str(), odd, 5, 2, 4, palette)) << "a pitch under the width";

    setenv("XDG_PICTURES_DIR", (dir_ + "/gone").c_str(), 1);
    keys(0, false, true);
    EXPECT_STREQ(plat_note_text(), "SCREENSHOT FAILED");
}

TEST_F(PlayerControls, NoteShowsOnTheScreenButNotOnThePage) {
    draw_stripes();
    ASSERT_TRUE(plat_test_window_resize(640, 480));
    plat_present_now();
    int w = 0, h = 0;
    const auto before = plat_test_window_pixels(&w, &h);
    const std::vector<UCHAR> page(plat_test_shown_page(), plat_test_shown_page() + 640 * 480);

    keys(-1);
    plat_present_now();
    const auto with_note = plat_test_window_pixels(&w, &h);
    ASSERT_EQ(with_note.size(), before.size());
    // Only the top-right corner changed on the screen, below the title's version text (its
    // first 15 rows); the page shown is the game's own.
    int changed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (with_note[static_cast<size_t>(y) * w + x] != before[static_cast<size_t>(y) * w + x]) {
                ++changed;
                EXPECT_GT(x, w / 2) << y;
                EXPECT_GE(y, 15) << x;
                EXPECT_LT(y, 50) << x;
            }
    EXPECT_GT(changed, 800);
    // Text on a box of one colour: the box's colour is that of its right edge.
    const std::uint32_t box = with_note[static_cast<size_t>(30) * w + (w - 10)];
    int text = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = w / 2; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            text += with_note[i] != before[i] && with_note[i] != box;
        }
    EXPECT_GT(text, 40);
    EXPECT_EQ(std::memcmp(plat_test_shown_page(), page.data(), page.size()), 0);
}

TEST(ScreenshotFolder, UserDirsNamesThePicturesFolderWithHomeExpandedAndNothingElse) {
    const std::string home = "/home/player";
    const struct {
        const char* text;
        const char* folder;
    } rows[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/player/Bilder"},
        {"# comment\n  XDG_PICTURES_DIR=\"/srv/shots\"\r\n", "/srv/shots"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"", "/home/player/My \"Pics\""},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/player/b"},  // the last counts
        {"XDG_PICTURES_DIR=\"$(rm -rf ~)\"", ""},                                            // no command
        {"XDG_PICTURES_DIR=\"$USER/pics\"", ""},                                             // no other variable
        {"XDG_PICTURES_DIR=\"`id`\"", ""},
        {"XDG_PICTURES_DIR=\"relative/pics\"", ""},
        {"XDG_PICTURES_DIR=\"$HOME/open", ""},           // no closing quote
        {"XDG_PICTURES_DIR=\"$HOME/x\"; rm -rf /", ""},  // more after the value
        {"XDG_PICTURES_DIR=$HOME/Pictures", ""},         // unquoted
        {"XDG_PICTURES_DIR=\"$HOME/a\tb\"", ""},         // a control character
        {"XDG_VIDEOS_DIR=\"$HOME/Videos\"", ""},
        {"XDG_PICTURES_DIR=\"$HOMEX/foo\"", ""},  // another name that begins as HOME does
        {"XDG_PICTURES_DIR=\"$HOME_PICS\"", ""},
        {"XDG_PICTURES_DIR=\"$HOME\"", "/home/player"},
        {"", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(plat_user_dirs_pictures(row.text, std::strlen(row.text), home), row.folder) << row.text;
    const std::string nul("XDG_PICTURES_DIR=\"$HOME/a\0b\"", 27);
    EXPECT_EQ(plat_user_dirs_pictures(nul.data(), nul.size(), home), "");
    EXPECT_EQ(plat_user_dirs_pictures("XDG_PICTURES_DIR=\"$HOME/p\"", 26, ""), "") << "no home";
    // A huge file: only its start is read.
    std::string huge(100000, '#');
    huge += "\nXDG_PICTURES_DIR=\"/late\"\n";
    EXPECT_EQ(plat_user_dirs_pictures(huge.data(), huge.size(), home), "");
}

}  // namespace
