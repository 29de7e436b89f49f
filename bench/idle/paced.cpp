// The idle benchmark's lower reference: the least a paced 50 fps program of this kind does.
// Each frame it changes a 640 x 480 8-bit page a little, converts it through its palette into
// the window (scaled by the whole number given, as the game's window is), and sleeps until
// the next frame is due.
//   idle_paced [SCALE]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    // The window system's own framebuffer, as the game uses: SDL's default here is a GL
    // texture drawn by a software renderer, several times the cost.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("paced", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640 * scale, 480 * scale, 0);
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 8, SDL_PIXELFORMAT_INDEX8);
    if (!window || !page) return 1;
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {Uint8(i), Uint8(255 - i), Uint8(i * 7), 255};
    SDL_SetPaletteColors(page->format->palette, colours, 0, 256);

    SDL_Surface* converted = nullptr;
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    for (unsigned frame = 0;; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) return 0;
        SDL_Rect bar{static_cast<int>(frame % 600), 0, 40, 480};
        SDL_FillRect(page, nullptr, 0);
        SDL_FillRect(page, &bar, frame % 255 + 1);
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        if (shown) {
            // SDL's scaling blit is slow across formats: convert first, then scale like to like.
            if (scale == 1) {
                SDL_BlitSurface(page, nullptr, shown, nullptr);
            } else {
                if (!converted) converted = SDL_ConvertSurface(page, shown->format, 0);
                SDL_BlitSurface(page, nullptr, converted, nullptr);
                SDL_BlitScaled(converted, nullptr, shown, nullptr);
            }
            SDL_UpdateWindowSurface(window);
        }
        next += std::chrono::milliseconds(20);
        std::this_thread::sleep_until(next);
    }
}
