// The actors after start-up: their sheets, frames, sequences and speeds, masters and clones,
// their reset and their destruction. Uses the generated sprite sheets.
#include <cstring>
#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace zorblets {
namespace {

// Loads every actor as the game's start-up does, from the build's data directory, and
// releases the frames again afterwards so that each test starts from nothing.
class Actors : public DisplayTest {
protected:
    // The base SetUp runs first because the frames are surfaces made on the display, so the
    // display has to exist before anything is loaded.
    void SetUp() override {
        DisplayTest::SetUp();
        // loadBOB is called on the whole of each pool, not on one element per kind. Afterwards the
        // masters hold the frames, and the pool elements are clones that point at them.
        load_from_data_dir([] {
            base_ship.loadBOB();
            for (auto& f : base_fire) f.loadBOB();
            for (auto& s : spider) s.loadBOB();
            for (auto& f : spider_fire) f.loadBOB();
        });
    }
    void TearDown() override {
        // Frames are released while the display is still up. In the other order, shutting the
        // display down would already have released them, and this call would release them a second
        // time.
        release_loaded_actors();
        DisplayTest::TearDown();
    }
};

// What each kind's sheet gives: the frames its file's grid holds, and its sequences and speed.
struct Kind {
    const AssetFile& file;
    // Points at the live global record, so a test reads whatever SetUp has just loaded, not a
    // snapshot.
    BOB* record;  // the master, or the ship itself
    // attr is given without BOB_ATTR_LOADED, which the test adds itself. speed is compared with
    // the record's anim_count_max.
    int attr, speed;
    // Written without the closing -1 that the stored arrays carry; the test appends it before
    // comparing.
    std::vector<std::vector<int>> sequences;  // sequence k in slot k

    const char* sheet() const { return file.name; }
    int width() const { return file.grid.frame_w; }
    int height() const { return file.grid.frame_h; }
    // (column, row) of each frame in turn: row by row, from the left.
    std::vector<std::vector<int>> cells() const {
        // Rows may hold different numbers of frames, so the column limit is looked up per row.
        // With rows of 3 and 2 frames the result is (0,0), (1,0), (2,0), (0,1), (1,1), and the
        // position in this list is the frame number.
        std::vector<std::vector<int>> out;
        for (int row = 0; row < file.grid.rows(); ++row)
            for (int column = 0; column < file.grid.row_frames[row]; ++column) out.push_back({column, row});
        return out;
    }
};

// Expected values are written out by hand here, while frame sizes and counts come from the asset
// file's grid. A change to a sheet's grid is therefore followed automatically, but a change to a
// sequence or speed has to be repeated in this table.
std::vector<Kind> kinds() {
    return {
        {BASE_SHIP_FILE, base_ship.get_pBOB(), 20, 1, {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}}},
        {BASE_FIRE_FILE,
         &cBaseFire::master_base_fire,
         20,
         1,
         {{0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 13, 14, 15}}},
        {SPIDER_FILE,
         &cSpider::master_spider,
         20,
         0,
         {{0, 1, 0, 1, 2, 1, 2, 3, 2, 3, 0, 3}, {4, 6, 5, 6}, {7, 8, 9, 10, 11, 12, 13}}},
        {SPIDER_FIRE_FILE, &cSpiderFire::master_spider_fire, 18, 1, {{0, 1, 2, 3}}},
    };
}

