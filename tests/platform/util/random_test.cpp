// The game's generator: the same numbers on every machine, and the very numbers glibc's rand()
// gives for a seed, so recordings made with either replay alike.
#include "engine/platform/util/random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Written down from glibc's rand() after srand(seed), so they hold on any C library.
struct Known {
    unsigned seed;
    int first[4];
    int millionth;  // the 1,000,000th number
};
constexpr Known KNOWN[] = {
    {0u, {1804289383, 846930886, 1681692777, 1714636915}, 429357853},
    {1u, {1804289383, 846930886, 1681692777, 1714636915}, 429357853},
    {7u, {1045618677, 1863967299, 1272579899, 461085871}, 185062269},
    {3141592653u, {210311517, 1715674511, 2000217925, 618303169}, 1035349689},
    {4294967295u, {254925627, 1205188300, 366127624, 1401405153}, 949151631},
};

TEST(Random, SeedsGiveTheKnownSequence) {
    for (const Known& k : KNOWN) {
        plat_srand(k.seed);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(plat_rand(), k.first[i]) << "seed " << k.seed << " number " << i;
        for (int i = 4; i < 999999; ++i) plat_rand();
        EXPECT_EQ(plat_rand(), k.millionth) << "seed " << k.seed;
    }
}

TEST(Random, SeedingAgainRestartsTheSequence) {
    plat_srand(7);
    for (int i = 0; i < 5000; ++i) plat_rand();
    plat_srand(7);
    EXPECT_EQ(plat_rand(), KNOWN[2].first[0]);
}

TEST(Random, NumbersStayInRangeAndSpread) {
    plat_srand(2024);
    int buckets[16] = {};
    bool top_bit_seen = false;
    for (int i = 0; i < 160000; ++i) {
        const int r = plat_rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, PLAT_RAND_MAX);
        top_bit_seen |= r >= 1 << 30;
        ++buckets[r % 16];
    }
    EXPECT_TRUE(top_bit_seen);
    for (int b : buckets) EXPECT_NEAR(b, 10000, 500);
}

TEST(Random, MatchesTheCLibraryWhereItIsGlibc) {
#ifdef __GLIBC__
    for (unsigned seed : {0u, 1u, 55u, 77777u, 2147483647u, 2147483648u, 3000000001u, 4294967295u}) {
        std::srand(seed);
        plat_srand(seed);
        for (int i = 0; i < 1000000; ++i) {
            const int want = std::rand();
            const int got = plat_rand();
            if (got != want) {
                ADD_FAILURE() << "seed " << seed << " differs at number " << i << ": " << got << " vs " << want;
                break;
            }
        }
    }
#else
    GTEST_SKIP() << "the C library is not glibc; the known values above still hold";
#endif
}

}  // namespace
