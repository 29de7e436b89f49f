// One frame's sprite work at its heaviest, against the 20 ms frame: the backdrop copied into
// the locked back page, then the ship, 26 base shots, 20 spiders and 10 spider shots
// animated and drawn into it. Uses the generated pictures; headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/platform/testing/test_support.h"
#include "game/game.h"

using namespace zorblets;

namespace {

bool scene_up() {
    static int up = -1;
    if (up >= 0) return up == 1;
    up = 0;
    plat_test_headless();
    if (DD_Init(640, 480, 8) != 1) return false;
    std::filesystem::current_path(ZORBLETS_DATA_DIR);
    std::string message;
    if (!find_data_files(&message, ZORBLETS_DATA_DIR)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return false;
    }
    Load_Bitmap_File(&bitmap8bit, data_file("backdrop.bmp"));
    Set_Palette(bitmap8bit.palette);
    Create_Bitmap(&backdrop, 0, 0, 640, 480);
    Load_Image_Bitmap(&backdrop, &bitmap8bit, 0, 0, BITMAP_EXTRACT_MODE_ABS);
    Unload_Bitmap_File(&bitmap8bit);
    base_ship.loadBOB();
    for (auto& f : base_fire) f.loadBOB();
    for (auto& s : spider) s.loadBOB();
    for (auto& f : spider_fire) f.loadBOB();
    reset_all_objects();

    // Everything alive and spread over the screen, some at the edges.
    for (int i = 0; i < NUM_BASE_FIRE; ++i) base_fire[i].start_new_base_fire(i * 25 - 4, 40 + (i * 37) % 380, 0);
    for (int i = 0; i < NUM_SPIDERS; ++i) {
        spider[i].setFlying();
        Set_Animation_BOB(spider[i].get_pBOB(), 1);
        Set_Pos_BOB(spider[i].get_pBOB(), (i * 67) % 630 - 8, 20 + (i * 29) % 300);
    }
    for (int i = 0; i < NUM_SPIDER_FIRE; ++i) {
        spider_fire[i].setAlive();
        Set_Pos_BOB(spider_fire[i].get_pBOB(), 30 + i * 60, 200 + (i * 41) % 260);
    }
    up = 1;
    return true;
}

void animate_and_draw(cBOB& actor) {
    Animate_BOB(actor.get_pBOB());
    Draw_BOB(actor.get_pBOB(), lpddsback);
}

void backdrop_copy() {
    DD_Lock_Back_Surface();
    Draw_Bitmap(&backdrop, back_buffer, back_lpitch, 0);
    DD_Unlock_Back_Surface();
}

void sprites_drawn() {
    for (auto& f : base_fire) animate_and_draw(f);
    for (auto& s : spider) animate_and_draw(s);
    for (auto& f : spider_fire) animate_and_draw(f);
    animate_and_draw(base_ship);
}

void BM_BackdropCopy(benchmark::State& state) {
    if (!scene_up()) return state.SkipWithError("no display or no data files");
    for (auto _ : state) backdrop_copy();
}
BENCHMARK(BM_BackdropCopy)->Unit(benchmark::kMicrosecond);

void BM_FiftySevenSprites(benchmark::State& state) {
    if (!scene_up()) return state.SkipWithError("no display or no data files");
    for (auto _ : state) sprites_drawn();
}
BENCHMARK(BM_FiftySevenSprites)->Unit(benchmark::kMicrosecond);

// The figure to hold against the 20 ms frame, and against its floor in the same run: the
// backdrop copy alone, which every frame makes.
void BM_HeaviestSpriteFrame(benchmark::State& state) {
    if (!scene_up()) return state.SkipWithError("no display or no data files");
    double frame_seconds = 0, floor_seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        backdrop_copy();
        sprites_drawn();
        const auto t1 = std::chrono::steady_clock::now();
        backdrop_copy();
        const auto t2 = std::chrono::steady_clock::now();
        frame_seconds += std::chrono::duration<double>(t1 - t0).count();
        floor_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["floor_us"] = floor_seconds / static_cast<double>(state.iterations()) * 1e6;
    state.counters["per_floor"] = floor_seconds > 0 ? frame_seconds / floor_seconds : 0;
}
BENCHMARK(BM_HeaviestSpriteFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
