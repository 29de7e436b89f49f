// What the picture makers share: the master palette and its shade ramps, an 8-bit picture
// with a few drawing helpers, and deterministic noise. Only +, -, *, / and sqrt are used on
// floating-point values (no libm transcendentals), so every machine makes the same bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
};

// ---------------------------------------------------------------------------------------
// The master palette, shared by all five pictures.

using Palette = std::array<Rgb, 256>;
const Palette& master_palette();

// The colour indices the game names (text, web, backgrounds), with fixed colours.
struct NamedColour {
    int index;
    Rgb rgb;
};
extern const std::array<NamedColour, 18> named_colours;

// The pictures' own colours: runs of shades, darkest first, placed between the named
// indices. Dark ramps live in 216..255 so that the banners' colours (1..214) stay bright.
enum class Ramp {
    SKY,
    NEBULA,
    HILLS,
    GROUND,
    SHADOW,
    SPIDER_DARK,
    STARS,
    PLANET,
    RING,
    STEEL,
    ACCENT,
    FLAME,
    BOLT_UP,
    BOLT_DOWN,
    SPIDER,
    MARKINGS,
    EYES,
    ORB,
    COUNT
};

struct RampInfo {
    int first;
    int count;
    Rgb dark, mid, light;
};
const RampInfo& ramp_info(Ramp ramp);

// The ramp's colour index at level (clamped to the ramp).
uint8_t shade(Ramp ramp, int level);
// Level 0 .. levels - 1 for brightness v (0 .. 1), ordered-dithered at (x, y), so that
// between two levels the mix of them follows v.
int dither_level(double v, int levels, int x, int y);
// The ramp's index for brightness v (0 darkest .. 1 lightest), dithered as above.
uint8_t dither(Ramp ramp, double v, int x, int y);
bool in_ramp(Ramp ramp, uint8_t index);
// The same colour steps darker within its ramp; 0 (transparent) once it falls off the dark
// end or when it belongs to no ramp.
uint8_t darken(uint8_t index, int steps);

// ---------------------------------------------------------------------------------------
// Pictures: palette indices, top row first, 0 transparent in sprites.

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t get(int x, int y) const { return inside(x, y) ? pixels[static_cast<std::size_t>(y) * width + x] : 0; }
    void set(int x, int y, uint8_t c) {
        if (inside(x, y)) pixels[static_cast<std::size_t>(y) * width + x] = c;
    }
};

void draw_line(Picture& pic, int x0, int y0, int x1, int y1, uint8_t c);
void fill_disc(Picture& pic, double cx, double cy, double r, uint8_t c);
// Fills the triangle (corners as pixel-centre coordinates) whose pixel centres lie inside.
void fill_triangle(Picture& pic, double x0, double y0, double x1, double y1, double x2, double y2, uint8_t c);
// Paints every transparent pixel that touches an opaque one (4-neighbours) with c.
void outline(Picture& pic, uint8_t c);
// Copies the opaque pixels of src with its top-left at (x, y).
void blit(Picture& dst, const Picture& src, int x, int y);

// Sprite sheets: frames in a grid of cells with a one-pixel border before and between them.
struct SheetLayout {
    int frame_w, frame_h, cols, rows;
    int width() const { return (cols * (frame_w + 1) + 1 + 3) / 4 * 4; }  // no row padding in the file
    int height() const { return rows * (frame_h + 1) + 1; }
};
// Frames are drawn one pixel smaller than their cells: the engine never shows a frame's last
// column and row.
Picture blank_frame(const SheetLayout& layout);
void place_frame(Picture& sheet, const SheetLayout& layout, const Picture& frame, int col, int row);

// ---------------------------------------------------------------------------------------
// Deterministic numbers.

struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t next() {  // xorshift32
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }  // 0 <= u < 1
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

uint32_t hash3(int x, int y, uint32_t seed);
// Smooth value noise in 0..1, and a sum of octaves of it.
double value_noise(double x, double y, uint32_t seed);
double fractal_noise(double x, double y, int octaves, uint32_t seed);

constexpr double PI = 3.14159265358979323846;
// sin(2 pi turns), good to about 0.002 (well under one 8-bit step).
double sine(double turns);
// About e^-x for x >= 0, smooth and falling to 0.
double decay(double x);
double clamp01(double v);
