// The screens: the text placers, the title screen with its keys and its countdown to the
// demo, the status line with its banners, and the game-over screen with its three keys. The
// blocking screens run with injected keys and virtual calendar seconds; a tap on each read
// of the keyboard looks at the page while a screen waits, and presses keys or moves the
// calendar on.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace zorblets {
namespace {

using Page = std::vector<UCHAR>;

// The title countdown is measured from the second at which the screen is entered, so the tests
// work with offsets from this base, such as CALENDAR_START + 18.
constexpr long CALENDAR_START = 1000000;

// Where a centred text starts: 7 pixels a character, blanks included.
int centred_x(const std::string& text) { return 320 - static_cast<int>(text.size()) * 7 / 2; }

std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Copies the 640 by 480 visible pixels into a tightly packed page, so that pixel (x, y) stands at
// y * 640 + x. Rows are copied one at a time because the surface may keep more than 640 bytes
// between row starts. If the lock gives no pointer, the page stays all zeros.
Page snapshot(LPDIRECTDRAWSURFACE surface) {
    Page page(640 * 480);
    int pitch = 0;
    const UCHAR* p = DD_Lock_Surface(surface, &pitch);
    if (p)
        for (int y = 0; y < 480; ++y) std::memcpy(&page[y * 640], p + y * pitch, 640);
    DD_Unlock_Surface(surface, nullptr);
    return page;
}

// A page filled with one colour with texts drawn on it, to compare a screen against.
struct Text {
    // Texts are drawn in list order, so a later one covers an earlier one where they overlap; the
    // dot and banner tests depend on that.
    std::string text;
    int x, y, colour;
};
// Overwrites the surface it is given. Take the snapshot of what the screen drew there before
// calling this, or the reference is compared with itself.
Page reference(LPDIRECTDRAWSURFACE surface, int fill, const std::vector<Text>& texts) {
    DD_Fill_Surface(surface, fill);
    for (const Text& t : texts) Draw_Text_GDI(t.text.c_str(), t.x, t.y, t.colour, surface);
    return snapshot(surface);
}

// Equal pages, or the first pixel at which they differ.
::testing::AssertionResult same_page(const Page& drawn, const Page& expected) {
    if (drawn.size() != expected.size()) return ::testing::AssertionFailure() << "pages of different sizes";
    // Turns the index back into a place on the screen: i = 134405 is (5, 210), since 210 * 640 + 5
    // = 134405. The int{} makes the colours print as numbers and not as characters.
    for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i] != expected[i])
            return ::testing::AssertionFailure() << "at (" << i % 640 << ", " << i / 640 << ") colour " << int{drawn[i]}
                                                 << ", expected " << int{expected[i]};
    return ::testing::AssertionSuccess();
}

// The keyboard tap: called after every read of the keyboard with the read's number (from 1).
std::function<void(int)> on_keyboard_read;
// Runs on across several screens within one test. A test that shows a screen repeatedly and relies
// on read numbers has to set it back to 0 before each showing.
int keyboard_reads = 0;
constexpr int READS_BEFORE_GIVING_UP = 100000;
// Runs after the read has taken its key state, so a key pressed at read k is first seen by read k
// + 1. That is why a test that presses its key at read 1 expects two reads in all.
void tap(PlatInputDevice device, const void*) {
    if (device != PlatInputDevice::keyboard) return;
    ++keyboard_reads;
    if (on_keyboard_read) on_keyboard_read(keyboard_reads);
    // A screen that never makes its choice would hang the test: ESC leaves both screens.
    if (keyboard_reads == READS_BEFORE_GIVING_UP) plat_test_key(DIK_ESCAPE, true);
}

// Fixture for all the screen tests: it replaces the keyboard and the calendar by ones the test
// controls and installs the tap, so that a blocking screen can be driven from inside its own wait
// loop.
class Screens : public GameTest {
protected:
    // The lives figure and the extra-life threshold are set after init_game, so that they follow
    // from the state it leaves. The threshold matters to the status line: a life is awarded as
    // soon as the score reaches next_extra_life_awarded, and 10000 keeps that from happening in
    // tests with small scores.
    void SetUp() override {
        GameTest::SetUp();
        distinct_palette();
        plat_test_use_injected_input();
        ASSERT_EQ(DInput_Init(), 1);
        ASSERT_EQ(DI_Init_Keyboard(), 1);
        plat_test_set_calendar_seconds(CALENDAR_START);
        keyboard_reads = 0;
        on_keyboard_read = nullptr;
        plat_test_set_input_tap(tap);
        init_game();
        player_lives_disp = player_lives;
        extra_life_val = next_extra_life_awarded = 10000;
    }
    // Many callbacks capture locals of the test body by reference, and those are gone by now, so
    // the callback is dropped before anything else runs. The real calendar is put back for tests
    // that follow.
    void TearDown() override {
        on_keyboard_read = nullptr;
        release_input();
        plat_test_use_real_calendar();
        GameTest::TearDown();
    }

    // Replaces the set of held keys: what was down before is released first, so nothing stays held
    // from an earlier step.
    static void hold(std::initializer_list<int> keys) {
        plat_test_release_keys();
        for (int key : keys) plat_test_key(key, true);
    }
    // Copies the whole page for one pixel, which is fine for a few probes but slow in a loop;
    // loops here take one snapshot and index it.
    static UCHAR pixel(LPDIRECTDRAWSURFACE surface, int x, int y) { return snapshot(surface)[y * 640 + x]; }
};

// ---------------------------------------------------------------------------------------
// Text placers.

