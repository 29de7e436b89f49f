// Text: glyphs only, in exactly the palette entry asked for (or the nearest one to an RGB
// colour), the background untouched, (x, y) the top-left, clipped to the surface.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "engine/display/display.h"
#include "support/headless.h"

namespace {

// Where the glyph pixels of a page landed.
struct Ink {
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    std::set<int> indexes;  // the colours other than the background
};

class Text : public DisplayTest {
protected:
    // Every pixel of the page other than the background colour.
    Ink ink_on(LPDIRECTDRAWSURFACE surface, UCHAR background) {
        Ink ink;
        int pitch = 0;
        const UCHAR* p = DD_Lock_Surface(surface, &pitch);
        EXPECT_NE(p, nullptr);
        if (!p) return ink;
        const int w = plat_surface_width(surface), h = plat_surface_height(surface);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const UCHAR c = p[y * pitch + x];
                if (c == background) continue;
                ++ink.count;
                ink.indexes.insert(c);
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        DD_Unlock_Surface(surface, nullptr);
        return ink;
    }

    Ink draw(const char* text, int x, int y, int color, UCHAR background = 0) {
        DD_Fill_Surface(lpddsback, background);
        EXPECT_EQ(Draw_Text_GDI(text, x, y, color, lpddsback), 1);
        return ink_on(lpddsback, background);
    }
};

TEST_F(Text, PaletteIndex255OfTheStartUpPaletteDrawsInIndex255) {
    // Entry 255 of the start-up ramps is grey 252, the only such entry.
    const Ink ink = draw("Rogue Zorblets", 100, 100, 255);
    EXPECT_GT(ink.count, 50);
    EXPECT_EQ(ink.indexes, std::set<int>{255});
}

TEST_F(Text, EveryPaletteIndexTheGameNamesIsDrawnExactly) {
    distinct_palette();
    for (int color : {0, 1, 30, 59, 63, 67, 69, 100, 125, 144, 155, 156, 174, 180, 198, 204, 210, 215, 255}) {
        SCOPED_TRACE(color);
        const UCHAR background = color == 7 ? 8 : 7;
        const Ink ink = draw("G A M E    O V E R", 200, 100, color, background);
        EXPECT_GT(ink.count, 50);
        EXPECT_EQ(ink.indexes, std::set<int>{color});
    }
    // Only the low 8 bits of an index count.
    EXPECT_EQ(draw("x", 10, 10, 0x100 + 42).indexes, std::set<int>{42});
}

TEST_F(Text, RgbColourTakesTheNearestPaletteEntry) {
    distinct_palette();
    // (100, 155, 50) is entry 100 exactly; (102, 153, 53) is nearest to entry 102 (102, 153, 51).
    for (auto [rgb, expected] : {std::pair{0x32'9B'64u, 100}, std::pair{0x35'99'66u, 102}}) {
        DD_Fill_Surface(lpddsback, 7);
        EXPECT_EQ(Draw_Text_GDI("Nearest", 50, 50, static_cast<DWORD>(rgb), lpddsback), 1);
        EXPECT_EQ(ink_on(lpddsback, 7).indexes, std::set<int>{expected});
    }
}

TEST_F(Text, ColoursFollowThePaletteInForceAcrossManyColours) {
    // Colours drawn under one palette and then another that has them elsewhere, among more
    // colours than the game's banners use: each draw goes by the palette in force.
    PALETTEENTRY first[256], second[256];
    for (int i = 0; i < 256; ++i)
        first[i] = {static_cast<UCHAR>(i), static_cast<UCHAR>(255 - i), static_cast<UCHAR>(i / 2), PC_NOCOLLAPSE};
    for (int i = 0; i < 256; ++i) second[i] = first[255 - i];  // reversed: the colour of entry i now at 255 - i
    second[60] = second[215];  // two entries of the colour of entry 40: the lower one is taken
    auto rgb_of = [&first](int i) {
        return static_cast<DWORD>(first[i].peRed | first[i].peGreen << 8 | first[i].peBlue << 16);
    };
    const struct {
        int entry, in_first, in_second;
    } rows[] = {{20, 20, 235}, {40, 40, 60}, {100, 100, 155}, {200, 200, 55}};
    for (int round = 0; round < 2; ++round)
        for (const PALETTEENTRY* palette : {first, second}) {
            Set_Palette(const_cast<PALETTEENTRY*>(palette));
            for (int i = 0; i < 256; ++i) Draw_Text_GDI(".", 0, 0, rgb_of(i), lpddsback);
            for (const auto& row : rows) {
                SCOPED_TRACE(testing::Message() << "round " << round << ", colour of entry " << row.entry);
                DD_Fill_Surface(lpddsback, 0);
                ASSERT_EQ(Draw_Text_GDI("#", 50, 50, rgb_of(row.entry), lpddsback), 1);
                EXPECT_EQ(ink_on(lpddsback, 0).indexes, std::set<int>{palette == first ? row.in_first : row.in_second});
            }
        }
}

TEST_F(Text, BackgroundBehindTheLettersIsLeftAlone) {
    // A striped page: after the text every pixel is a stripe's colour or the text's.
    int pitch = 0;
    UCHAR* p = DD_Lock_Surface(lpddsback, &pitch);
    ASSERT_NE(p, nullptr);
    for (int y = 0; y < 480; ++y) std::memset(p + y * pitch, 20 + y % 3, 640);
    DD_Unlock_Surface(lpddsback, nullptr);
    ASSERT_EQ(Draw_Text_GDI("Stripes behind", 300, 200, 200, lpddsback), 1);
    p = DD_Lock_Surface(lpddsback, &pitch);
    int text_pixels = 0;
    bool others_kept = true;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const UCHAR c = p[y * pitch + x];
            if (c == 200)
                ++text_pixels;
            else
                others_kept = others_kept && c == 20 + y % 3;
        }
    DD_Unlock_Surface(lpddsback, nullptr);
    EXPECT_TRUE(others_kept);
    EXPECT_GT(text_pixels, 50);
}

