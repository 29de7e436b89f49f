// The game's sounds, loaded by Game_Init from the generated data files: the ids they take,
// the order in which a pool plays its copies, the pans drawn at each wave, silence in a demo,
// and the game-over screen stopping every sound.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "support/game_fixture.h"

namespace zorblets {
namespace {

// One pool seen through plain pointers, so every pool goes through the same checks.
struct Pool {
    const char* name;
    int members;
    int* master_sound;
    // After loading this is the index of the last member, one less than the number of copies: 9
    // for the ten base fire sounds.
    int* count;
    // Index of the member played last. next_free_sound steps it first and then returns that
    // member's id, so a pool starting at 0 plays member 1 first.
    int* current_sound;
    int (*next_free_sound)(int);
    int (*member_sound)(int);  // the sound id of member i
    int first_id;              // the master's id after Game_Init
    // True for the pools whose copies get a new pan from new_wave; base fire copies keep the one
    // they have.
    bool panned;
};

// The array is a template argument, so each array yields its own function that fits the plain
// pointer in Pool. The id is read at the time of the call, so it is meaningful only once the
// sounds are loaded.
template <auto& objects>
int sound_of_member(int i) {
    return objects[i].sound;
}

// Finds the class from the array's element type and takes the addresses of its static members. The
// row stores addresses, not values, so it can be built once and still shows the current state in
// every later test.
template <auto& objects>
Pool pool(const char* name, int first_id, bool panned) {
    using C = std::remove_reference_t<decltype(objects[0])>;
    return {name,
            static_cast<int>(std::size(objects)),
            &C::master_sound,
            &C::count,
            &C::current_sound,
            &C::next_free_sound,
            &sound_of_member<objects>,
            first_id,
            panned};
}

// The first ids follow from the load order: a master takes one id and its copies the next ones.
// Base fire has master 2 and copies 3 to 12, so spider start begins at 13; spider hit has master
// 36 and copies 37 to 41, the last ids used. Adding a copy to one pool shifts every pool after it.
const std::vector<Pool>& pools() {
    // clang-format off
    static const std::vector<Pool> all = {
        pool<base_fire_sound>("base fire", 2, false),
        pool<spider_start_sound>("spider start", 13, true),
        pool<spider_launch_sound>("spider launch", 19, true),
        pool<spider_fire_sound>("spider fire", 25, true),
        pool<spider_hit_sound>("spider hit", 36, true),
    };
    // clang-format on
    return all;
}

bool playing(int id) { return (Status_Sound(id) & DSBSTATUS_PLAYING) != 0; }

LONG pan_of(int id) {
    // If the call writes nothing, INT_MIN comes back, which is outside the range of pans and no
    // multiple of ten, so the checks fail instead of passing on a stale value.
    LONG pan = INT_MIN;
    plat_sound_buffer_get_pan(sound_fx[id].dsbuffer, &pan);
    return pan;
}

// Ids come out in ascending order. Slots without a buffer are skipped before their status is asked
// for.
std::vector<int> playing_ids() {
    std::vector<int> ids;
    for (int id = 0; id < MAX_SOUNDS; ++id)
        if (sound_fx[id].dsbuffer && playing(id)) ids.push_back(id);
    return ids;
}

// The whole game brought up headless, as the program does, from the build's data directory.
class SoundPools : public ::testing::Test {
protected:
    // Headless display, offline sound and injected input are chosen before Game_Init brings the
    // game up, and the state is reset before it too, since the expected ids count from an empty
    // table.
    void SetUp() override {
        test_headless();
        plat_test_sound_offline(44100);
        plat_test_use_injected_input();
        reset_game_state();  // every pool as at program start: the sounds load as in a fresh run
        load_from_data_dir([] { Game_Init(nullptr); });
        init_game();
        extra_life_val = next_extra_life_awarded = 10000;  // as the title screen leaves them
    }
    void TearDown() override {
        // The sprite records point at frames of this display: release them before it goes.
        release_loaded_actors();
        Game_Shutdown(nullptr);
        plat_test_sound_offline(0);
        plat_test_use_real_input();
        reset_game_state();
    }
};

TEST_F(SoundPools, GameInitFillsTheTableInLoadOrder) {
    EXPECT_EQ(base_hit_sound.getSoundId(), 0);
    EXPECT_EQ(extra_life_sound.getSoundId(), 1);
    for (const Pool& p : pools()) {
        EXPECT_EQ(*p.master_sound, p.first_id) << p.name;
        EXPECT_EQ(*p.count, p.members - 1) << p.name;
        for (int i = 0; i < p.members; ++i) EXPECT_EQ(p.member_sound(i), p.first_id + 1 + i) << p.name << " " << i;
    }
    // The whole table is checked, so a sound loaded twice or left over shows up as an occupied
    // slot from 42 on.
    for (int id = 0; id < MAX_SOUNDS; ++id) {
        EXPECT_EQ(sound_fx[id].state, id < 42 ? SOUND_SLOT_IN_USE : SOUND_SLOT_EMPTY) << "id " << id;
        EXPECT_EQ(sound_fx[id].dsbuffer != nullptr, id < 42) << "id " << id;
    }
}

TEST_F(SoundPools, TheCopiesHoldTheirMastersSound) {
    for (const Pool& p : pools())
        for (int i = 0; i < p.members; ++i) {
            const pcm_sound_typ& copy = sound_fx[p.member_sound(i)];
            const pcm_sound_typ& master = sound_fx[*p.master_sound];
            EXPECT_EQ(copy.size, master.size) << p.name;
            EXPECT_EQ(copy.rate, master.rate) << p.name;
            // Without this, two empty slots would pass as equal.
            EXPECT_GT(copy.size, 0) << p.name;
        }
}

TEST_F(SoundPools, EachPoolPlaysItsCopiesFromOneRoundToZero) {
    for (const Pool& p : pools()) {
        // Two rounds and one more: 1, 2, ..., n - 1, 0, 1, ...
        for (int play = 1; play <= 2 * p.members + 1; ++play) {
            // The remainder gives the wrap: with five members play 4 expects member 4, play 5
            // member 0 and play 6 member 1. A wrong step would shift all later ones, hence the
            // ASSERTs that stop at the first.
            const int expected_member = play % p.members;
            ASSERT_EQ(p.next_free_sound(p.members), p.member_sound(expected_member)) << p.name << ", play " << play;
            ASSERT_EQ(*p.current_sound, expected_member);
        }
    }
}

TEST_F(SoundPools, SixSpiderLaunchesPlayStartCopiesOneToFourThenZeroAndOne) {
    std::vector<int> members;
    for (int i = 0; i < 6; ++i) {
        const int id = cSpiderStartSound::next_free_sound(NUM_SPIDER_START_SOUNDS);
        // Copies have consecutive ids, so the distance from member 0's id is the member's index.
        members.push_back(id - spider_start_sound[0].sound);
    }
    EXPECT_EQ(members, (std::vector<int>{1, 2, 3, 4, 0, 1}));
}

TEST_F(SoundPools, VolleysPlayTheFiringCopiesOneToNineThenZeroThenOne) {
    init_game();
    new_wave();
    ASSERT_EQ(game_status, in_progress);
    plat_test_key(DIK_SPACE, true);
    for (int volley = 1; volley <= 11; ++volley) {
        // The previous volley's sound would otherwise still be playing and appear in playing_ids
        // beside the new one.
        Stop_All_Sounds();
        base_ship.base_firing = 0;  // the previous volley's cycle is over
        // Every shot slot is freed, so the next volley cannot be held back by shots still in
        // flight.
        for (auto& f : base_fire) f.setDead();
        check_user_input();
        ASSERT_TRUE(base_ship.isFiring()) << "volley " << volley;
        // Volley 10 uses member 0 and volley 11 member 1 again. Exactly one id is expected: a
        // volley makes one sound.
        EXPECT_EQ(playing_ids(), std::vector<int>{base_fire_sound[volley % 10].sound}) << "volley " << volley;
    }
}

// The pool does not look for a copy that has finished: it hands out members in turn, so the sixth
// request returns the first id although that copy is still playing.
TEST_F(SoundPools, APoolPlayCutsOffThePlayMadeRoundsEarlier) {
    std::vector<int> ids;
    for (int i = 0; i < NUM_SPIDER_HIT_SOUNDS; ++i) {
        ids.push_back(cSpiderHitSound::next_free_sound(NUM_SPIDER_HIT_SOUNDS));
        Play_Sound(ids.back(), 0, 0, 0, 0);
    }
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 5u) << "five plays, five copies sounding together";
    for (int id : ids) EXPECT_TRUE(playing(id));
    EXPECT_EQ(cSpiderHitSound::next_free_sound(NUM_SPIDER_HIT_SOUNDS), ids.front()) << "the sixth reuses the first";
}

TEST_F(SoundPools, ANewWavePansTheEnemySoundsInStepsOfTen) {
    std::set<LONG> pans;
    for (int w = 0; w < 5; ++w) {
        new_wave();
        for (const Pool& p : pools()) {
            for (int i = 0; i < p.members; ++i) {
                const LONG pan = pan_of(p.member_sound(i));
                if (!p.panned) {
                    EXPECT_EQ(pan, 0) << p.name << " copies keep the pan they were made with";
                    continue;
                }
                EXPECT_EQ(pan % 10, 0) << p.name << " " << i;
                EXPECT_GE(pan, -1000);
                EXPECT_LE(pan, 1000);
                pans.insert(pan);
            }
        }
        EXPECT_EQ(pan_of(base_hit_sound.sound), 0);
        EXPECT_EQ(pan_of(extra_life_sound.sound), 0);
    }
    // The four panned pools have 25 members, giving 125 draws in five waves. One pan per pool and
    // wave could give at most 20 different values, and pans drawn just once at most 25, so more
    // than 50 rules out both.
    EXPECT_GT(pans.size(), 50u) << "each member draws its own pan at each wave";
}

TEST_F(SoundPools, InitPanDrawsOneOfTheTwoHundredAndOnePans) {
    cSound& s = spider_fire_sound[3];
    std::set<LONG> pans;
    for (unsigned seed = 0; seed < 4000; ++seed) {
        plat_srand(seed);
        // Remainders 0 to 200 map to -1000 to 1000 in steps of ten: 0 gives -1000, 100 gives 0,
        // 200 gives 1000. The seed is set again afterwards so that init_pan draws the same number.
        const int expected = (plat_rand() % 201) * 10 - 1000;
        plat_srand(seed);
        s.init_pan();
        ASSERT_EQ(pan_of(s.sound), expected);
        pans.insert(pan_of(s.sound));
    }
    EXPECT_EQ(pans.size(), 201u);
    EXPECT_EQ(*pans.begin(), -1000);
    EXPECT_EQ(*pans.rbegin(), 1000);
}

TEST_F(SoundPools, TheExtraLifeSoundsOutsideADemoOnly) {
    extra_life_val = next_extra_life_awarded = 10000;
    score = 10000;
    print_status_line('B');
    EXPECT_EQ(playing_ids(), std::vector<int>{extra_life_sound.sound});

    // Silences the first award, so the check below sees just what the demo call plays.
    Stop_All_Sounds();
    demo = DEMO_ON;
    score = 20000;
    print_status_line('B');
    EXPECT_EQ(player_lives, 5) << "the life is still given";
    EXPECT_TRUE(playing_ids().empty()) << "a demo is silent";
}

TEST_F(SoundPools, ADemoWaveStillDrawsThePans) {
    demo = DEMO_ON;
    // 5 is not a multiple of ten, so no drawn pan can equal it: a copy still at 5 was left alone,
    // any other was drawn again.
    for (const Pool& p : pools())
        for (int i = 0; i < p.members; ++i) Set_Sound_Pan(p.member_sound(i), 5);
    new_wave();
    for (const Pool& p : pools())
        for (int i = 0; i < p.members; ++i) {
            if (p.panned)
                EXPECT_EQ(pan_of(p.member_sound(i)) % 10, 0) << p.name;
            else
                EXPECT_EQ(pan_of(p.member_sound(i)), 5) << p.name;
        }
    EXPECT_TRUE(playing_ids().empty());
}

TEST_F(SoundPools, TheGameOverScreenStopsEverySound) {
    base_hit_sound.playSound();
    Play_Sound(cSpiderFireSound::next_free_sound(NUM_SPIDER_FIRE_SOUNDS), 0, 0, 0, 0);
    Play_Sound(cBaseFireSound::next_free_sound(NUM_BASE_FIRE_SOUNDS), 0, 0, 0, 0);
    // Makes sure that there is something to stop: one single sound and one copy from each of two
    // pools.
    ASSERT_EQ(playing_ids().size(), 3u);
    plat_test_key(DIK_SPACE, true);
    game_over_screen();
    EXPECT_TRUE(playing_ids().empty());
}

// Without the files: every id is the loader's failure id, and using them does nothing.
class SoundPoolsWithoutFiles : public ::testing::Test {
protected:
    void SetUp() override {
        test_headless();
        plat_test_sound_offline(44100);
        // Sound itself must come up, so that the failures below come from the missing files alone.
        ASSERT_EQ(DSound_Init(), 1);
        reset_game_state();
        ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
        // mkdtemp replaces the X's in place, so this has to be a writable array; the result is
        // kept in dir_ for TearDown.
        char empty[] = "/tmp/zorblets_no_sounds_XXXXXX";
        ASSERT_NE(mkdtemp(empty), nullptr);
        dir_ = empty;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        // The working directory is restored first, so that the test's directory is no longer in
        // use when it is removed and later tests find their relative paths.
        ASSERT_EQ(chdir(cwd_), 0);
        rmdir(dir_.c_str());
        DSound_Shutdown();
        plat_test_sound_offline(0);
        reset_game_state();
    }
    char cwd_[PATH_MAX];
    std::string dir_;
};

TEST_F(SoundPoolsWithoutFiles, EveryMemberHoldsTheFailureIdAndPlaysNothing) {
    base_hit_sound.loadSound();
    extra_life_sound.loadSound();
    for (auto& s : base_fire_sound) s.loadSound();
    for (auto& s : spider_hit_sound) s.loadSound();
    EXPECT_EQ(base_hit_sound.sound, -1);
    EXPECT_EQ(extra_life_sound.sound, -1);
    EXPECT_EQ(cBaseFireSound::master_sound, -1);
    for (auto& s : base_fire_sound) EXPECT_EQ(s.sound, -1);
    for (auto& s : spider_hit_sound) {
        EXPECT_EQ(s.sound, -1);
        // With the id -1 this must return without touching sound_fx, as -1 would index before the
        // table's start. The calls below check the same for the pool and for playSound.
        s.init_pan();
    }
    EXPECT_EQ(cBaseFireSound::next_free_sound(NUM_BASE_FIRE_SOUNDS), -1);
    base_hit_sound.playSound();
    extra_life_sound.playSound();
    for (int id = 0; id < MAX_SOUNDS; ++id) EXPECT_EQ(sound_fx[id].dsbuffer, nullptr);
}

}  // namespace
}  // namespace zorblets