TEST_F(Screens, PrintCentreCountsEveryCharacterAtSevenPixels) {
    // With its 24 leading blanks the line has 90 characters: 90 * 7 / 2 = 315, and 320 - 315 = 5,
    // the x expected below.
    const std::string continue_line = blanks(24) + "('Continue' starts at last completed wave with score at that time)";
    ASSERT_EQ(continue_line.size(), 90u);
    struct Row {
        std::string text;
        int x;
    };
    // The x values are written out and not computed by centred_x, so they also pin the rounding:
    // one character gives 7 / 2 = 3 and x 317, two give 7 and x 313, and three blanks with an x
    // give 14 and x 306.
    const Row rows[] = {
        {continue_line, 5}, {"a", 317}, {"ab", 313}, {"Rogue Zorblets", 271}, {blanks(3) + "x", 306},
    };
    for (const Row& row : rows) {
        DD_Fill_Surface(lpddsprimary, 0);
        print_centre(row.text.c_str(), 33, 210);
        const Page drawn = snapshot(lpddsprimary);
        EXPECT_TRUE(same_page(drawn, reference(lpddsprimary, 0, {{row.text, row.x, 33, 210}}))) << row.text;
    }
}

TEST_F(Screens, PrintLeftDrawsAtXTwentyOnTheFrontPage) {
    DD_Fill_Surface(lpddsprimary, 0);
    // Cleared to a known colour so that a stray write to the back page would show in the last
    // check.
    DD_Fill_Surface(lpddsback, 0);
    print_left("Game Basics:", 185, 125);
    const Page drawn = snapshot(lpddsprimary);
    EXPECT_TRUE(same_page(drawn, reference(lpddsprimary, 0, {{"Game Basics:", 20, 185, 125}})));
    EXPECT_TRUE(same_page(snapshot(lpddsback), Page(640 * 480, 0))) << "the back page stays as it was";
}

// ---------------------------------------------------------------------------------------
// Title screen.

// Every line of the title screen whose text is given, with its place and colour; the credit
// line (y 56) and the two contact lines (y 305, 325) are the project's own.
std::vector<Text> title_lines_given() {
    auto centred = [](const std::string& text, int y, int colour) { return Text{text, centred_x(text), y, colour}; };
    auto left = [](const std::string& text, int y, int colour) { return Text{text, 20, y, colour}; };
    // Coordinates as literals for the left-hand lines and through centred_x for the others. The
    // centred texts must keep their blanks exactly, since leading and trailing blanks move the
    // visible part.
    return {
        {"v 1.5", 600, 0, 144},
        centred("=============  ", 8, 198),
        centred("Rogue Zorblets", 20, 204),
        centred("=============  ", 34, 198),
        left("A simple left/right/up/down/fire game, written as an exercise in DirectX5 programming.", 105, 63),
        left("Play using keyboard (Z=left, X=right, K=up, M=down, SPACE=fire), or a digital joystick.", 130, 156),
        left("For *best* play mode use the MOUSE.  P=toggle Pause.  SPACE=end Demo.  ESC=Quit.", 145, 156),
        left("Game Basics:", 185, 125),
        left("1) You can use the sustained-fire capability of your Base Cannon as much as you want,", 200, 125),
        left(blanks(4) + "but *do* bear in mind that what goes up must come down, with attitude!", 215, 125),
        left(blanks(4) + "Use the sideways movement of your Cannon to affect angle of fire.", 230, 125),
        left("2) All on-screen shots are lethal to yourself, the Zorblets, and any opposing shots.", 245, 125),
        left("3) SCORE: Descending Zorblets=50, Flying Zorblets=200, Completed wave=500.", 260, 125),
        left(blanks(16) + std::string(115, '-'), 360, 100),
        centred("Enter starting difficulty - press...", 380, 210),
        centred("(1) Trainee (start wave 1, extra life every 10000)", 405, 180),
        centred("(2) Regular (start wave 3, extra life every 15000)", 420, 174),
        centred(blanks(21) + "(3) Pro" + blanks(8) + "(start wave 7, extra life every 20000)", 435, 30),
    };
}

// The rows of the project's own lines, which the comparison leaves out.
struct Band {
    int top, colour;
};
// Each entry is the y at which the line is drawn, then its colour. With 20 rows to a band, the
// last two cover 305 to 324 and 325 to 344, so they meet without overlapping.
constexpr Band own_lines[] = {{56, 59}, {305, 215}, {325, 215}};
constexpr int BAND_HEIGHT = 20;

// The top row belongs to the band and top + BAND_HEIGHT does not: 56 to 75 are inside the first
// band, 76 is outside.
bool in_own_line(int y) {
    for (const Band& b : own_lines)
        if (y >= b.top && y < b.top + BAND_HEIGHT) return true;
    return false;
}

