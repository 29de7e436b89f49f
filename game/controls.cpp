// The game's actions as the platform binds them to keys and controller buttons, and the
// controller legend of each screen. The keys are the ones the game reads; a controller's face
// buttons and Start/Back press them too, so every screen can be played from the controller.
#include "engine/platform/services.h"
#include "game/game.h"

namespace zorblets {

namespace {

// clang-format off
constexpr PlatAction actions[] = {
    {"left",     DIK_Z,      {DIK_Z},      plat_pad_bit(PLAT_PAD_DPLEFT)},
    {"right",    DIK_X,      {DIK_X},      plat_pad_bit(PLAT_PAD_DPRIGHT)},
    {"up",       DIK_K,      {DIK_K},      plat_pad_bit(PLAT_PAD_DPUP)},
    {"down",     DIK_M,      {DIK_M},      plat_pad_bit(PLAT_PAD_DPDOWN)},
    {"fire",     DIK_SPACE,  {DIK_SPACE},  plat_pad_bit(PLAT_PAD_A)},
    {"pause",    DIK_P,      {DIK_P},      plat_pad_bit(PLAT_PAD_START)},
    {"quit",     DIK_ESCAPE, {DIK_ESCAPE}, plat_pad_bit(PLAT_PAD_BACK)},
    {"trainee",  DIK_1,      {DIK_1},      plat_pad_bit(PLAT_PAD_START)},
    {"regular",  DIK_2,      {DIK_2},      plat_pad_bit(PLAT_PAD_B)},
    {"pro",      DIK_3,      {DIK_3},      plat_pad_bit(PLAT_PAD_Y)},
    {"continue", DIK_C,      {DIK_C},      plat_pad_bit(PLAT_PAD_X)},
};

constexpr PlatLegendItem title_legend[] = {
    {"trainee", "TRAINEE"}, {"regular", "REGULAR"}, {"pro", "PRO"}, {"quit", "QUIT"},
};
constexpr PlatLegendItem game_over_legend[] = {
    {"fire", "ANOTHER GAME"}, {"continue", "CONTINUE"}, {"quit", "MAIN MENU"},
};
constexpr PlatLegendItem paused_legend[] = {{"pause", "RESUME"}, {"quit", "QUIT"}};
constexpr PlatLegendItem demo_legend[] = {{"fire", "END DEMO"}, {"quit", "QUIT"}};
// clang-format on

template <std::size_t N>
void legend(const PlatLegendItem (&items)[N]) {
    plat_set_legend(items, static_cast<int>(N));
}

}  // namespace

void register_controls() { plat_set_actions(actions, static_cast<int>(std::size(actions))); }

void show_controller_legend() {
    // The player's options open over the title screen and the pause, where no game runs.
    plat_options_allow(game_status == start_title || (game_status == in_progress && pause == PAUSE_ON));
    if (game_status == start_title) {
        legend(title_legend);
    } else if (game_status == game_over) {
        legend(game_over_legend);
    } else if (pause == PAUSE_ON) {
        legend(paused_legend);
    } else if (demo == DEMO_ON) {
        legend(demo_legend);
    } else {
        plat_set_legend(nullptr, 0);
    }
}

}  // namespace zorblets
