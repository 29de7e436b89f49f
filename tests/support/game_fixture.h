// Shared game fixtures: the actors with plain coloured frames, or the ship and its shots
// loaded from their sheets, each with a game in progress.
#pragma once

#include <cstdlib>
#include <functional>

#include "engine/platform/util/random.h"
#include "game/game.h"
#include "support/headless.h"

namespace zorblets {

// Frame n of a kind is a square of colour base + n, so a test sees which frame of which kind
// stands where.
inline constexpr int SPIDER_COLOUR = 100;
inline constexpr int SPIDER_FIRE_COLOUR = 140;
inline constexpr int BASE_FIRE_COLOUR = 150;
inline constexpr int SHIP_COLOUR = 200;

// A seed whose first number, modulo m, satisfies the test: steers one draw of a routine.
template <class Test>
unsigned seed_where(int m, Test test) {
    for (unsigned seed = 1;; ++seed) {
        plat_srand(seed);
        if (test(plat_rand() % m)) return seed;
    }
}

// Every value of the game's state as at program start: the game's globals, the actors'
// class-wide numbers and the sound pools with their ids. Sprite records are left to the
// fixtures that make them.
void reset_game_state();

// Runs load once find_data_files has chosen the build's data directory, as the program's
// start-up does.
void load_from_data_dir(const std::function<void()>& load);

// Releases the sprite records that loading from the sheets made (the ship and the masters
// own the frames, the clones only share them), leaving every record empty and the counts
// as at program start.
void release_loaded_actors();

// The backdrop as a plain picture of colour PLAIN_BACKDROP_COLOUR, standing in for the
// loaded one; released with Destroy_Bitmap(&backdrop).
inline constexpr int PLAIN_BACKDROP_COLOUR = 5;
void make_plain_backdrop();

// The display opened headless and the game's state as at program start, before each test and
// again after it, so that no test sees what another one left.
class GameTest : public DisplayTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The actors with the records that loading gives them (plain coloured frames instead of
// pictures), and a game in progress at wave 5.
class PlainActorsTest : public GameTest {
protected:
    // What a fixture brings up besides the actors and the game.
    enum class Scope {
        // Nothing: the routines under test neither draw the backdrop nor read input.
        actors_only,
        // A backdrop of colour 5, injected input and the next extra life at 10000, so that
        // whole frames can run.
        whole_frames,
    };

    explicit PlainActorsTest(Scope scope) : scope_(scope) {}

    void SetUp() override;
    void TearDown() override;

    // Copies of the state codes that the checks can take by reference.
    static constexpr int INACTIVE = cSpider::SPIDER_INACTIVE;
    static constexpr int DESCENDING = cSpider::SPIDER_DESCENDING;
    static constexpr int FLYING = cSpider::SPIDER_FLYING;
    static constexpr int DYING = cSpider::SPIDER_DYING;

    static void place(cBOB& actor, int state, int x, int y, int xv = 0, int yv = 0);
    // A flying spider that neither changes direction nor fires for a long while.
    static cSpider& flyer(int i, int x, int y, int xv = 0, int yv = 0);
    static UCHAR back_pixel(int x, int y);
    static UCHAR front_pixel(int x, int y);
    static int active_spiders();

private:
    const Scope scope_;
    BOB_TYP spider_master{}, spider_fire_master{}, base_fire_master{}, ship_master{};
};

// A game in progress in a wave that neither releases spiders nor ends, with the ship and its
// shots loaded from their sheets, injected input and a silent sound table that records what
// plays.
class LoadedShipTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void frame() { Game_Main(nullptr); }

    int fire_sound = -1;
    int hit_sound = -1;
};

}  // namespace zorblets
