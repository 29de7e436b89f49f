// replay_floor FRAMES: runs that many floors of a replayed frame (see replay_floor.h), for
// the instruction counter to hold a timed replay of as many frames against.
#include "bench/replay_floor.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const long n = argc == 2 ? std::strtol(argv[1], nullptr, 10) : -1;
    if (n < 0) {
        std::fprintf(stderr, "usage: replay_floor FRAMES\n");
        return 2;
    }
    if (!replay_floor::set_up()) {
        std::fprintf(stderr, "replay_floor: no display\n");
        return 1;
    }
    replay_floor::frames(static_cast<unsigned long>(n));
    return 0;
}
