// The sprite record: creation, frames cut from a bitmap, drawing, cloning and destruction.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sprites/sprites.h"
#include "support/headless.h"

namespace {

// A hand-made 8-bit sheet whose every pixel tells where it came from: 1 + (x + 3y) mod 250,
// never 0, so that a copied frame is opaque everywhere unless the test says otherwise.
UCHAR sheet_pixel(int x, int y) { return static_cast<UCHAR>(1 + (x + 3 * y) % 250); }

// The destructor hands the record to Unload_Bitmap_File, so a copied Sheet would hand over the
// same buffer twice; that is why copying is deleted. The 16-bit sheet exists only to be refused by
// its header.
struct Sheet {
    BITMAP_FILE file{};
    Sheet(int width, int height, int bits = 8) {
        file.bitmapinfoheader.biWidth = width;
        file.bitmapinfoheader.biHeight = height;
        file.bitmapinfoheader.biBitCount = static_cast<WORD>(bits);
        // One byte is allocated per pixel whatever bits says, so a Sheet made with 16 bits does
        // not hold valid 16-bit pixels.
        file.buffer = static_cast<UCHAR*>(std::malloc(static_cast<size_t>(width) * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) file.buffer[y * width + x] = sheet_pixel(x, y);
    }
    ~Sheet() { Unload_Bitmap_File(&file); }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
};

// A surface's rows as plain bytes, padding included.
std::vector<UCHAR> surface_bytes(LPDIRECTDRAWSURFACE surface, int* pitch_out = nullptr) {
    int pitch = 0;
    UCHAR* p = DD_Lock_Surface(surface, &pitch);
    // A failed lock gives an empty vector and leaves pitch_out as it was, so callers start their
    // pitch at 0 and compare it before they index into the bytes.
    if (!p) return {};
    // The bytes are copied while the lock is held, because the pointer is only good until the
    // unlock. The copy spans pitch times height, so pixel (x, y) is at y * pitch + x.
    std::vector<UCHAR> bytes(p, p + static_cast<size_t>(pitch) * plat_surface_height(surface));
    DD_Unlock_Surface(surface, p);
    if (pitch_out) *pitch_out = pitch;
    return bytes;
}

// Copies the back surface into a tight 640 x 480 page, so pixel (x, y) is at y * 640 + x. Rows are
// copied one at a time because back_lpitch may be larger than 640. The surface must not be locked
// by the test when this is called.
std::vector<UCHAR> back_page() {
    std::vector<UCHAR> page(640 * 480);
    UCHAR* p = DD_Lock_Back_Surface();
    for (int y = 0; y < 480; ++y) std::memcpy(&page[y * 640], p + y * back_lpitch, 640);
    DD_Unlock_Back_Surface();
    return page;
}

// The shared record starts zeroed, so a test that never creates a sprite still has null frame and
// animation pointers for the teardown to pass over.
class Sprite : public DisplayTest {
protected:
    BOB bob{};
    void TearDown() override {
        // The sprite has to go before the display does: the display takes its surfaces along, and
        // releasing the frames afterwards would be a second release.
        Destroy_BOB(&bob);
        DisplayTest::TearDown();
    }
};

// The record is first filled with leftovers from an imagined earlier life. Create must clear the
// motion, counter and animation fields, yet leave varsI and varsF as the caller set them.
TEST_F(Sprite, CreateSetsTheRecordAndKeepsTheFreeVariables) {
    bob.varsI[3] = 77;
    bob.varsF[5] = 2.5f;
    bob.curr_frame = 9;
    bob.anim_count_max = 4;
    bob.xv = 3;
    ASSERT_EQ(Create_BOB(&bob, 12, 34, 32, 16, 3, 0x14, DDSCAPS_SYSTEMMEMORY), 1);
    EXPECT_EQ(bob.state, BOB_STATE_ALIVE);
    EXPECT_EQ(bob.attr, 0x14);
    EXPECT_EQ(bob.x, 12);
    EXPECT_EQ(bob.y, 34);
    EXPECT_EQ(bob.xv, 0);
    EXPECT_EQ(bob.yv, 0);
    EXPECT_EQ(bob.width, 32);
    EXPECT_EQ(bob.height, 16);
    EXPECT_EQ(bob.num_frames, 3);
    for (int v : {bob.anim_state, bob.counter_1, bob.counter_2, bob.max_count_1, bob.max_count_2, bob.curr_frame,
                  bob.curr_animation, bob.anim_counter, bob.anim_index, bob.anim_count_max})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(bob.varsI[3], 77);
    EXPECT_EQ(bob.varsF[5], 2.5f);
    // All 64 slots are looked at: 0 to 2 hold a surface and the rest must be null, since a null
    // slot is how a frame that was never made is recognised.
    for (int f = 0; f < MAX_BOB_FRAMES; ++f) EXPECT_EQ(bob.images[f] != nullptr, f < 3) << f;
    for (int* sequence : bob.animations) EXPECT_EQ(sequence, nullptr);
}

// The fill is what brings the width up to the next multiple of 8, and 0 when it already is one: 20
// leaves 4 over and needs 4 more for 24, 9 needs 7 for 16, and 15 needs 1.
TEST_F(Sprite, FrameSurfacesArePaddedToAMultipleOfEight) {
    struct Case {
        int width, fill;
    };
    for (const Case& c : {Case{32, 0}, Case{16, 0}, Case{8, 0}, Case{20, 4}, Case{1, 7}, Case{9, 7}, Case{15, 1}}) {
        SCOPED_TRACE(c.width);
        BOB b{};
        ASSERT_EQ(Create_BOB(&b, 0, 0, c.width, 5, 2, 0x12, DDSCAPS_SYSTEMMEMORY), 1);
        EXPECT_EQ(b.width_fill, c.fill);
        for (int f = 0; f < 2; ++f) {
            EXPECT_EQ(plat_surface_width(b.images[f]), c.width + c.fill);
            EXPECT_EQ(plat_surface_height(b.images[f]), 5);
            int pitch = 0;
            surface_bytes(b.images[f], &pitch);
            // The pitch equals the padded width, so rows follow each other with no further gap.
            // The padding is there to make this hold for widths such as 20, where the pitch is 24.
            EXPECT_EQ(pitch, c.width + c.fill);
        }
        Destroy_BOB(&b);
    }
}

// A width of 20 gets a fill of 4, which is the number looked for after "Create BOB" in the log.
TEST_F(Sprite, CreateWritesThePaddingToTheErrorLog) {
    const std::string path = testing::TempDir() + "sprites_error_log.txt";
    ASSERT_EQ(Open_Error_File(path.c_str()), 1);
    ASSERT_EQ(Create_BOB(&bob, 0, 0, 20, 8, 1, 0x12, DDSCAPS_SYSTEMMEMORY), 1);
    // The log is closed before it is opened for reading, so that no text is still waiting in a
    // buffer.
    Close_Error_File();
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    char text[512] = {};
    // One byte less than the array is read, which leaves a zero at the end of the text for strstr
    // to stop at.
    const std::size_t length = std::fread(text, 1, sizeof text - 1, fp);
    std::fclose(fp);
    EXPECT_GT(length, 0u);
    std::remove(path.c_str());
    EXPECT_NE(std::strstr(text, "\nCreate BOB 4"), nullptr) << text;
}

TEST_F(Sprite, CreateRefusesWhatItCannotHold) {
    EXPECT_EQ(Create_BOB(nullptr, 0, 0, 8, 8, 1, 0, DDSCAPS_SYSTEMMEMORY), 0);
    // More frames than the record holds, or a negative count: the record is left alone.
    for (int frames : {MAX_BOB_FRAMES + 1, -1}) {
        BOB b{};
        // The 42 is a marker: if it survives, the frame count was checked before anything was
        // written to the record.
        b.state = 42;
        EXPECT_EQ(Create_BOB(&b, 0, 0, 8, 8, frames, 0, DDSCAPS_SYSTEMMEMORY), 0);
        EXPECT_EQ(b.state, 42);
        EXPECT_EQ(b.images[0], nullptr);
    }
    // The full 64 fit.
    BOB full{};
    EXPECT_EQ(Create_BOB(&full, 0, 0, 8, 8, MAX_BOB_FRAMES, 0, DDSCAPS_SYSTEMMEMORY), 1);
    EXPECT_NE(full.images[MAX_BOB_FRAMES - 1], nullptr);
    Destroy_BOB(&full);
}

// A width of 0 is already a multiple of 8, so no padding rescues it and the surface stays 0 wide.
// The failure must leave the slot null, or the teardown would act on a surface that does not
// exist.
TEST_F(Sprite, CreateFailsWhenASurfaceCannotBeMade) {
    EXPECT_EQ(Create_BOB(&bob, 0, 0, 0, 8, 2, 0x12, DDSCAPS_SYSTEMMEMORY), 0);
    EXPECT_EQ(bob.images[0], nullptr);
    // Without a display there is nothing to make surfaces with.
    DD_Shutdown();
    EXPECT_EQ(Create_BOB(&bob, 0, 0, 8, 8, 1, 0x12, DDSCAPS_SYSTEMMEMORY), 0);
    // The display is brought back so that the fixture's teardown finds one, as after any other
    // test.
    ASSERT_EQ(DD_Init(640, 480, 8), 1);
}

// Cells are separated by a one-pixel border, so a cell starts at cx * (width + 1) + 1, and
// likewise down. Cell (2, 1) of 32 x 32 starts at 2 * 33 + 1 = 67 and 33 + 1 = 34. The step uses
// the plain width, not the padded one: cell 1 at width 20 starts at 22. In absolute mode cx and cy
// are the pixel position itself.
TEST_F(Sprite, LoadFrameCopiesTheCellAtThePaddedStride) {
    struct Case {
        const char* name;
        int width, height, cx, cy, mode;
        int left, top;  // where on the sheet the frame starts
    };
    const Case cases[] = {
        {"first cell", 32, 32, 0, 0, BITMAP_EXTRACT_MODE_CELL, 1, 1},
        {"cell (2, 1)", 32, 32, 2, 1, BITMAP_EXTRACT_MODE_CELL, 67, 34},
        {"narrow cell", 8, 16, 7, 1, BITMAP_EXTRACT_MODE_CELL, 64, 18},
        {"padded width", 20, 10, 1, 2, BITMAP_EXTRACT_MODE_CELL, 22, 23},
        {"absolute", 20, 10, 5, 7, BITMAP_EXTRACT_MODE_ABS, 5, 7},
        {"any other mode is absolute", 16, 16, 3, 4, 7, 3, 4},
        {"last cell that fits", 32, 32, 4, 2, BITMAP_EXTRACT_MODE_CELL, 133, 67},
    };
    // Exactly five cells of 32 across and three down, with borders: 5 * 33 + 1 = 166 and 3 * 33 +
    // 1 = 100. Cell (4, 2) is therefore the last one that fits.
    Sheet sheet(166, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BOB b{};
        ASSERT_EQ(Create_BOB(&b, 0, 0, c.width, c.height, 2, 0x14, DDSCAPS_SYSTEMMEMORY), 1);
        // The cell goes into frame 1, so that frame 0 can show whether a copy strayed into the
        // wrong surface.
        ASSERT_EQ(Load_Frame_BOB(&b, &sheet.file, 1, c.cx, c.cy, c.mode), 1);
        EXPECT_EQ(b.attr, 0x14 | BOB_ATTR_LOADED);
        int pitch = 0;
        const std::vector<UCHAR> frame = surface_bytes(b.images[1], &pitch);
        ASSERT_EQ(pitch, c.width + b.width_fill);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < pitch; ++x) {
                // Columns past the sprite's width are padding and must stay 0, the transparent
                // index. A copy that ran on for the whole pitch would bring in sheet pixels, which
                // are never 0.
                const UCHAR expected = x < c.width ? sheet_pixel(c.left + x, c.top + y) : 0;
                wrong += frame[y * pitch + x] != expected;
            }
        EXPECT_EQ(wrong, 0);
        // The other frame is untouched.
        const std::vector<UCHAR> other = surface_bytes(b.images[0]);
        // A new surface is all zeros and no sheet pixel is 0, so a single stray byte lowers this
        // count.
        EXPECT_EQ(std::count(other.begin(), other.end(), 0), static_cast<long>(other.size()));
        Destroy_BOB(&b);
    }
}

// The sprite is 31 x 31 and the sheet 100 x 60. Cell 3 starts at 3 * 32 + 1 = 97 and would end far
// past 100; cell row 1 starts at 33 and would need 64 rows. In absolute mode 70 + 31 = 101 is one
// column too many and 30 + 31 = 61 one row too many, while 69 and 29 just fit.
TEST_F(Sprite, LoadFrameRefusesWhatLiesOutsideTheRecordOrTheSheet) {
    Sheet sheet(100, 60);
    Sheet wide(100, 60, 16);
    // Only the header is taken over, so size and depth are acceptable and the null pixel buffer is
    // the sole reason to refuse.
    BITMAP_FILE empty{};
    empty.bitmapinfoheader = sheet.file.bitmapinfoheader;
    struct Case {
        const char* name;
        BITMAP_FILE* bitmap;
        int frame, cx, cy, mode;
    };
    const Case cases[] = {
        {"frame below 0", &sheet.file, -1, 0, 0, BITMAP_EXTRACT_MODE_CELL},
        {"frame 64", &sheet.file, MAX_BOB_FRAMES, 0, 0, BITMAP_EXTRACT_MODE_CELL},
        {"frame never made", &sheet.file, 2, 0, 0, BITMAP_EXTRACT_MODE_CELL},
        {"cell past the right edge", &sheet.file, 0, 3, 0, BITMAP_EXTRACT_MODE_CELL},
        {"cell past the bottom edge", &sheet.file, 0, 0, 1, BITMAP_EXTRACT_MODE_CELL},
        {"negative cell", &sheet.file, 0, -1, 0, BITMAP_EXTRACT_MODE_CELL},
        {"absolute one pixel too far right", &sheet.file, 0, 70, 0, BITMAP_EXTRACT_MODE_ABS},
        {"absolute one pixel too low", &sheet.file, 0, 0, 30, BITMAP_EXTRACT_MODE_ABS},
        {"absolute negative", &sheet.file, 0, 0, -1, BITMAP_EXTRACT_MODE_ABS},
        {"no bitmap", nullptr, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL},
        {"bitmap without pixels", &empty, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL},
        {"not an 8-bit bitmap", &wide.file, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL},
    };
    ASSERT_EQ(Create_BOB(&bob, 0, 0, 31, 31, 2, 0x14, DDSCAPS_SYSTEMMEMORY), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load_Frame_BOB(&bob, c.bitmap, c.frame, c.cx, c.cy, c.mode), 0);
        // A refused load must not set BOB_ATTR_LOADED, and the frames checked below must still be
        // all zeros, so no partial copy is allowed either.
        EXPECT_EQ(bob.attr, 0x14);
        for (int f = 0; f < 2; ++f) {
            const std::vector<UCHAR> frame = surface_bytes(bob.images[f]);
            EXPECT_EQ(std::count(frame.begin(), frame.end(), 0), static_cast<long>(frame.size()));
        }
    }
    EXPECT_EQ(Load_Frame_BOB(nullptr, &sheet.file, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL), 0);
    // The last pixel column and row of the sheet can be reached.
    EXPECT_EQ(Load_Frame_BOB(&bob, &sheet.file, 0, 69, 29, BITMAP_EXTRACT_MODE_ABS), 1);
}

