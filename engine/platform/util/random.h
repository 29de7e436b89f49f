// The game's pseudo-random numbers. A recorded game replays only if every machine draws the
// same sequence, so the generator is our own rather than the C library's rand() (whose
// sequence differs between C libraries, and which takes a lock on every call). It is the
// additive-feedback generator glibc's rand() uses, so a seed gives exactly the numbers glibc
// gives for it: the recordings made before it replay unchanged.
#pragma once

#include <cstdint>

namespace plat_random_detail {

// 31 words of state; each draw adds the word 31 behind to the word 3 behind (front and rear
// walk the ring 3 apart).
constexpr int DEGREE = 31;
constexpr int SEPARATION = 3;

struct State {
    std::uint32_t words[DEGREE];
    int front;
    int rear;
};

constexpr std::uint32_t next(State& s) {
    const std::uint32_t value = s.words[s.front] += s.words[s.rear];
    if (++s.front == DEGREE) s.front = 0;
    if (++s.rear == DEGREE) s.rear = 0;
    return value >> 1;  // the lowest bit is the least random
}

constexpr State seeded(unsigned seed) {
    State s = {};
    if (seed == 0) seed = 1;
    // The seed's words: 16807 * previous mod (2^31 - 1), Schrage's way to stay in 32 bits,
    // in signed arithmetic so that seeds of 2^31 and above spread exactly as in glibc.
    std::int32_t word = static_cast<std::int32_t>(seed);
    s.words[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < DEGREE; ++i) {
        const std::int64_t hi = word / 127773;
        const std::int64_t lo = word % 127773;
        word = static_cast<std::int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        s.words[i] = static_cast<std::uint32_t>(word);
    }
    s.front = SEPARATION;
    s.rear = 0;
    // The first outputs still show the seed's linear pattern.
    for (int i = 0; i < 10 * DEGREE; ++i) next(s);
    return s;
}

// Seeded with 1 before any plat_srand, as rand() is.
inline State state = seeded(1);

}  // namespace plat_random_detail

// Starts the sequence again from seed (0 gives the same sequence as 1).
inline void plat_srand(unsigned seed) { plat_random_detail::state = plat_random_detail::seeded(seed); }

// The next number of the sequence, 0 .. PLAT_RAND_MAX.
inline int plat_rand() { return static_cast<int>(plat_random_detail::next(plat_random_detail::state)); }

constexpr int PLAT_RAND_MAX = 2147483647;