TEST_F(Screens, TitleScreenDrawsEveryLineAndTheCountdownOnColourOne) {
    Page shown;
    // The page has to be copied while the screen waits, because leaving with a choice fades it out
    // and clears it. The 1 key pressed here is seen by the second read and ends the wait.
    on_keyboard_read = [&](int read) {
        if (read == 1) {
            shown = snapshot(lpddsprimary);
            plat_test_key(DIK_1, true);
        }
    };
    show_title_screen();
    ASSERT_EQ(keyboard_reads, 2);

    std::vector<Text> expected_texts = title_lines_given();
    // At the first read no second has been counted off, so all 19 dots stand, from x 580 to 580 +
    // 3 * 18 = 634.
    for (int i = 0; i < 19; ++i) expected_texts.push_back({".", 580 + 3 * i, 460, 144});
    // The title's background is colour 1, not 0; colour 0 is what the page holds once it has been
    // faded out and cleared.
    const Page expected = reference(lpddsprimary, 1, expected_texts);
    for (int y = 0; y < 480; ++y) {
        if (in_own_line(y)) continue;
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(shown[y * 640 + x], expected[y * 640 + x]) << "at (" << x << ", " << y << ")";
    }

    // The project's own lines: in their colours, and well inside the screen.
    for (const Band& band : own_lines) {
        // Starts with impossible edges, so a band holding nothing but background leaves right at
        // -1 and fails the check after the loops.
        int left = 640, right = -1;
        for (int y = band.top; y < band.top + BAND_HEIGHT; ++y)
            for (int x = 0; x < 640; ++x) {
                const UCHAR c = shown[y * 640 + x];
                // Colour 1 is the background. Whatever else stands in the band must have that
                // line's own colour, so a neighbouring text reaching into it would fail too.
                if (c == 1) continue;
                ASSERT_EQ(c, band.colour) << "at (" << x << ", " << y << ")";
                left = std::min(left, x);
                right = std::max(right, x);
            }
        ASSERT_GE(right, 0) << "the line at y " << band.top << " is drawn";
        EXPECT_GE(left, 20) << "y " << band.top;
        EXPECT_LE(right, 620) << "y " << band.top;
        // The middle is taken from the outermost drawn pixels: edges at 100 and 500 give 300,
        // which is 20 off and passes. The slack of 40 is needed because blanks count in the
        // centring but leave no pixels.
        EXPECT_LE(std::abs((left + right) / 2 - 320), 40) << "the line at y " << band.top << " looks centred";
    }
}

TEST_F(Screens, EveryTitleLineStaysInsideTheScreen) {
    // The right-most glyph pixel of a line drawn alone at x.
    auto right_edge = [](const Text& line, int x) {
        // The back page serves as scratch. Fill 0 lets any non-zero pixel count as part of a
        // glyph, and the result is -1 when nothing was drawn.
        DD_Fill_Surface(lpddsback, 0);
        Draw_Text_GDI(line.text.c_str(), x, line.y, line.colour, lpddsback);
        const Page page = snapshot(lpddsback);
        int right = -1;
        for (int y = 0; y < 480; ++y)
            for (int column = 0; column < 640; ++column)
                if (page[y * 640 + column]) right = std::max(right, column);
        return right;
    };
    for (const Text& line : title_lines_given()) {
        const int right = right_edge(line, line.x);
        EXPECT_GE(right, 0) << line.text;
        // The rule of hyphens is wider than the screen from x 20 and runs to its edge.
        if (line.text == blanks(16) + std::string(115, '-')) continue;
        // Two checks work together. A line ending at 500 must end at 484 when drawn 16 pixels
        // further left; one clipped at the edge would bring hidden pixels into view and end
        // further right than 16 less.
        EXPECT_LT(right, 639) << "\"" << line.text << "\" touches the right edge";
        // Drawn further left, a line that was cut off would show more of itself.
        EXPECT_EQ(right_edge(line, line.x - 16), right - 16) << "\"" << line.text << "\" runs off the screen";
    }
}

// One row of keys held on entry and the outcome. For a row that quits, the wave and extra-life
// columns are fillers that are not compared; the description is, and must still be empty.
struct TitleKeys {
    std::vector<int> held;
    bool quits;
    const char* description;
    int wave;
    unsigned int extra_life_val;
};

TEST_F(Screens, TitleScreenKeysRankEscapeThenOneTwoThree) {
    // Each choice appears both alone and with the keys it outranks. The wave is one below the
    // start wave printed on the title, 0, 2 and 6 for 1, 3 and 7, because new_wave moves on by one
    // before play.
    const TitleKeys rows[] = {
        {{DIK_ESCAPE, DIK_1, DIK_2, DIK_3}, true, "", 0, 0},
        {{DIK_ESCAPE}, true, "", 0, 0},
        {{DIK_1, DIK_2, DIK_3}, false, "trainee", 0, 10000},
        {{DIK_1}, false, "trainee", 0, 10000},
        {{DIK_2, DIK_3}, false, "regular", 2, 15000},
        {{DIK_2}, false, "regular", 2, 15000},
        {{DIK_3}, false, "pro", 6, 20000},
    };
    for (const TitleKeys& row : rows) {
        // The description, the extra-life values and the selected wave are set to values that no
        // choice gives, so a row cannot pass on what the row before left behind.
        std::strcpy(starting_level_description, "");
        extra_life_val = next_extra_life_awarded = 0;
        initial_wave_selected = -1;
        escape_pressed = 0;
        game_status = start_title;
        plat_test_release_keys();
        for (int key : row.held) plat_test_key(key, true);
        // Set back for each row, since the check below expects exactly one read per showing.
        keyboard_reads = 0;
        show_title_screen();
        EXPECT_EQ(keyboard_reads, 1) << "a key held on entry acts at once";
        EXPECT_EQ(escape_pressed, row.quits ? 1 : 0) << row.description;
        EXPECT_STREQ(starting_level_description, row.description);
        EXPECT_EQ(demo, DEMO_OFF);
        // Holds for the rows with ESC as well, so escape_pressed, not the game status, is what
        // tells quitting from starting a game.
        EXPECT_EQ(game_status, start_new_wave);
        if (row.quits) {
            // The point (2, 470) is clear of all the texts, so it shows the bare background: 1
            // while the title stands, 0 after the page has been cleared.
            EXPECT_EQ(pixel(lpddsprimary, 2, 470), 1) << "no fade: the title stays until the program ends";
            continue;
        }
        EXPECT_EQ(wave, row.wave) << row.description;
        EXPECT_EQ(initial_wave_selected, row.wave);
        EXPECT_EQ(extra_life_val, row.extra_life_val);
        EXPECT_EQ(next_extra_life_awarded, row.extra_life_val);
        EXPECT_EQ(pixel(lpddsprimary, 2, 470), 0) << "faded out and cleared";
        EXPECT_EQ(pixel(lpddsback, 2, 470), 0);
    }
}