TEST_F(Sprite, LoadFrameRefusesASurfaceThatIsLocked) {
    Sheet sheet(40, 40);
    ASSERT_EQ(Create_BOB(&bob, 0, 0, 16, 16, 1, 0x14, DDSCAPS_SYSTEMMEMORY), 1);
    int pitch = 0;
    // With the lock already held here, the load cannot get its own. It must report 0 without
    // marking the sprite as loaded.
    UCHAR* p = DD_Lock_Surface(bob.images[0], &pitch);
    EXPECT_EQ(Load_Frame_BOB(&bob, &sheet.file, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL), 0);
    DD_Unlock_Surface(bob.images[0], p);
    EXPECT_EQ(bob.attr & BOB_ATTR_LOADED, 0);
}

// The surface keeps the size it was created with, whatever the record says later. The sheet is
// large enough for both attempts, so only the surface's size can stop them; without that check the
// copy would write past its end.
TEST_F(Sprite, LoadFrameRefusesARecordGrownPastItsSurfaces) {
    Sheet sheet(100, 100);
    ASSERT_EQ(Create_BOB(&bob, 0, 0, 16, 16, 1, 0x14, DDSCAPS_SYSTEMMEMORY), 1);
    bob.width = 40;
    EXPECT_EQ(Load_Frame_BOB(&bob, &sheet.file, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL), 0);
    // The width is put back so that the height alone, one row more than the surface has, causes
    // the second refusal.
    bob.width = 16;
    bob.height = 17;
    EXPECT_EQ(Load_Frame_BOB(&bob, &sheet.file, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL), 0);
}

