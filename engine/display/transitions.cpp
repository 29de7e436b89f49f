// Screen transitions: blocking full-screen effects that take the picture away before a
// screen change, by fading the palette or by painting the locked page over with colour 0.
#include <algorithm>

#include "engine/display/display.h"
#include "engine/platform/platform.h"
#include "engine/platform/util/random.h"

namespace {

constexpr DWORD STEP_MS = 12;

// How one colour component moves in one step of a fade.
enum class Move { Darken, Down, Up, Rise };

UCHAR moved(UCHAR c, Move move) {
    switch (move) {
        case Move::Darken:
            return static_cast<UCHAR>(c > 4 ? c - 3 : 0);
        case Move::Down:
            return static_cast<UCHAR>(std::max(c - 4, 0));
        case Move::Up:
            return static_cast<UCHAR>(std::min(c + 4, 255));
        case Move::Rise:
            return static_cast<UCHAR>(std::min(c + 6, 255));
    }
    return c;
}

struct Fade {
    int effect;
    int first_entry;
    Move red, green, blue;
    int steps;
};

// The fade to black leaves entry 0, the colour the pages are cleared to, alone.
constexpr Fade FADES[] = {
    {TRANSITION_FADE_BLACK, 1, Move::Darken, Move::Darken, Move::Darken, 80},
    {TRANSITION_FADE_WHITE, 0, Move::Up, Move::Up, Move::Up, 64},
    {TRANSITION_FADE_BLUE, 0, Move::Down, Move::Down, Move::Rise, 64},
    {TRANSITION_FADE_RED, 0, Move::Rise, Move::Down, Move::Down, 64},
    {TRANSITION_FADE_GREEN, 0, Move::Down, Move::Rise, Move::Down, 64},
};

void wait_one_step() {
    Start_Clock();
    Wait_Clock(STEP_MS);
}

void fade(const Fade& f) {
    PALETTEENTRY work[256];
    for (int step = 0; step < f.steps; ++step) {
        // Each step starts from the palette the previous one set.
        Save_Palette(work);
        for (int i = f.first_entry; i < 256; ++i) {
            work[i].peRed = moved(work[i].peRed, f.red);
            work[i].peGreen = moved(work[i].peGreen, f.green);
            work[i].peBlue = moved(work[i].peBlue, f.blue);
        }
        Set_Palette(work);
        wait_one_step();
    }
}

void full_rows(int a, int b, int c, int d, UCHAR* vbuffer, int lpitch) {
    for (int row : {a, b, c, d}) HLine(0, screen_width - 1, row, 0, vbuffer, lpitch);
}

void full_columns(int a, int b, int c, int d, UCHAR* vbuffer, int lpitch) {
    for (int column : {a, b, c, d}) VLine(0, screen_height - 1, column, 0, vbuffer, lpitch);
}

// Pixels painted between two calls to the waiting point, which shows the locked front page
// at each display refresh: the dissolve never waits, so without it it would not be seen.
constexpr long long PIXELS_BETWEEN_WAIT_POINTS = 1024;

// A pixel's place is the remainder of two draws by the page's width and height. For the
// game's 640 x 480 they are constants, and the remainders compile to multiplications: by
// the variables they are divisions, slower than the rest of a pixel's work together.
template <int W, int H>
void dissolve_pixels(UCHAR* vbuffer, int lpitch, int w, int h) {
    const unsigned width = W ? W : w, height = H ? H : h;
    const long long pixels = 4LL * width * height;
    for (long long n = 0; n <= pixels; ++n) {
        const auto r1 = static_cast<unsigned>(plat_rand());
        const auto r2 = static_cast<unsigned>(plat_rand());
        vbuffer[r2 % width + static_cast<long long>(r1 % height) * lpitch] = 0;
        if (n % PIXELS_BETWEEN_WAIT_POINTS == 0) plat_wait_point();
    }
}

void dissolve(UCHAR* vbuffer, int lpitch) {
    if (screen_width == 640 && screen_height == 480)
        dissolve_pixels<640, 480>(vbuffer, lpitch, 640, 480);
    else
        dissolve_pixels<0, 0>(vbuffer, lpitch, screen_width, screen_height);
}

}  // namespace

void Screen_Transitions(int effect, UCHAR* vbuffer, int lpitch) {
    for (const Fade& f : FADES) {
        if (f.effect == effect) {
            fade(f);
            return;
        }
    }

    // The painting effects need the locked page and a display of at least 2 x 2.
    const int w = screen_width, h = screen_height;
    if (!vbuffer || w < 2 || h < 2) return;
    switch (effect) {
        case TRANSITION_WIPE_SIDES:
            for (int i = 0; i < w / 2; i += 2) {
                wait_one_step();
                full_columns(w - 1 - i, i, w - 2 - i, i + 1, vbuffer, lpitch);
            }
            break;
        case TRANSITION_WIPE_TOP_BOTTOM:
            for (int i = 0; i < h / 2; i += 2) {
                wait_one_step();
                full_rows(h - 1 - i, i, h - 2 - i, i + 1, vbuffer, lpitch);
            }
            break;
        case TRANSITION_WIPE_EDGES:
            for (int i = 0; i < w / 2; i += 2) {
                wait_one_step();
                const int j = i % (h / 2);
                full_rows(h - 1 - j, j, h - 2 - j, j + 1, vbuffer, lpitch);
                full_columns(w - 1 - i, i, w - 2 - i, i + 1, vbuffer, lpitch);
            }
            break;
        case TRANSITION_DISSOLVE:
            dissolve(vbuffer, lpitch);
            break;
        default:
            break;
    }
}

int Screen_Transition() { return 1; }