TEST_F(Screens, TitleScreenStartsANewGame) {
    // Leftovers of a finished, paused demo, each different from what a new game must start with,
    // so that the checks show the screen really resets them.
    wave = 9;
    score = 1234;
    player_lives = 0;
    pause = PAUSE_ON;
    demo = DEMO_ON;
    hold({DIK_3});
    show_title_screen();
    EXPECT_EQ(wave, 6);
    EXPECT_EQ(score, 0u);
    EXPECT_EQ(player_lives, 3);
    EXPECT_EQ(pause, PAUSE_OFF);
    EXPECT_EQ(demo, DEMO_OFF);
}

TEST_F(Screens, NineteenSecondsWithoutAKeyStartTheDemo) {
    std::set<int> waves;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        // A fixed seed for each round makes the demo's random wave repeatable from run to run.
        plat_srand(seed);
        plat_test_release_keys();
        // The countdown starts from the calendar at entry. Left at CALENDAR_START + 19 from the
        // round before, it would never reach nineteen seconds with the times set below, and the
        // wait would end only by the tap's ESC.
        plat_test_set_calendar_seconds(CALENDAR_START);
        // Eighteen seconds are not enough; the demo starts in the pass that sees nineteen.
        on_keyboard_read = [](int read) {
            if (read == 1) plat_test_set_calendar_seconds(CALENDAR_START + 18);
            if (read == 2) plat_test_set_calendar_seconds(CALENDAR_START + 19);
        };
        keyboard_reads = 0;
        show_title_screen();
        // Read 1 moves the calendar to 18 seconds, the second pass finds that too few, read 2
        // moves it to 19, and the third pass starts the demo. Two reads would mean that it started
        // a second early.
        ASSERT_EQ(keyboard_reads, 3);
        ASSERT_EQ(escape_pressed, 0);
        ASSERT_EQ(demo, DEMO_ON);
        ASSERT_STREQ(starting_level_description, "DEMO");
        ASSERT_EQ(extra_life_val, 60000u);
        ASSERT_EQ(next_extra_life_awarded, 60000u);
        ASSERT_EQ(initial_wave_selected, wave);
        ASSERT_EQ(game_status, start_new_wave);
        ASSERT_GE(wave, 8);
        ASSERT_LE(wave, 12);
        waves.insert(wave);
    }
    // The range checks above bound each wave; comparing the whole set also proves that all five
    // values, both ends included, do come up.
    EXPECT_EQ(waves, (std::set<int>{8, 9, 10, 11, 12}));
}

TEST_F(Screens, TheDemoWaveIsNineToThirteen) {
    std::set<int> waves;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        plat_srand(seed);
        plat_test_set_calendar_seconds(CALENDAR_START);
        // Ignores the read number, so keyboard_reads may run on from round to round without being
        // set back.
        on_keyboard_read = [](int) { plat_test_set_calendar_seconds(CALENDAR_START + 19); };
        show_title_screen();
        ASSERT_EQ(demo, DEMO_ON);
        // The title screen leaves a wave of 8 to 12 and new_wave adds one, which gives the 9 to 13
        // that is played. The demo flag must survive that step.
        new_wave();
        ASSERT_EQ(game_status, in_progress);
        ASSERT_EQ(demo, DEMO_ON);
        ASSERT_GE(wave, 9);
        ASSERT_LE(wave, 13);
        waves.insert(wave);
    }
    EXPECT_EQ(waves, (std::set<int>{9, 10, 11, 12, 13}));
}

TEST_F(Screens, TheCountdownLosesADotEachSecondAndLeavesOneAtTheDemo) {
    // A second more at every read. Read k sees the page that passes 1 to k - 1 left; pass p
    // saw p - 1 seconds and, short of 19, drew its blot at 577 + 3 (p - 1).
    std::vector<Page> at_read;
    on_keyboard_read = [&](int read) {
        // The page seen at read k is stored at index k - 1, and the calendar then moves to k
        // seconds after the start.
        at_read.push_back(snapshot(lpddsprimary));
        plat_test_set_calendar_seconds(CALENDAR_START + read);
    };
    show_title_screen();
    ASSERT_EQ(at_read.size(), 20u) << "the twentieth pass sees 19 seconds and starts the demo";
    ASSERT_EQ(demo, DEMO_ON);

    // Cuts out columns 560 to 639 of rows 455 to 479, where the dots are, so that the other title
    // lines need not be in the reference.
    auto countdown = [](const Page& page) {
        Page corner;
        for (int y = 455; y < 480; ++y) corner.insert(corner.end(), &page[y * 640 + 560], &page[y * 640 + 640]);
        return corner;
    };
    // The inner loop draws nothing for k = 1, one blot at 577 for k = 2, a step left of the first
    // dot, and for k = 20 blots up to 577 + 3 * 18 = 631. The last dot, at 634, is not blotted.
    // Dots must come before blots in the list, since a blot is a dot in the background colour
    // drawn on top.
    for (int k = 1; k <= 20; ++k) {
        std::vector<Text> dots;
        for (int i = 0; i < 19; ++i) dots.push_back({".", 580 + 3 * i, 460, 144});
        for (int seconds = 0; seconds <= k - 2; ++seconds) dots.push_back({".", 577 + 3 * seconds, 460, 1});
        EXPECT_TRUE(countdown(at_read[k - 1]) == countdown(reference(lpddsback, 1, dots))) << "read " << k;
    }
    const Page last = countdown(at_read.back());
    EXPECT_NE(std::count(last.begin(), last.end(), 144), 0) << "one dot is left when the demo starts";
    // Compares the number of dot-coloured pixels with those of one dot drawn alone, so a
    // half-erased second dot would be noticed.
    const Page one_dot = countdown(reference(lpddsback, 1, {{".", 634, 460, 144}}));
    EXPECT_EQ(std::count(last.begin(), last.end(), 144), std::count(one_dot.begin(), one_dot.end(), 144));
}