TEST_F(Actors, EachSheetGivesItsFramesSequencesAndSpeed) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.sheet());
        const BOB& bob = *kind.record;
        const int num_frames = static_cast<int>(kind.cells().size());
        EXPECT_EQ(bob.width, kind.width());
        EXPECT_EQ(bob.height, kind.height());
        EXPECT_EQ(bob.num_frames, num_frames);
        EXPECT_EQ(bob.attr, kind.attr | BOB_ATTR_LOADED);
        EXPECT_EQ(bob.anim_count_max, kind.speed);
        EXPECT_EQ(bob.curr_animation, 0);
        EXPECT_EQ(bob.anim_index, 0);
        EXPECT_EQ(bob.curr_frame, 0);
        EXPECT_EQ(bob.x, 0);
        EXPECT_EQ(bob.y, 0);
        // Checks both directions: slots below num_frames must hold a surface, and the remaining
        // slots up to MAX_BOB_FRAMES must be null.
        for (int f = 0; f < MAX_BOB_FRAMES; ++f) EXPECT_EQ(bob.images[f] != nullptr, f < num_frames) << f;
        for (int k = 0; k < MAX_BOB_ANIMATIONS; ++k) {
            // Slots past the listed sequences must be empty. Spider fire lists one sequence, so
            // its slots from 1 up have to be null.
            if (k >= static_cast<int>(kind.sequences.size())) {
                EXPECT_EQ(bob.animations[k], nullptr) << k;
                continue;
            }
            std::vector<int> expected = kind.sequences[k];
            expected.push_back(-1);
            ASSERT_NE(bob.animations[k], nullptr) << k;
            // The terminator is part of the comparison, so a stored sequence that runs on too long
            // fails as well. For spider fire the five values 0, 1, 2, 3, -1 are compared.
            EXPECT_EQ(std::vector<int>(bob.animations[k], bob.animations[k] + expected.size()), expected) << k;
        }
    }
}

TEST_F(Actors, EachFrameIsItsCellOfTheSheet) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.sheet());
        BITMAP_FILE sheet{};
        // The sheet is loaded a second time into a local record, which gives a reference
        // independent of the surfaces the actors cut from it.
        ASSERT_EQ(Load_Bitmap_File(&sheet, test_data_file(kind.sheet())), 1);
        const int sheet_width = sheet.bitmapinfoheader.biWidth;
        const std::vector<std::vector<int>> cells = kind.cells();
        for (int f = 0; f < static_cast<int>(cells.size()); ++f) {
            SCOPED_TRACE(f);
            // Cells are separated by one-pixel lines, with one more before the first cell, hence
            // the + 1 on the size and on the result. For a frame 32 wide, column 2 starts at 2 *
            // 33 + 1 = 67.
            const int left = cells[f][0] * (kind.width() + 1) + 1;
            const int top = cells[f][1] * (kind.height() + 1) + 1;
            int pitch = 0;
            UCHAR* frame = DD_Lock_Surface(kind.record->images[f], &pitch);
            ASSERT_NE(frame, nullptr);
            // Mismatches are counted and checked once after the unlock, so a bad frame gives one
            // failure, not one per pixel.
            int wrong = 0, opaque = 0;
            for (int y = 0; y < kind.height(); ++y)
                for (int x = 0; x < kind.width(); ++x) {
                    const UCHAR pixel = frame[y * pitch + x];
                    // The two sides have different strides: the surface uses the pitch returned by
                    // the lock, the sheet its own width in pixels.
                    wrong += pixel != sheet.buffer[(top + y) * sheet_width + left + x];
                    opaque += pixel != 0;
                }
            DD_Unlock_Surface(kind.record->images[f], frame);
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(opaque, 0) << "every frame shows something";
        }
        Unload_Bitmap_File(&sheet);
    }
    EXPECT_EQ(bitmap8bit.buffer, nullptr) << "the shared bitmap record is released after loading";
}

TEST_F(Actors, TheShipOwnsItsFramesAndIsAlive) {
    const BOB& ship = base_ship.the_BOB;
    EXPECT_EQ(ship.state, 1);
    EXPECT_TRUE(base_ship.isAlive());
    EXPECT_EQ(ship.xv, 6);
    EXPECT_EQ(ship.yv, 6);
    EXPECT_EQ(ship.attr & BOB_ATTR_CLONE, 0);
    // Compares surface pointers across all pairs, not pictures: the ship must not share a surface
    // with any master, since it is no clone and its frames are its own.
    for (const BOB* master : {&cBaseFire::master_base_fire, &cSpider::master_spider, &cSpiderFire::master_spider_fire})
        for (int f = 0; f < master->num_frames; ++f)
            for (int g = 0; g < ship.num_frames; ++g) EXPECT_NE(ship.images[g], master->images[f]);
}

