// One frame of play at its heaviest (20 spiders, half of them on their webs, 26 base shots,
// 10 spider shots), run through Game_Main and shown on the screen, against the same run's
// floor: a 640 x 480 byte copy plus showing the page, and nothing else. Headless; the frame's
// own 20 ms wait runs on the virtual clock and costs nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/platform/testing/test_support.h"
#include "game/game.h"

using namespace zorblets;

namespace {

bool game_up() {
    static int up = -1;
    if (up >= 0) return up == 1;
    up = 0;
    plat_test_headless();
    plat_test_use_virtual_clock(1000, 1);
    plat_test_use_injected_input();
    std::filesystem::current_path(ZORBLETS_DATA_DIR);
    std::string message;
    if (!find_data_files(&message, ZORBLETS_DATA_DIR)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return false;
    }
    Game_Init(nullptr);
    init_game();
    wave = 12;
    cSpider::setWaveVariables(wave);
    cSpiderFire::setWaveVariables(wave);
    up = 1;
    return true;
}

// Every actor in play, placed so that nothing hits anything: the frame stays at its
// heaviest from one iteration to the next.
void fill_the_screen() {
    reset_all_objects();
    game_status = in_progress;
    end_of_wave_nigh = 0;
    cSpider::this_wave = 100;
    for (int i = 0; i < NUM_SPIDERS; ++i) {
        cSpider& s = spider[i];
        if (i % 2) {
            s.setFlying();
            Set_Animation_BOB(s.get_pBOB(), 1);
            Set_Anim_Speed_BOB(s.get_pBOB(), 2);
            s.time_before_change_dir = 1000;
            s.time_before_firing = 1000;
            Set_Vel_BOB(s.get_pBOB(), 1, 0);
        } else {
            s.setDescending();
            s.max_web_length = 300;
            Set_Anim_Speed_BOB(s.get_pBOB(), 5);
        }
        Set_Pos_BOB(s.get_pBOB(), 10 + i * 30, 20 + (i % 5) * 30);
    }
    for (int i = 0; i < NUM_BASE_FIRE; ++i) base_fire[i].start_new_base_fire(8 + i * 24, 330, 0);
    for (int i = 0; i < NUM_SPIDER_FIRE; ++i) {
        spider_fire[i].setAlive();
        Set_Pos_BOB(spider_fire[i].get_pBOB(), 20 + i * 60, 200);
        Set_Vel_BOB(spider_fire[i].get_pBOB(), 0, 0);
    }
    base_ship.setX(600);
    base_ship.setY(429);
}

// The floor: what any frame costs, a page copied in and shown.
void frame_floor(const std::vector<UCHAR>& page) {
    UCHAR* back = DD_Lock_Back_Surface();
    for (int y = 0; y < 480; ++y) std::memcpy(back + y * back_lpitch, page.data() + y * 640, 640);
    DD_Unlock_Back_Surface();
    DD_Flip();
    plat_present_now();
}

// Reports the frame's cost against the floor measured in the same run (goal: at most 2x).
void BM_HeaviestFrame(benchmark::State& state) {
    if (!game_up()) {
        state.SkipWithError("no game data");
        return;
    }
    std::vector<UCHAR> page(640 * 480, 3);
    double frame_seconds = 0, floor_seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fill_the_screen();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        Game_Main(nullptr);
        plat_present_now();
        auto t1 = std::chrono::steady_clock::now();
        frame_floor(page);
        auto t2 = std::chrono::steady_clock::now();
        frame_seconds += std::chrono::duration<double>(t1 - t0).count();
        floor_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_us"] = frame_seconds / n * 1e6;
    state.counters["floor_us"] = floor_seconds / n * 1e6;
    state.counters["frame_per_floor"] = floor_seconds > 0 ? frame_seconds / floor_seconds : 0;
}
BENCHMARK(BM_HeaviestFrame)->Unit(benchmark::kMicrosecond);

void BM_FrameFloor(benchmark::State& state) {
    if (!game_up()) {
        state.SkipWithError("no game data");
        return;
    }
    std::vector<UCHAR> page(640 * 480, 3);
    for (auto _ : state) frame_floor(page);
}
BENCHMARK(BM_FrameFloor)->Unit(benchmark::kMicrosecond);

void BM_LoadBackdrop(benchmark::State& state) {
    if (!game_up()) {
        state.SkipWithError("no game data");
        return;
    }
    BITMAP_FILE file{};
    for (auto _ : state) {
        Load_Bitmap_File(&file, "backdrop.bmp");
        Unload_Bitmap_File(&file);
    }
}
BENCHMARK(BM_LoadBackdrop)->Unit(benchmark::kMicrosecond);

}  // namespace