TEST_F(Screens, TheCountdownIsTheSameWithSeveralPollsEachSecond) {
    // Three reads a second: pass p sees (p - 1) / 3 seconds, so read k sees the blots of
    // seconds 0 to (k - 2) / 3 and nothing drawn twice or left out.
    constexpr int READS_PER_SECOND = 3;
    std::vector<Page> at_read;
    on_keyboard_read = [&](int read) {
        at_read.push_back(snapshot(lpddsprimary));
        // Integer division holds the second for three reads: reads 1 and 2 leave it at 0, and
        // reads 3 to 5 make it 1.
        plat_test_set_calendar_seconds(CALENDAR_START + read / READS_PER_SECOND);
    };
    show_title_screen();
    // Pass 58 is the first to see 57 / 3 = 19 seconds, hence 19 * 3 + 1 reads.
    ASSERT_EQ(at_read.size(), 19u * READS_PER_SECOND + 1);
    ASSERT_EQ(demo, DEMO_ON);

    auto countdown = [](const Page& page) {
        Page corner;
        for (int y = 455; y < 480; ++y) corner.insert(corner.end(), &page[y * 640 + 560], &page[y * 640 + 640]);
        return corner;
    };
    for (int k = 1; k <= static_cast<int>(at_read.size()); ++k) {
        std::vector<Text> dots;
        for (int i = 0; i < 19; ++i) dots.push_back({".", 580 + 3 * i, 460, 144});
        // The guard is needed because integer division rounds towards zero: for k = 1, (1 - 2) / 3
        // is 0 and not -1, and the loop would expect a blot before the first pass has drawn one.
        if (k >= 2)
            for (int seconds = 0; seconds <= (k - 2) / READS_PER_SECOND; ++seconds)
                dots.push_back({".", 577 + 3 * seconds, 460, 1});
        EXPECT_TRUE(countdown(at_read[k - 1]) == countdown(reference(lpddsback, 1, dots))) << "read " << k;
    }
}

TEST_F(Screens, TheCountdownRestartsEachTimeTheTitleScreenIsEntered) {
    // Leaves the screen by a key with fifteen seconds already used up, so that a countdown carried
    // over to the next entry would show.
    on_keyboard_read = [](int read) {
        if (read == 1) plat_test_set_calendar_seconds(CALENDAR_START + 15);
        if (read == 2) plat_test_key(DIK_2, true);
    };
    show_title_screen();
    ASSERT_STREQ(starting_level_description, "regular");

    // Entered again fifteen seconds after the first time: 18 seconds later is not yet 19.
    keyboard_reads = 0;
    // The 2 key is still held from the first showing and would be taken by the first read of the
    // second.
    plat_test_release_keys();
    on_keyboard_read = [](int read) {
        // This is 33 seconds after the first entry but 18 after the second. A countdown that had
        // not restarted would begin the demo here, and the 1 key would never be read.
        if (read == 1) plat_test_set_calendar_seconds(CALENDAR_START + 15 + 18);
        if (read == 2) plat_test_key(DIK_1, true);
    };
    show_title_screen();
    EXPECT_EQ(demo_start_wait, CALENDAR_START + 15);
    EXPECT_EQ(demo_start_wait_elapsed, 18);
    EXPECT_EQ(demo, DEMO_OFF);
    EXPECT_STREQ(starting_level_description, "trainee");
}

// ---------------------------------------------------------------------------------------
// Status line.

struct StatusText {
    // The score is padded with zeros to eight digits but not cut to them, so the last row of the
    // table has nine.
    int lives;
    std::uint32_t score;
    const char* text;
};

TEST_F(Screens, StatusLineShowsLivesAndAnEightDigitScore) {
    // clang-format off
    const StatusText rows[] = {
        {3, 0, "3 : 00000000"},
        {1, 50, "1 : 00000050"},
        {0, 1234567, "0 : 01234567"},
        {12, 99999999, "12 : 99999999"},
        {4, 123456789, "4 : 123456789"},
    };
    // clang-format on
    for (const StatusText& row : rows) {
        player_lives = player_lives_disp = row.lives;
        score = row.score;
        // The highest possible threshold, so that even a score of 123456789 awards no life and the
        // lives figure stays as the row gives it.
        next_extra_life_awarded = 0xFFFFFFFFu;
        for (LPDIRECTDRAWSURFACE page : {lpddsprimary, lpddsback}) {
            // The letter passed to print_status_line picks the page: P for the front page, B for
            // the back page. Each is tried with the other cleared, to show that it is left alone.
            const char surface = page == lpddsprimary ? 'P' : 'B';
            LPDIRECTDRAWSURFACE other = page == lpddsprimary ? lpddsback : lpddsprimary;
            DD_Fill_Surface(page, 0);
            DD_Fill_Surface(other, 0);
            print_status_line(surface);
            EXPECT_STREQ(buffer, row.text);
            const Page drawn = snapshot(page);
            EXPECT_TRUE(same_page(drawn, reference(page, 0, {{row.text, 8, 460, 67}})))
                << row.text << " on " << surface;
            EXPECT_TRUE(same_page(snapshot(other), Page(640 * 480, 0))) << row.text << " on " << surface;
        }
    }
}

