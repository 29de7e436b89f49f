// Display set-up, pages, locks, fills, flips and the clipper.
#include <cstring>

#include "engine/display/display.h"
#include "support/headless.h"

namespace {

using DisplaySetup = DisplayTest;

// Tells whether all 640 x 480 pixels hold the value. It locks and unlocks the page itself, and a
// failed lock also gives false, so a false result need not mean a wrong pixel. The break leaves
// only the current row; the test of all in the outer loop ends the scan.
bool page_is(LPDIRECTDRAWSURFACE page, UCHAR value) {
    int pitch = 0;
    UCHAR* p = DD_Lock_Surface(page, &pitch);
    if (!p) return false;
    bool all = true;
    for (int y = 0; y < 480 && all; ++y)
        for (int x = 0; x < 640; ++x)
            if (p[y * pitch + x] != value) {
                all = false;
                break;
            }
    DD_Unlock_Surface(page, p);
    return all;
}

TEST_F(DisplaySetup, InitOpensBothPagesClearedWithTheStartUpRamps) {
    EXPECT_NE(lpdd, nullptr);
    EXPECT_NE(lpddsprimary, nullptr);
    EXPECT_NE(lpddsback, nullptr);
    EXPECT_NE(lpddpal, nullptr);
    EXPECT_EQ(screen_width, 640);
    EXPECT_EQ(screen_height, 480);
    EXPECT_EQ(screen_bpp, 8);
    EXPECT_TRUE(page_is(lpddsprimary, 0));
    EXPECT_TRUE(page_is(lpddsback, 0));

    struct Case {
        int index;
        UCHAR r, g, b;
    };
    // Four ramps of 64 entries, red, green, blue and grey, in steps of 4. Index 63 is 63 * 4 = 252
    // red, and index 200 is (200 - 192) * 4 = 32 in all three channels. The cases sit mostly at
    // the ends of the ramps.
    const Case cases[] = {{0, 0, 0, 0},   {1, 4, 0, 0},      {63, 252, 0, 0},     {64, 0, 0, 0},
                          {65, 0, 4, 0},  {127, 0, 252, 0},  {128, 0, 0, 0},      {191, 0, 0, 252},
                          {192, 0, 0, 0}, {200, 32, 32, 32}, {255, 252, 252, 252}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(palette[c.index].peRed, c.r);
        EXPECT_EQ(palette[c.index].peGreen, c.g);
        EXPECT_EQ(palette[c.index].peBlue, c.b);
        EXPECT_EQ(palette[c.index].peFlags, 4);
    }
    // The display's palette object holds the same.
    PALETTEENTRY shown[256];
    ASSERT_TRUE(plat_palette_get_entries(lpddpal, 0, 256, shown));
    EXPECT_EQ(std::memcmp(shown, palette, sizeof shown), 0);
}

TEST_F(DisplaySetup, InitRefusesAModeOtherThanEightBits) {
    // The fixture has already opened the display, so it is closed before another mode is tried.
    // The last call shows that a refused mode does not prevent a valid one, and leaves the display
    // open again.
    DD_Shutdown();
    EXPECT_EQ(DD_Init(640, 480, 16), 0);
    DD_Shutdown();
    EXPECT_EQ(DD_Init(640, 480, 8), 1);
}

TEST_F(DisplaySetup, FlipIsRefusedWhileAPageIsLockedAndShowsTheBackPageAfter) {
    DD_Fill_Surface(lpddsback, 7);
    UCHAR* back = DD_Lock_Back_Surface();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back_lpitch, 640);
    EXPECT_EQ(DD_Flip(), 0);
    // The helper releases its own lock on the primary page, so only the back page's lock is left
    // to end before the next flip.
    EXPECT_TRUE(page_is(lpddsprimary, 0)) << "a refused flip shows nothing new";
    EXPECT_EQ(DD_Unlock_Back_Surface(), 1);
    EXPECT_EQ(DD_Flip(), 1);
    EXPECT_TRUE(page_is(lpddsprimary, 7));
    EXPECT_TRUE(page_is(lpddsback, 0)) << "the pages were exchanged";

