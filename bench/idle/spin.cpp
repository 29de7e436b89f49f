// The idle benchmark's upper reference: waits like a game that spins on its clock, reading
// it until the next 20 ms frame is due, for as long as it runs.
#include <chrono>

int main() {
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    for (;;) {
        next += std::chrono::milliseconds(20);
        while (clock::now() < next) {
        }
    }
}