TEST_F(Screens, TheStatusLineShowsTheLivesFigureNotTheLives) {
    // The two values differ on purpose, so the text shows which of them was printed.
    player_lives = 2;
    player_lives_disp = 3;
    score = 0;
    print_status_line('P');
    EXPECT_STREQ(buffer, "3 : 00000000");
}

TEST_F(Screens, AnExtraLifeComesAtEachThresholdOnePerCall) {
    extra_life_val = next_extra_life_awarded = 10000;
    player_lives = player_lives_disp = 2;
    // One point short of the threshold; the next step, at exactly 10000, shows that reaching it is
    // enough.
    score = 9999;
    print_status_line('B');
    EXPECT_EQ(player_lives, 2);
    EXPECT_EQ(next_extra_life_awarded, 10000u);

    score = 10000;
    player_lives_disp = 1;  // as during the base's death animation
    print_status_line('B');
    EXPECT_EQ(player_lives, 3);
    EXPECT_EQ(player_lives_disp, 3);
    EXPECT_EQ(next_extra_life_awarded, 20000u);
    EXPECT_STREQ(buffer, "3 : 00010000") << "the new life is shown at once";

    // From a threshold of 20000, the first call gives a life and moves it to 30000, the second
    // gives another and moves it to 40000, and the third gives none because 35000 is below that.
    score = 35000;  // two thresholds passed at once: the second life on the next call
    print_status_line('B');
    EXPECT_EQ(player_lives, 4);
    EXPECT_EQ(next_extra_life_awarded, 30000u);
    print_status_line('B');
    EXPECT_EQ(player_lives, 5);
    EXPECT_EQ(next_extra_life_awarded, 40000u);
    print_status_line('B');
    EXPECT_EQ(player_lives, 5);
}

TEST_F(Screens, EndOfWaveMessagesByNumberAndTheLastForAnyOther) {
    struct Message {
        int number, x;
        const char* text;
    };
    const Message rows[] = {
        {0, 220, "< <   FINISHED 'EM OFF   > >"},
        {1, 210, "< <   GOOD SHOOTIN' THERE   > >"},
        {2, 220, "< <   SENT 'EM TO HELL!   > >"},
        {3, 200, "< <   SHOOT THEM SUCKERS DOWN   > >"},
        {4, 210, "< <   SPLATTED 'EM GOOD!!   > >"},
        {5, 220, "< <   MAKE 'EM SCREAM   > >"},
        {6, 230, "< <   ATTACK OVER   > >"},
        {7, 220, "< <   WAVE COMPLETED   > >"},
        {8, 230, "< <   MAKE MY DAY   > >"},
        {9, 220, "< <   WELL DONE PLAYER   > >"},
        {10, 220, "< <   WELL DONE PLAYER   > >"},
        {-1, 220, "< <   WELL DONE PLAYER   > >"},
        {INT_MAX, 220, "< <   WELL DONE PLAYER   > >"},
        {INT_MIN, 220, "< <   WELL DONE PLAYER   > >"},
    };
    player_lives_disp = 3;
    score = 500;
    for (const Message& row : rows) {
        // Any non-zero value brings up the message, so two different ones are tried.
        for (int nigh : {1, 4}) {
            wave_end_message = row.number;
            end_of_wave_nigh = nigh;
            DD_Fill_Surface(lpddsback, 0);
            DD_Fill_Surface(lpddsprimary, 0);
            // The generator is seeded alike before the call and before the test's own plat_rand,
            // so both get the same number. This works only while the message colour is the first
            // number print_status_line draws. Negative message numbers wrap round in the
            // conversion, -1 giving seed 6.
            plat_srand(static_cast<unsigned>(row.number) + 7u);
            print_status_line('P');
            // The message is expected on the back page although the status line itself was asked
            // for on the front page.
            const Page drawn = snapshot(lpddsback);
            plat_srand(static_cast<unsigned>(row.number) + 7u);
            // The remainder is 0 to 213, so the colour is 1 to 214 and never 0, which is the fill
            // used here.
            const int colour = plat_rand() % 214 + 1;  // a new colour at every call
            EXPECT_TRUE(same_page(drawn, reference(lpddsback, 0, {{row.text, row.x, 100, colour}})))
                << "message " << row.number;
        }
    }
}

TEST_F(Screens, NoEndOfWaveMessageWhileTheWaveRunsOrInADemo) {
    wave_end_message = 3;
    for (int demo_flag : {DEMO_OFF, DEMO_ON}) {
        // Each round has one reason for silence: without a demo the wave is not near its end, and
        // in the demo it is, but the demo suppresses the message.
        end_of_wave_nigh = demo_flag == DEMO_ON ? 2 : 0;
        demo = demo_flag;
        DD_Fill_Surface(lpddsback, 0);
        print_status_line('P');
        // Only the demo banner may stand on the back page, at y 200.
        const Page page = snapshot(lpddsback);
        // Rows 90 to 129 take in the message's place at y 100 and stay clear of the banner at y
        // 200.
        for (int y = 90; y < 130; ++y)
            for (int x = 0; x < 640; ++x) ASSERT_EQ(page[y * 640 + x], 0) << "demo " << demo_flag;
    }
}