    // A lock on either page refuses the flip, not just one on the back page.
    ASSERT_NE(DD_Lock_Primary_Surface(), nullptr);
    EXPECT_EQ(DD_Flip(), 0);
    DD_Unlock_Primary_Surface();
    EXPECT_EQ(DD_Flip(), 1);
}

TEST_F(DisplaySetup, LockingTwiceGivesTheSamePointerAndOneUnlockEndsIt) {
    UCHAR* first = DD_Lock_Back_Surface();
    // Locks are not counted: the second call hands back the same pointer, one unlock clears
    // back_buffer and back_lpitch, and another unlock returns 0.
    UCHAR* second = DD_Lock_Back_Surface();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(DD_Unlock_Back_Surface(), 1);
    EXPECT_EQ(back_buffer, nullptr);
    EXPECT_EQ(back_lpitch, 0);
    EXPECT_EQ(DD_Unlock_Back_Surface(), 0);

    EXPECT_EQ(DD_Unlock_Primary_Surface(), 0) << "never locked";
    EXPECT_NE(DD_Lock_Primary_Surface(), nullptr);
    EXPECT_EQ(primary_lpitch, 640);
    EXPECT_EQ(DD_Unlock_Primary_Surface(), 1);
}

TEST_F(DisplaySetup, NullSurfacesAreRefused) {
    int pitch = 123;
    EXPECT_EQ(DD_Lock_Surface(nullptr, &pitch), nullptr);
    EXPECT_EQ(DD_Unlock_Surface(nullptr, nullptr), 0);
    // The fill returns 1 even without a surface, so its result cannot be used to detect a failure.
    EXPECT_EQ(DD_Fill_Surface(nullptr, 3), 1);
}

TEST_F(DisplaySetup, OffScreenSurfacesHaveRowsTheirWidthApartWhenAMultipleOfEight) {
    for (int width : {8, 32, 640}) {
        LPDIRECTDRAWSURFACE s = DD_Create_Surface(width, 10, DDSCAPS_SYSTEMMEMORY);
        ASSERT_NE(s, nullptr);
        int pitch = 0;
        UCHAR* p = DD_Lock_Surface(s, &pitch);
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(pitch, width);
        DD_Unlock_Surface(s, p);
        plat_surface_release(s);
    }
    EXPECT_EQ(DD_Create_Surface(0, 10, DDSCAPS_SYSTEMMEMORY), nullptr);
    EXPECT_EQ(DD_Create_Surface(10, -1, DDSCAPS_SYSTEMMEMORY), nullptr);
}

TEST_F(DisplaySetup, KeyedBlitSkipsIndexZeroAndClipsAtThePageEdge) {
    LPDIRECTDRAWSURFACE s = DD_Create_Surface(8, 2, DDSCAPS_SYSTEMMEMORY);
    ASSERT_NE(s, nullptr);
    int pitch = 0;
    UCHAR* p = DD_Lock_Surface(s, &pitch);
    // Row 0 alternates colours with index 0 to show which pixels the key skips; row 1 is solid, to
    // test the edges.
    const UCHAR rows[2][8] = {{1, 0, 2, 0, 3, 0, 4, 0}, {5, 5, 5, 5, 5, 5, 5, 5}};
    // Copied row by row, since rows lie pitch bytes apart.
    for (int y = 0; y < 2; ++y) std::memcpy(p + y * pitch, rows[y], 8);
    DD_Unlock_Surface(s, p);
    DD_Fill_Surface(lpddsback, 9);

    // Reaching 4 columns past the right edge: the visible half is drawn.
    RECT dest{636, 0, 644, 2}, src{0, 0, 8, 2};
    // Columns 636 to 639 are visible and take source columns 0 to 3, which are 1 0 2 0. With the
    // key on, the zeros leave the 9 beneath, giving 1 9 2 9. The source is cut, not squeezed into
    // the visible part.
    EXPECT_TRUE(plat_surface_blt(lpddsback, &dest, s, &src, true));
    UCHAR* b = DD_Lock_Back_Surface();
    const UCHAR want_row0[4] = {1, 9, 2, 9};
    EXPECT_EQ(std::memcmp(b + 636, want_row0, 4), 0);
    EXPECT_EQ(b[640 + 639], 5);
    EXPECT_EQ(b[2 * 640 + 636], 9) << "the excluded bottom edge stays untouched";
    DD_Unlock_Back_Surface();

    // Stretched to twice the size.
    DD_Fill_Surface(lpddsback, 9);
    RECT big{0, 0, 16, 4};
    // With the key off, index 0 is copied like any other and replaces the 9. Each source pixel
    // becomes a 2 x 2 block, so target rows 0 and 1 repeat source row 0, and row 3 comes from
    // source row 1.
    EXPECT_TRUE(plat_surface_blt(lpddsback, &big, s, &src, false));
    b = DD_Lock_Back_Surface();
    const UCHAR want_big[6] = {1, 1, 0, 0, 2, 2};
    EXPECT_EQ(std::memcmp(b, want_big, 6), 0);
    EXPECT_EQ(std::memcmp(b + 640, want_big, 6), 0);
    EXPECT_EQ(b[3 * 640 + 15], 5);
    DD_Unlock_Back_Surface();

    // A locked target refuses the blit.
    DD_Lock_Back_Surface();
    // The same blit succeeded above, so only the lock can be the reason for the refusal.
    EXPECT_FALSE(plat_surface_blt(lpddsback, &dest, s, &src, true));
    DD_Unlock_Back_Surface();
    plat_surface_release(s);
}