// A 32 x 32 sprite whose frame 0 is the sheet's first cell with a transparent cross through
// it: column 10 and row 20 of the frame hold index 0.
class DrawnSprite : public Sprite {
protected:
    // No frame pixel has this value: the largest is 1 + 32 + 3 * 32 = 129. A page pixel that
    // differs from it was therefore drawn.
    static constexpr UCHAR BACKGROUND = 200;
    void SetUp() override {
        Sprite::SetUp();
        // The sheet is gone when SetUp returns, so the tests draw from the sprite's own surface
        // and not from the bitmap.
        Sheet sheet(80, 80);
        for (int i = 0; i < 32; ++i) {
            // The 1 + steps over the border in front of the first cell, so frame column 10 is
            // sheet column 11 and frame row 20 is sheet row 21, in rows of 80 bytes.
            sheet.file.buffer[(1 + i) * 80 + 1 + 10] = 0;
            sheet.file.buffer[(1 + 20) * 80 + 1 + i] = 0;
        }
        ASSERT_EQ(Create_BOB(&bob, 100, 50, 32, 32, 1, BOB_ATTR_VISIBLE | BOB_ATTR_MULTI_FRAME, DDSCAPS_SYSTEMMEMORY),
                  1);
        ASSERT_EQ(Load_Frame_BOB(&bob, &sheet.file, 0, 0, 0, BITMAP_EXTRACT_MODE_CELL), 1);
        DD_Fill_Surface(lpddsback, BACKGROUND);
    }
    // The frame's pixel (fx, fy) as the sheet gave it.
    static UCHAR frame_pixel(int fx, int fy) { return (fx == 10 || fy == 20) ? 0 : sheet_pixel(1 + fx, 1 + fy); }
    // The page after drawing at (x, y): the frame less its last row and column, clipped to
    // the page, transparent where the frame holds 0.
    static std::vector<UCHAR> expected_page(int x, int y) {
        std::vector<UCHAR> page(640 * 480, BACKGROUND);
        // The loops stop at 31, not 32, because drawing leaves out the frame's last row and
        // column.
        for (int fy = 0; fy < 31; ++fy)
            for (int fx = 0; fx < 31; ++fx) {
                const int px = x + fx, py = y + fy;
                if (px < 0 || px >= 640 || py < 0 || py >= 480 || !frame_pixel(fx, fy)) continue;
                page[py * 640 + px] = frame_pixel(fx, fy);
            }
        return page;
    }
};