TEST_F(Screens, TheFlickeringColoursRunFromOneTo214) {
    end_of_wave_nigh = 1;
    wave_end_message = 6;
    // Seeded once, outside the loop, so that the colours run on through the sequence; seeding in
    // each round would repeat one colour 3000 times.
    plat_srand(1);
    std::set<int> colours;
    for (int i = 0; i < 3000; ++i) {
        DD_Fill_Surface(lpddsback, 0);
        print_status_line('P');
        const Page page = snapshot(lpddsback);
        for (int y = 100; y < 120; ++y)
            for (int x = 200; x < 440; ++x)
                if (page[y * 640 + x]) colours.insert(page[y * 640 + x]);
    }
    // The set is ordered, so its ends are the lowest and highest colour seen. With the ends at 1
    // and 214, a size of 214 means that no colour between them is missing.
    EXPECT_EQ(*colours.begin(), 1);
    EXPECT_EQ(*colours.rbegin(), 214);
    EXPECT_EQ(colours.size(), 214u);
}

const char* const demo_banner = "<<  DEMO MODE (SPACE to end)  >>";
const char* const pause_banner = "< <   G A M E   P A U S E D   > >";

TEST_F(Screens, TheDemoBannerFlickersOnTheBackPage) {
    demo = DEMO_ON;
    score = 250;
    DD_Fill_Surface(lpddsback, 0);
    DD_Fill_Surface(lpddsprimary, 0);
    plat_srand(99);
    print_status_line('B');
    const Page back = snapshot(lpddsback);
    plat_srand(99);
    // The banner's colour must be the first number drawn in the call, as the test repeats the seed
    // and draws once.
    const int colour = plat_rand() % 214 + 1;
    EXPECT_TRUE(
        same_page(back, reference(lpddsback, 0, {{"3 : 00000250", 8, 460, 67}, {demo_banner, 204, 200, colour}})));
    EXPECT_TRUE(same_page(snapshot(lpddsprimary), Page(640 * 480, 0)));
}

TEST_F(Screens, PausedTheBannerGoesOnTheFrontPageOverTheDemoBanner) {
    for (int demo_flag : {DEMO_OFF, DEMO_ON}) {
        demo = demo_flag;
        pause = PAUSE_ON;
        // The last flipped frame of a demo, with its banner, stands on the front page.
        const std::vector<Text> last_frame = {{demo_banner, 204, 200, 50}};
        // Called for what it paints, not for the page it returns: it puts the old demo frame on
        // the front page.
        reference(lpddsprimary, 7, last_frame);
        DD_Fill_Surface(lpddsback, 7);
        plat_srand(5);
        print_status_line('B');
        const Page front = snapshot(lpddsprimary);
        const Page back = snapshot(lpddsback);

        // Order matters here: while paused, the pause banner takes the first random number and the
        // demo banner the second. Swapping the draws in print_status_line would swap the colours
        // and fail the comparison.
        plat_srand(5);
        const int pause_colour = plat_rand() % 214 + 1;
        const int demo_colour = plat_rand() % 214 + 1;
        std::vector<Text> front_texts = last_frame;
        // The old demo banner is first painted over in colour 0 and the pause banner drawn on top,
        // so the two texts do not mix. This is expected without a demo too, and on the front page
        // even though the status line goes to the back page.
        front_texts.push_back({demo_banner, 204, 200, 0});
        front_texts.push_back({pause_banner, 220, 200, pause_colour});
        EXPECT_TRUE(same_page(front, reference(lpddsprimary, 7, front_texts))) << "demo " << demo_flag;

        std::vector<Text> back_texts = {{"3 : 00000000", 8, 460, 67}};
        // The demo banner goes on being drawn on the back page during a pause.
        if (demo_flag == DEMO_ON) back_texts.push_back({demo_banner, 204, 200, demo_colour});
        EXPECT_TRUE(same_page(back, reference(lpddsback, 7, back_texts))) << "demo " << demo_flag;
    }
}

// ---------------------------------------------------------------------------------------
// Game over.

std::vector<Text> game_over_lines(const std::string& reached) {
    const std::string prompt = "Another Game? (SPACE = yes,   C = Continue,   ESC = Main Menu)";
    const std::string explained = blanks(24) + "('Continue' starts at last completed wave with score at that time)";
    // The line about the wave reached is passed in, since it depends on the game. The explanation
    // is 90 characters long, so its x of 5 is the centred one.
    return {
        {"G A M E    O V E R", centred_x("G A M E    O V E R"), 100, 30},
        {reached, centred_x(reached), 180, 155},
        {prompt, centred_x(prompt), 240, 210},
        {explained, 5, 260, 210},
    };
}

TEST_F(Screens, GameOverScreenShowsTheGameAndTheChoices) {
    wave = 4;
    score = 12345;
    player_lives = player_lives_disp = 0;
    std::strcpy(starting_level_description, "regular");
    // Above the score of 12345, so that the status line drawn with this screen awards no life and
    // still shows 0.
    next_extra_life_awarded = 15000;
    // Colour 9 stands for a page left over from play; the reference has background 0, so the
    // screen must have cleared it.
    DD_Fill_Surface(lpddsprimary, 9);
    Page shown;
    on_keyboard_read = [&](int read) {
        if (read == 1) {
            shown = snapshot(lpddsprimary);
            plat_test_key(DIK_ESCAPE, true);
        }
    };
    game_over_screen();
    ASSERT_EQ(keyboard_reads, 2);
    std::vector<Text> expected = game_over_lines("You reached wave 4, and scored 12345 points at 'regular' level");
    expected.push_back({"0 : 00012345", 8, 460, 67});
    EXPECT_TRUE(same_page(shown, reference(lpddsprimary, 0, expected)));
}