TEST_F(DisplaySetup, ClipperBoundingRectangleCoversEveryRectangle) {
    RECT rects[2] = {{10, 20, 30, 40}, {0, 50, 5, 60}};
    LPDIRECTDRAWCLIPPER c = DD_Attach_Clipper(lpddsback, 2, rects);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(lpddclipper, nullptr) << "the clipper belongs to the caller";
    RECT bound{};
    ASSERT_TRUE(plat_clipper_get_bounds(c, &bound));
    // Smallest left and top, largest right and bottom: left is min(10, 0) = 0 and bottom is
    // max(40, 60) = 60.
    EXPECT_EQ(bound.left, 0);
    EXPECT_EQ(bound.top, 20);
    EXPECT_EQ(bound.right, 30);
    EXPECT_EQ(bound.bottom, 60);
    // Only the clip list is drawn into by a blit.
    LPDIRECTDRAWSURFACE s = DD_Create_Surface(640, 480, DDSCAPS_SYSTEMMEMORY);
    DD_Fill_Surface(s, 3);
    DD_Fill_Surface(lpddsback, 0);
    EXPECT_TRUE(plat_surface_blt(lpddsback, nullptr, s, nullptr, false));
    UCHAR* b = DD_Lock_Back_Surface();
    EXPECT_EQ(b[20 * 640 + 10], 3);
    EXPECT_EQ(b[39 * 640 + 29], 3);
    // Column 29 of row 40 and column 5 of row 55 lie inside the bounding rectangle but in neither
    // listed one. That they stay 0 shows that the list does the clipping, not its bounds.
    EXPECT_EQ(b[40 * 640 + 29], 0);
    EXPECT_EQ(b[55 * 640 + 4], 3);
    EXPECT_EQ(b[55 * 640 + 5], 0);
    EXPECT_EQ(b[0], 0);
    DD_Unlock_Back_Surface();
    // The clipper is detached before its release, so the page is not left using it.
    plat_surface_set_clipper(lpddsback, nullptr);
    plat_clipper_release(c);
    plat_surface_release(s);
}

// A plain TEST, as the fixture would open the display first.
TEST(DisplayShutdown, WithoutInitReleasesNothingAndReturnsOne) {
    test_headless();
    EXPECT_EQ(DD_Shutdown(), 1);
    EXPECT_EQ(lpdd, nullptr);
}

TEST_F(DisplaySetup, TheScreenShowsTheFrontPageThroughThePalette) {
    DD_Fill_Surface(lpddsback, 63);
    // The fill went to the back page; the flip brings it to the front before it is presented.
    DD_Flip();
    plat_present_now();
    const UCHAR* shown = plat_test_shown_page();
    ASSERT_NE(shown, nullptr);
    // The shown page holds palette indices, so 63 is expected here and not the red 252 of that
    // entry. The first and last pixels stand for the whole page.
    EXPECT_EQ(shown[0], 63);
    EXPECT_EQ(shown[640 * 480 - 1], 63);
}

}  // namespace