TEST_F(DrawnSprite, DrawsTheFrameLessItsLastRowAndColumnAndKeepsIndexZeroTransparent) {
    ASSERT_EQ(Draw_BOB(&bob, lpddsback), 1);
    const std::vector<UCHAR> page = back_page();
    EXPECT_EQ(page, expected_page(100, 50));
    // The footprint is columns 100 to 130 and rows 50 to 80, exactly.
    EXPECT_NE(page[50 * 640 + 100], BACKGROUND);
    // The last drawn pixel is frame pixel (30, 30), at 100 + 30 and 50 + 30. The two checks after
    // it look one step further, where the frame has data that must not appear.
    EXPECT_NE(page[80 * 640 + 130], BACKGROUND);
    EXPECT_EQ(page[80 * 640 + 131], BACKGROUND);
    EXPECT_EQ(page[81 * 640 + 130], BACKGROUND);
    EXPECT_EQ(page[50 * 640 + 110], BACKGROUND) << "the transparent column";
    EXPECT_EQ(page[70 * 640 + 100], BACKGROUND) << "the transparent row";
}

// Clipping must keep the right part of the frame, not just the right size. At (-30, -30) only
// frame pixel (30, 30) remains, at page (0, 0); at (639, 479) only pixel (0, 0). The last two
// cases lie wholly outside, which still counts as success and changes nothing.
TEST_F(DrawnSprite, ASpriteReachingOffThePageShowsItsVisiblePart) {
    struct Case {
        int x, y;
    };
    for (const Case& c : {Case{620, 50}, Case{-20, 50}, Case{300, 465}, Case{300, -25}, Case{-30, -30}, Case{639, 479},
                          Case{700, 50}, Case{300, -40}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        // The page is refilled for each position, or the previous sprite would still be on it.
        DD_Fill_Surface(lpddsback, BACKGROUND);
        Set_Pos_BOB(&bob, c.x, c.y);
        EXPECT_EQ(Draw_BOB(&bob, lpddsback), 1);
        EXPECT_EQ(back_page(), expected_page(c.x, c.y));
    }
}

// A hidden sprite gives 1, as a drawn one does; 0 is kept for a draw that fails. Only the page
// tells the two apart.
TEST_F(DrawnSprite, AHiddenSpriteDrawsNothing) {
    Hide_BOB(&bob);
    EXPECT_EQ(Draw_BOB(&bob, lpddsback), 1);
    EXPECT_EQ(Draw_Scaled_BOB(&bob, 64, 64, lpddsback), 1);
    EXPECT_EQ(back_page(), std::vector<UCHAR>(640 * 480, BACKGROUND));
    Show_BOB(&bob);
    EXPECT_EQ(Draw_BOB(&bob, lpddsback), 1);
    EXPECT_EQ(back_page(), expected_page(100, 50));
}

TEST_F(DrawnSprite, AFrameThatCannotBeDrawnGivesZeroAndLeavesThePage) {
    struct Case {
        const char* name;
        int frame;
    };
    // The frame number must be checked against the array's range before it is used as an index,
    // and then the slot for null: slot 1 is in range, but only one frame was created.
    for (const Case& c : {Case{"frame below 0", -1}, Case{"frame 64", MAX_BOB_FRAMES}, Case{"frame far out", 1 << 30},
                          Case{"frame never made", 1}}) {
        SCOPED_TRACE(c.name);
        bob.curr_frame = c.frame;
        EXPECT_EQ(Draw_BOB(&bob, lpddsback), 0);
        EXPECT_EQ(Draw_Scaled_BOB(&bob, 32, 32, lpddsback), 0);
    }
    // Back to a good frame, so that each refusal below comes from its own null argument or from
    // the lock.
    bob.curr_frame = 0;
    EXPECT_EQ(Draw_BOB(nullptr, lpddsback), 0);
    EXPECT_EQ(Draw_Scaled_BOB(nullptr, 32, 32, lpddsback), 0);
    EXPECT_EQ(Draw_BOB(&bob, nullptr), 0);
    // A locked page refuses the blit.
    DD_Lock_Back_Surface();
    EXPECT_EQ(Draw_BOB(&bob, lpddsback), 0);
    // The unlock has to come before back_page, which takes the lock itself.
    DD_Unlock_Back_Surface();
    EXPECT_EQ(back_page(), std::vector<UCHAR>(640 * 480, BACKGROUND));
}

TEST_F(DrawnSprite, ScaledDrawingStretchesTheFrameToTheGivenSize) {
    // Twice the size: 63 x 63 pixels from the frame's 31 x 31.
    ASSERT_EQ(Draw_Scaled_BOB(&bob, 64, 64, lpddsback), 1);
    // The extent of the drawn area is found by scanning the whole page, so a pixel drawn anywhere
    // else would widen it. The expected edges are 100 + 62 = 162 and 50 + 62 = 112.
    const std::vector<UCHAR> page = back_page();
    int changed = 0, left = 640, right = -1, top = 480, bottom = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (page[y * 640 + x] != BACKGROUND) {
                ++changed;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 100);
    EXPECT_EQ(top, 50);
    EXPECT_EQ(right, 162);
    EXPECT_EQ(bottom, 112);
    EXPECT_EQ(page[50 * 640 + 100], frame_pixel(0, 0));
    EXPECT_EQ(page[112 * 640 + 162], frame_pixel(30, 30));
    // The transparent column and row, doubled.
    int clear_in_row = 0, clear_in_column = 0;
    // Page row 60 and page column 140 are chosen clear of the cross's own row and column. Each
    // line thus meets only the other arm, which is two pixels thick at this scale.
    for (int i = 0; i < 63; ++i) {
        clear_in_row += page[60 * 640 + 100 + i] == BACKGROUND;
        clear_in_column += page[(50 + i) * 640 + 140] == BACKGROUND;
    }
    EXPECT_EQ(clear_in_row, 2);
    EXPECT_EQ(clear_in_column, 2);
    // A loose lower bound: 63 * 63 = 3969 pixels less the doubled cross of 248 leaves 3721, well
    // above 2500.
    EXPECT_GT(changed, 50 * 50);
}

TEST_F(DrawnSprite, ACloneSharesTheFramesAndKeepsEverythingElseApart) {
    // The vector is a temporary that dies at the end of this statement, so the sprite must hold
    // its own copy of the sequence.
    ASSERT_EQ(Load_Animation_BOB(&bob, 0, 1, std::vector<int>{0}.data()), 1);
    BOB clone{};
    ASSERT_EQ(Clone_BOB(&bob, &clone), 1);
    EXPECT_EQ(clone.attr, bob.attr | BOB_ATTR_CLONE);
    EXPECT_EQ(bob.attr & BOB_ATTR_CLONE, 0);
    // The arrays are compared as pointers: the clone refers to the very same surfaces and
    // sequences, not to equal copies.
    EXPECT_EQ(std::memcmp(clone.images, bob.images, sizeof bob.images), 0);
    EXPECT_EQ(std::memcmp(clone.animations, bob.animations, sizeof bob.animations), 0);
    EXPECT_EQ(clone.x, 100);
    EXPECT_EQ(clone.width, 32);

    Set_Pos_BOB(&clone, 300, 300);
    Set_Vel_BOB(&clone, 1, 2);
    Hide_BOB(&clone);
    clone.curr_frame = 5;
    EXPECT_EQ(bob.x, 100);
    EXPECT_EQ(bob.xv, 0);
    EXPECT_EQ(bob.curr_frame, 0);
    EXPECT_TRUE(bob.attr & BOB_ATTR_VISIBLE);

    EXPECT_EQ(Clone_BOB(nullptr, &clone), 0);
    EXPECT_EQ(Clone_BOB(&bob, nullptr), 0);
    EXPECT_EQ(Clone_BOB(&bob, &bob), 1) << "a record cloned onto itself stays whole";
    EXPECT_EQ(bob.x, 100);
    // Cloning onto itself marked the owner as a clone. The mark is taken off so that the teardown
    // treats the record as the owner of its frames again.
    bob.attr &= ~BOB_ATTR_CLONE;
}

TEST_F(DrawnSprite, DestroyingACloneLeavesItsSourceDrawable) {
    ASSERT_EQ(Load_Animation_BOB(&bob, 0, 1, std::vector<int>{0}.data()), 1);
    // Both ways of destroying must only unlink a clone: its pointers become null, while the source
    // still draws and still has its sequence, one frame number followed by the closing -1.
    for (auto destroy : {Destroy_BOB2, Destroy_BOB}) {
        BOB clone{};
        ASSERT_EQ(Clone_BOB(&bob, &clone), 1);
        EXPECT_EQ(destroy(&clone), 1);
        for (LPDIRECTDRAWSURFACE image : clone.images) EXPECT_EQ(image, nullptr);
        for (int* sequence : clone.animations) EXPECT_EQ(sequence, nullptr);
        DD_Fill_Surface(lpddsback, BACKGROUND);
        EXPECT_EQ(Draw_BOB(&bob, lpddsback), 1);
        EXPECT_EQ(back_page(), expected_page(100, 50));
        EXPECT_EQ(bob.animations[0][0], 0);
        EXPECT_EQ(bob.animations[0][1], -1);
    }
}

// Whether a record releases its frames is seen from a copy made before: the copy can still
// draw only when nothing was released. Released frames are left to the sanitizer builds.
TEST_F(DrawnSprite, DestroyTwoReleasesOnlyWhenNoAttributeIsSet) {
    struct Case {
        int attr;
        bool releases;
    };
    for (const Case& c :
         {Case{0x0000, true}, Case{0x0010, false}, Case{0x0014, false}, Case{0x0100, false}, Case{0x0080, false}}) {
        SCOPED_TRACE(c.attr);
        BOB b{};
        ASSERT_EQ(Create_BOB(&b, 100, 50, 32, 32, 2, c.attr, DDSCAPS_SYSTEMMEMORY), 1);
        ASSERT_EQ(Load_Animation_BOB(&b, 3, 2, std::vector<int>{1, 0}.data()), 1);
        // A plain copy of the record keeps the frame and sequence pointers that the destroy is
        // about to clear.
        const BOB before = b;
        EXPECT_EQ(Destroy_BOB2(&b), 1);
        for (LPDIRECTDRAWSURFACE image : b.images) EXPECT_EQ(image, nullptr);
        for (int* sequence : b.animations) EXPECT_EQ(sequence, nullptr);
        EXPECT_EQ(b.x, 100) << "the other fields keep their values";
        EXPECT_EQ(b.attr, c.attr);
        EXPECT_EQ(Destroy_BOB2(&b), 1) << "a second destroy has nothing left to release";
        // When the frames were released, the copy's pointers dangle, so it is used only in the
        // cases that keep them.
        if (!c.releases) {
            BOB survivor = before;
            // The visible bit is needed here, since a hidden sprite also returns 1 and would prove
            // nothing.
            survivor.attr = BOB_ATTR_VISIBLE;
            EXPECT_EQ(Draw_BOB(&survivor, lpddsback), 1);
            EXPECT_EQ(survivor.animations[3][0], 1);
            // Clearing the attributes makes this last call release the surfaces and sequence,
            // which would otherwise leak.
            survivor.attr = 0;
            Destroy_BOB2(&survivor);
        }
    }
    EXPECT_EQ(Destroy_BOB2(nullptr), 0);
}

TEST_F(DrawnSprite, DestroyReleasesAnOwnersFramesOnce) {
    ASSERT_EQ(Load_Animation_BOB(&bob, 15, 1, std::vector<int>{0}.data()), 1);
    EXPECT_EQ(Destroy_BOB(&bob), 1);
    for (LPDIRECTDRAWSURFACE image : bob.images) EXPECT_EQ(image, nullptr);
    for (int* sequence : bob.animations) EXPECT_EQ(sequence, nullptr);
    EXPECT_EQ(bob.width, 32);
    // The first call set the pointers to null, so a repeat finds nothing to release and still
    // gives 1. The fixture's teardown relies on this too.
    EXPECT_EQ(Destroy_BOB(&bob), 1);
    EXPECT_EQ(Destroy_BOB(nullptr), 0);
    // Drawing a destroyed record is refused, not a crash.
    EXPECT_EQ(Draw_BOB(&bob, lpddsback), 0);
}

// The sprite's attributes are not 0, so Destroy_BOB2 only clears the pointers. That is what makes
// it fit to call after the display has already taken the surfaces.
TEST_F(Sprite, DestroyTwoAfterTheDisplayIsGoneReleasesNothingForTheGamesRecords) {
    ASSERT_EQ(Create_BOB(&bob, 0, 0, 32, 32, 4, 0x14, DDSCAPS_SYSTEMMEMORY), 1);
    BOB clone{};
    Clone_BOB(&bob, &clone);
    // The display takes the surfaces made on it along when it goes, as the frames here.
    DD_Shutdown();
    EXPECT_EQ(Destroy_BOB2(&clone), 1);
    EXPECT_EQ(Destroy_BOB2(&bob), 1);
    // Only unlinked: a release now would be a second one (the sanitizer run catches that).
    for (LPDIRECTDRAWSURFACE image : bob.images) EXPECT_EQ(image, nullptr);
    for (LPDIRECTDRAWSURFACE image : clone.images) EXPECT_EQ(image, nullptr);
    ASSERT_EQ(DD_Init(640, 480, 8), 1);
}

}  // namespace