TEST_F(Actors, EveryPooledElementIsACloneOfItsMaster) {
    struct Pool {
        const char* name;
        BOB* master;
        std::vector<cBOB*> elements;
        int count;
    };
    // The pools are arrays of different classes, so their elements are gathered below as cBOB
    // pointers to let one loop check them all.
    std::vector<Pool> pools{{"base fire", &cBaseFire::master_base_fire, {}, cBaseFire::count},
                            {"spider", &cSpider::master_spider, {}, cSpider::count},
                            {"spider fire", &cSpiderFire::master_spider_fire, {}, cSpiderFire::count}};
    for (auto& f : base_fire) pools[0].elements.push_back(&f);
    for (auto& s : spider) pools[1].elements.push_back(&s);
    for (auto& f : spider_fire) pools[2].elements.push_back(&f);
    for (const Pool& pool : pools) {
        SCOPED_TRACE(pool.name);
        // After loading, count stands at one less than the number of elements in the pool.
        EXPECT_EQ(pool.count, static_cast<int>(pool.elements.size()) - 1);
        EXPECT_EQ(pool.master->state, 0) << "the master is a template, never alive";
        for (cBOB* element : pool.elements) {
            const BOB& bob = element->the_BOB;
            EXPECT_EQ(bob.state, 0);
            EXPECT_EQ(bob.attr, pool.master->attr | BOB_ATTR_CLONE);
            // The arrays hold pointers, so equal bytes mean that a clone uses the master's own
            // surfaces and sequences, not copies. That is why those must be released once, through
            // the master, and not per clone.
            EXPECT_EQ(std::memcmp(bob.images, pool.master->images, sizeof bob.images), 0);
            EXPECT_EQ(std::memcmp(bob.animations, pool.master->animations, sizeof bob.animations), 0);
            EXPECT_EQ(bob.anim_count_max, pool.master->anim_count_max);
        }
    }
}

TEST_F(Actors, EveryBaseShotStartsAtTheMastersVerticalSpeed) {
    EXPECT_EQ(cBaseFire::master_base_fire.yv, 15);
    EXPECT_EQ(cBaseFire::master_base_fire.xv, 0);
    for (auto& f : base_fire) EXPECT_EQ(f.the_BOB.yv, 15);
    // The third argument becomes the horizontal speed. The vertical speed is not passed in and
    // must still be the 15 cloned from the master.
    base_fire[7].start_new_base_fire(100, 400, -2);
    EXPECT_EQ(base_fire[7].getYV(), 15);
    EXPECT_EQ(base_fire[7].getXV(), -2);
}

TEST_F(Actors, AFreshSpiderAnimatesOnEveryCallThroughItsWeb) {
    cSpider& s = spider[4];
    std::vector<int> frames;
    // Sequence 0 has 12 entries and the index moves before the frame is read, so the first call
    // shows entry 1, not entry 0. Call 11 shows the last entry, 3, call 12 wraps to entry 0, and
    // call 13 shows entry 1 again.
    for (int i = 0; i < 13; ++i) {
        Animate_BOB(s.get_pBOB());
        frames.push_back(s.the_BOB.curr_frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 0, 1, 2, 1, 2, 3, 2, 3, 0, 3, 0, 1}));
    // The clones share the sequence but not their place in it.
    EXPECT_EQ(spider[5].the_BOB.anim_index, 0);
    EXPECT_EQ(spider[5].the_BOB.curr_frame, 0);
}

TEST_F(Actors, SpiderFireCyclesThroughItsFourFrames) {
    std::vector<int> frames;
    // Spider fire has speed 1 where the spider has 0, yet it too changes frame on each call. The
    // fourth call wraps from frame 3 to 0.
    for (int i = 0; i < 6; ++i) {
        Animate_BOB(spider_fire[0].get_pBOB());
        frames.push_back(spider_fire[0].the_BOB.curr_frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1, 2}));
}