TEST_F(Text, TopLeftOfTheTextIsAtXY) {
    for (auto [x, y] : {std::pair{20, 105}, std::pair{0, 0}, std::pair{600, 460}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const Ink ink = draw("HELLO", x, y, 255);
        // A capital's left edge sits a pixel or two in, its top a few pixels down.
        EXPECT_GE(ink.left, x);
        EXPECT_LE(ink.left, x + 2);
        EXPECT_GE(ink.top, y);
        EXPECT_LE(ink.top, y + 4);
    }
}

TEST_F(Text, SizedForTheGamesLayout) {
    // The title screen's lines drawn from x 20: they end on the screen, and average about
    // 7 pixels a character, so that centring on 7 looks centred.
    const std::string lines[] = {
        "A simple left/right/up/down/fire game, written as an exercise in DirectX5 programming.",
        "Play using keyboard (Z=left, X=right, K=up, M=down, SPACE=fire), or a digital joystick.",
        "For *best* play mode use the MOUSE.  P=toggle Pause.  SPACE=end Demo.  ESC=Quit.",
        "1) You can use the sustained-fire capability of your Base Cannon as much as you want,",
        "2) All on-screen shots are lethal to yourself, the Zorblets, and any opposing shots.",
        "3) SCORE: Descending Zorblets=50, Flying Zorblets=200, Completed wave=500.",
        std::string(16, ' ') + std::string(115, '-'),
    };
    int width = 0, characters = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const Ink ink = draw(line.c_str(), 20, 130, 255);
        EXPECT_LT(ink.right, 639);
        if (line[0] != ' ') {
            width += ink.right - ink.left + 1;
            characters += static_cast<int>(line.size());
        }
    }
    const double per_char = static_cast<double>(width) / characters;
    EXPECT_GT(per_char, 6.4);
    EXPECT_LT(per_char, 7.4);
    // Lines 15 pixels apart do not touch, capitals, descenders and brackets included.
    const Ink tall = draw("(|Qgjy_[]}", 100, 200, 255);
    EXPECT_LT(tall.bottom - tall.top + 1, 15);
}

TEST_F(Text, ClippedToTheSurface) {
    for (auto [x, y] : {std::pair{630, 475}, std::pair{-30, -6}, std::pair{-5000, 100}, std::pair{100, 100000}}) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        const Ink ink = draw("Clipped text here", x, y, 255);
        if (ink.count) {
            EXPECT_GE(ink.left, 0);
            EXPECT_LE(ink.right, 639);
        }
    }
    EXPECT_GT(draw("Clipped", 630, 470, 255).count, 0);  // the part on the page is drawn
}

TEST_F(Text, OffScreenSurfacesUseTheDisplayPalette) {
    distinct_palette();
    LPDIRECTDRAWSURFACE surface = DD_Create_Surface(64, 16, 0);
    ASSERT_NE(surface, nullptr);
    DD_Fill_Surface(surface, 0);
    EXPECT_EQ(Draw_Text_GDI("abc", 1, 1, 77, surface), 1);
    EXPECT_EQ(ink_on(surface, 0).indexes, std::set<int>{77});
    plat_surface_release(surface);
}

TEST_F(Text, NoDrawingContextOnALockedOrMissingSurface) {
    DD_Fill_Surface(lpddsback, 0);
    ASSERT_NE(DD_Lock_Back_Surface(), nullptr);
    EXPECT_EQ(Draw_Text_GDI("locked", 10, 10, 255, lpddsback), 0);
    DD_Unlock_Back_Surface();
    EXPECT_EQ(ink_on(lpddsback, 0).count, 0);
    EXPECT_EQ(Draw_Text_GDI("nowhere", 10, 10, 255, nullptr), 0);
    EXPECT_EQ(Draw_Text_GDI("", 10, 10, 255, lpddsback), 1);
    EXPECT_EQ(ink_on(lpddsback, 0).count, 0);
}