TEST_F(Screens, TheGameOverLineNeverRunsPastTheBuffer) {
    // The longest figures and a level name filling its whole array: 80 characters.
    wave = INT_MIN + 1;
    // Expected to print as a signed number, -2147483648, which at eleven characters is longer than
    // any positive score.
    score = 0x80000000u;
    std::strcpy(starting_level_description, "123456789");
    player_lives_disp = 0;
    next_extra_life_awarded = 0xFFFFFFFFu;
    Page shown;
    on_keyboard_read = [&](int read) {
        if (read == 1) {
            shown = snapshot(lpddsprimary);
            plat_test_key(DIK_SPACE, true);
        }
    };
    game_over_screen();
    const std::string full = "You reached wave -2147483647, and scored -2147483648 points at '123456789' level";
    ASSERT_EQ(full.size(), 80u);
    // Only 79 characters are kept, leaving room for the closing zero in 80 bytes, so the final l
    // is lost. The centring goes by the kept text: 79 * 7 / 2 = 276 gives x 44, where the full 80
    // would give 40.
    const std::string kept = full.substr(0, 79);
    std::vector<Text> expected = game_over_lines(kept);
    expected.push_back({"0 : -2147483648", 8, 460, 67});
    EXPECT_TRUE(same_page(shown, reference(lpddsprimary, 0, expected)));
    EXPECT_STREQ(starting_level_description, "123456789") << "nothing beyond the buffer was touched";
}

// One row of keys held on entry, with the status, wave and score the screen must leave.
struct GameOverKeys {
    const char* name;
    std::vector<int> held;
    int status;
    int wave;
    std::uint32_t score;
};

TEST_F(Screens, GameOverKeysTestedInOrderWithEscapeWinning) {
    // The starting wave, the wave lost in and the saved score all differ, so each result can be
    // traced to one choice: SPACE gives wave 2 and score 0, C gives wave 7 - 1 = 6 and score
    // 30500, and ESC gives 0 and 0.
    constexpr int LOST_IN_WAVE = 7, INITIAL = 2;
    constexpr std::uint32_t AT_LAST_END_WAVE = 30500;
    // With several keys held, the later in the order SPACE, C, ESC decides: SPACE with C continues
    // the game, and adding ESC goes to the main menu.
    const GameOverKeys rows[] = {
        {"SPACE", {DIK_SPACE}, start_new_wave, INITIAL, 0},
        {"C", {DIK_C}, start_new_wave, LOST_IN_WAVE - 1, AT_LAST_END_WAVE},
        {"ESC", {DIK_ESCAPE}, start_title, 0, 0},
        {"SPACE C", {DIK_SPACE, DIK_C}, start_new_wave, LOST_IN_WAVE - 1, AT_LAST_END_WAVE},
        {"SPACE ESC", {DIK_SPACE, DIK_ESCAPE}, start_title, 0, 0},
        {"C ESC", {DIK_C, DIK_ESCAPE}, start_title, 0, 0},
        {"SPACE C ESC", {DIK_SPACE, DIK_C, DIK_ESCAPE}, start_title, 0, 0},
    };
    for (const GameOverKeys& row : rows) {
        // The screen changes the wave, score, lives, pause flag and status, so each row sets them
        // up afresh.
        initial_wave_selected = INITIAL;
        extra_life_val = 10000;
        next_extra_life_awarded = 40000;
        score_at_last_end_wave = AT_LAST_END_WAVE;
        wave = LOST_IN_WAVE;
        score = 31200;
        player_lives = player_lives_disp = 0;
        pause = PAUSE_ON;
        game_status = game_over;
        plat_test_release_keys();
        for (int key : row.held) plat_test_key(key, true);
        keyboard_reads = 0;
        game_over_screen();
        const std::string keys = std::string("keys held: ") + row.name;
        EXPECT_EQ(keyboard_reads, 1) << keys;
        EXPECT_EQ(game_status, row.status) << keys;
        EXPECT_EQ(wave, row.wave) << keys;
        EXPECT_EQ(score, row.score) << keys;
        EXPECT_EQ(player_lives, 3) << keys;
        EXPECT_EQ(pause, PAUSE_OFF) << keys;
        EXPECT_EQ(demo, DEMO_OFF) << keys;
        EXPECT_EQ(extra_life_val, 10000u) << "only the title screen sets the extra-life values";
        EXPECT_EQ(next_extra_life_awarded, 40000u);
        EXPECT_EQ(score_at_last_end_wave, AT_LAST_END_WAVE);
        EXPECT_EQ(pixel(lpddsprimary, 320, 215), 0) << "faded out and cleared";
    }
}

TEST_F(Screens, GameOverWaitsForOneOfItsKeys) {
    wave = 3;
    initial_wave_selected = 0;
    // P is not one of this screen's keys and stays held from read 1 on without ending the wait. C
    // goes down at read 50 and is acted on at read 51; the wave then goes from 3 to 2, so that
    // new_wave starts the lost wave again.
    on_keyboard_read = [](int read) {
        if (read == 1) plat_test_key(DIK_P, true);
        if (read == 50) plat_test_key(DIK_C, true);
    };
    game_over_screen();
    EXPECT_EQ(keyboard_reads, 51);
    EXPECT_EQ(wave, 2);
    EXPECT_EQ(game_status, start_new_wave);
}

}  // namespace
}  // namespace zorblets