TEST_F(Actors, ResetPutsEveryActorBackToItsStart) {
    // Disturb everything that reset is to put back.
    base_ship.setDying();
    // The ship is moved off its first sequence, stepped, and placed away from its start, so the
    // zeros and the position expected after the reset cannot be leftovers from loading.
    Set_Animation_BOB(base_ship.get_pBOB(), 1);
    Animate_BOB(base_ship.get_pBOB());
    Set_Pos_BOB(base_ship.get_pBOB(), 5, 6);
    base_ship.base_firing = 4;
    base_ship.base_fire2 = 3;
    base_ship.dead_cycle_count = 30;
    base_ship.ship_fire_move = -2;
    base_ship.demo_vel_x = 3;
    std::vector<cBOB*> pooled;
    for (auto& f : base_fire) pooled.push_back(&f);
    for (auto& s : spider) pooled.push_back(&s);
    for (auto& f : spider_fire) pooled.push_back(&f);
    for (cBOB* a : pooled) {
        a->the_BOB.state = 2;
        Set_Animation_BOB(a->get_pBOB(), 1);
        Animate_BOB(a->get_pBOB());
        // Set by hand so the frame is certainly not 0 before the reset, whatever the animation
        // step left there.
        a->the_BOB.curr_frame = 3;
    }

    reset_all_objects();

    const BOB& ship = base_ship.the_BOB;
    EXPECT_EQ(ship.state, 1);
    EXPECT_EQ(ship.curr_animation, 0);
    EXPECT_EQ(ship.anim_index, 0);
    EXPECT_EQ(ship.curr_frame, 0);
    EXPECT_EQ(ship.x, 320);
    EXPECT_EQ(ship.y, 429);
    EXPECT_EQ(base_ship.base_firing, 0);
    // The idle value of base_fire2 is 99, unlike the neighbouring fields, which go back to 0.
    EXPECT_EQ(base_ship.base_fire2, 99);
    EXPECT_EQ(base_ship.dead_cycle_count, 0);
    EXPECT_EQ(base_ship.ship_fire_move, 0);
    EXPECT_EQ(base_ship.demo_vel_x, 3) << "the demo pilot's velocity is never reset";
    for (cBOB* a : pooled) {
        EXPECT_EQ(a->the_BOB.state, 0);
        EXPECT_EQ(a->the_BOB.curr_animation, 0);
        EXPECT_EQ(a->the_BOB.anim_index, 0);
        EXPECT_EQ(a->the_BOB.curr_frame, 0);
    }
}

TEST_F(Actors, AnActorIsHandedToTheEngineAsItsRecord) {
    // Holds only while the record sits at the very start of the object. A field placed before it,
    // or a first virtual method with its hidden pointer, would shift the record and break this.
    EXPECT_EQ(static_cast<void*>(&base_ship), static_cast<void*>(base_ship.get_pBOB()));
    EXPECT_EQ(static_cast<void*>(&spider[3]), static_cast<void*>(spider[3].get_pBOB()));
    EXPECT_EQ(static_cast<void*>(&base_fire[9]), static_cast<void*>(base_fire[9].get_pBOB()));
    EXPECT_EQ(static_cast<void*>(&spider_fire[2]), static_cast<void*>(spider_fire[2].get_pBOB()));
    // Drawn over a blank page, a shot shows the pixels of its frame.
    DD_Fill_Surface(lpddsback, 0);
    Set_Pos_BOB(spider_fire[2].get_pBOB(), 200, 100);
    EXPECT_EQ(Draw_BOB(spider_fire[2].get_pBOB(), lpddsback), 1);
    UCHAR* page = DD_Lock_Back_Surface();
    int shown = 0;
    // Sums the lit pixels of a 15 x 15 area whose top-left is the position just set, covering x
    // 200 to 214 and y 100 to 114.
    for (int y = 100; y < 115; ++y)
        for (int x = 200; x < 215; ++x) shown += page[y * back_lpitch + x] != 0;
    // The pixel diagonally just past that area, at (215, 115), must have stayed blank.
    const int outside = page[115 * back_lpitch + 215];
    DD_Unlock_Back_Surface();
    EXPECT_GT(shown, 0);
    EXPECT_EQ(outside, 0);
}