TEST_F(Text, OnTheFrontPageItReachesTheScreen) {
    DD_Fill_Surface(lpddsprimary, 0);
    ASSERT_EQ(Draw_Text_GDI("Shown", 8, 460, 255, lpddsprimary), 1);
    plat_present_now();
    const UCHAR* shown = plat_test_shown_page();
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(std::count(shown, shown + 640 * 480, 255), 20);
}

// The pixels a text leaves in a 16 x 14 box at (x, y), as a string of '#' and '.'.
class Glyphs : public Text {
protected:
    std::string box(const char* text, int x = 100, int y = 100) {
        DD_Fill_Surface(lpddsback, 0);
        EXPECT_EQ(Draw_Text_GDI(text, x, y, 255, lpddsback), 1);
        std::string pixels;
        int pitch = 0;
        const UCHAR* p = DD_Lock_Surface(lpddsback, &pitch);
        for (int row = 0; row < 14; ++row)
            for (int col = 0; col < 16; ++col) pixels += p[(y + row) * pitch + x + col] ? '#' : '.';
        DD_Unlock_Surface(lpddsback, nullptr);
        return pixels;
    }
};

TEST_F(Glyphs, EveryPrintableCharacterHasItsOwnShape) {
    std::set<std::string> shapes;
    for (int c = 33; c <= 126; ++c) {
        const char text[2] = {static_cast<char>(c), 0};
        const Ink ink = draw(text, 100, 100, 255);
        SCOPED_TRACE(text);
        EXPECT_GT(ink.count, 0);
        // Inside its cell: 6 columns, 14 rows from the top-left.
        EXPECT_GE(ink.left, 100);
        EXPECT_LE(ink.right, 105);
        EXPECT_GE(ink.top, 100);
        EXPECT_LE(ink.bottom, 113);
        EXPECT_TRUE(shapes.insert(box(text)).second) << "the same shape as another character";
    }
    EXPECT_EQ(draw(" ", 100, 100, 255).count, 0);
}

TEST_F(Glyphs, CapitalsStandNinePixelsOnOneBaseline) {
    for (const char* letter : {"E", "H", "T", "Z"}) {
        const Ink ink = draw(letter, 40, 70, 255);
        EXPECT_EQ(ink.top, 72) << letter;
        EXPECT_EQ(ink.bottom, 80) << letter;
    }
    // Descenders go below it, lower-case letters start lower.
    EXPECT_GT(draw("g", 40, 70, 255).bottom, 80);
    EXPECT_GT(draw("x", 40, 70, 255).top, 72);
    EXPECT_EQ(draw("x", 40, 70, 255).bottom, 80);
}

TEST_F(Glyphs, CharactersAdvanceSevenPixelsSpacesAndHyphensFour) {
    // Each text ends in an H, whose ink ends 5 pixels into its cell.
    struct Row {
        const char* text;
        int h_cell;  // where the H's cell starts, from the text's x
    };
    const Row rows[] = {{"HHHHH", 4 * 7}, {"iiiiH", 4 * 7}, {"....H", 4 * 7},
                        {"    H", 4 * 4}, {"----H", 4 * 4}, {"W - H", 7 + 3 * 4}};
    for (const Row& row : rows) EXPECT_EQ(draw(row.text, 100, 30, 255).right, 100 + row.h_cell + 5) << row.text;
}

TEST_F(Glyphs, TheTitleScreensColumnsLineUp) {
    // "(3) Pro" and the lines above it are centred by their length at 7 pixels a character;
    // its run of spaces brings its brackets under theirs.
    const char* regular = "(2) Regular (start wave 3, extra life every 15000)";
    const char* pro = "                     (3) Pro        (start wave 7, extra life every 20000)";
    const auto centred_x = [](const char* t) { return 320 - static_cast<int>(std::strlen(t)) * 7 / 2; };
    const Ink a = draw(regular, centred_x(regular), 420, 255);
    const Ink b = draw(pro, centred_x(pro), 420, 255);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(draw("(2) Regular (", 145, 300, 255).right, draw("(3) Pro        (", 145, 300, 255).right);
    // The 115-hyphen ruler, after 16 spaces from x 20, ends on the screen.
    const std::string ruler = std::string(16, ' ') + std::string(115, '-');
    const Ink r = draw(ruler.c_str(), 20, 360, 255);
    EXPECT_LT(r.right, 600);
    EXPECT_GT(r.right - r.left, 440);
}

TEST_F(Glyphs, CharactersOutsidePrintableAsciiShowAsAQuestionMark) {
    const std::string question = box("?");
    for (const char* odd : {"\x01", "\x7f", "\xe9", "\n"}) EXPECT_EQ(box(odd), question);
}

}  // namespace