// State codes: the spider's own hide the common ones of the same names.
TEST(ActorStates, EachClassReadsItsOwnCodes) {
    struct Case {
        int state;
        bool base_dying, base_alive, base_dead, spider_dying, spider_active, spider_descending, spider_flying;
    };
    // The codes part at 2 and 3: state 2 is dying for the ship but flying for a spider, and state
    // 3 is dying for a spider but none of the three for the ship. A spider counts as active in all
    // states but 0.
    const Case cases[] = {
        {0, false, false, true, false, false, false, false},
        {1, false, true, false, false, true, true, false},
        {2, true, false, false, false, true, false, true},
        {3, false, false, false, true, true, false, false},
    };
    cBase ship;
    cSpider s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ship.the_BOB.state = s.the_BOB.state = c.state;
        EXPECT_EQ(ship.isDying() != 0, c.base_dying);
        EXPECT_EQ(ship.isAlive() != 0, c.base_alive);
        EXPECT_EQ(ship.isDead() != 0, c.base_dead);
        EXPECT_EQ(s.isDying() != 0, c.spider_dying);
        // The same object seen as a plain cBOB answers by the common codes, because the spider's
        // method hides the base one and does not override it. The type of the reference decides,
        // so code that holds a cBOB must not ask it whether a spider is dying.
        EXPECT_EQ(static_cast<cBOB&>(s).isDying() != 0, c.state == 2);
        EXPECT_EQ(s.isActive() != 0, c.spider_active);
        EXPECT_EQ(s.isInactive() != 0, c.state == 0);
        EXPECT_EQ(s.isDescending() != 0, c.spider_descending);
        EXPECT_EQ(s.isFlying() != 0, c.spider_flying);
    }
    s.setDying();
    EXPECT_EQ(s.the_BOB.state, cSpider::SPIDER_DYING);
    ship.setDying();
    EXPECT_EQ(ship.the_BOB.state, 2);
    s.the_BOB.state = 0;
    ++cSpider::count;  // this spider's destructor takes one off again
}

// The objects outlive the display: their destructors unlink the frames and release nothing.
TEST_F(Actors, DestructorsAfterTheDisplayIsGoneReleaseNothing) {
    // A copy of the master's fields, taken because the destructor below clears the image pointers
    // in the original.
    const BOB master = cSpider::master_spider;
    {
        cSpider last;
        cBase ship;
        // The local ship is given the real ship's frame pointers, so its destructor has something
        // to unlink.
        ship.the_BOB = base_ship.the_BOB;
        Clone_BOB(&cSpider::master_spider, last.get_pBOB());
        // Makes the local spider count as the last one: its destructor takes count from 1 to 0,
        // which is when the master is unlinked too.
        cSpider::count = 1;
        // Shutting the display down releases every frame surface made on it; the
        // destructors that run afterwards must only unlink (a second release would show
        // in the sanitizer run).
        DD_Shutdown();
    }
    EXPECT_EQ(cSpider::count, 0);
    for (LPDIRECTDRAWSURFACE image : cSpider::master_spider.images)
        EXPECT_EQ(image, nullptr) << "the last spider's destructor unlinks the master";
    // The frames went with the display: forget them, so the fixture does not release them.
    cSpider::master_spider = master;
    // Other owners still hold pointers to surfaces that went with the display. Clearing just the
    // images leaves the rest of each record as loaded.
    for (BOB* owner : {&cSpider::master_spider, &cBaseFire::master_base_fire, &cSpiderFire::master_spider_fire,
                       base_ship.get_pBOB()})
        for (LPDIRECTDRAWSURFACE& image : owner->images) image = nullptr;
    // The fixture's TearDown expects a running display, so one is started again before the test
    // ends.
    ASSERT_EQ(DD_Init(640, 480, 8), 1);
}

// Uses no fixture: construction alone is tested, with no display or sheets loaded. The demo
// velocity has to start at 0 here, since reset_all_objects leaves it as it is.
TEST(ActorStartUp, TheShipIsConstructedStillAndIdle) {
    cBase ship;
    EXPECT_EQ(ship.demo_vel_x, 0);
    EXPECT_EQ(ship.demo_vel_y, 0);
    EXPECT_EQ(ship.the_BOB.state, 0);
    EXPECT_EQ(ship.the_BOB.images[0], nullptr);
}

}  // namespace
}  // namespace zorblets
