// Drawing helpers, sheet cells and deterministic noise for the picture makers.
#include "tools/art.h"

#include <algorithm>
#include <cstdlib>

// Bresenham's line in integers, with both ends drawn and pixels outside the picture dropped by
// set. dy is kept negative so that one error term serves both axes. From (0, 0) to (3, 1) it
// paints (0, 0), (1, 0), (2, 1) and (3, 1).
void draw_line(Picture& pic, int x0, int y0, int x1, int y1, uint8_t c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        pic.set(x0, y0, c);
        if (x0 == x1 && y0 == y1) return;
        // Taken once per pass, so both tests see the same error; when both hold, the step is
        // diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Tests pixel centres, which lie at +0.5. The box is one pixel wider on each side because the
// casts cut fractions off. A disc of radius 1 at (2, 2) fills the 2 x 2 block from (1, 1).
void fill_disc(Picture& pic, double cx, double cy, double r, uint8_t c) {
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
        for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r) pic.set(x, y, c);
        }
}

void fill_triangle(Picture& pic, double x0, double y0, double x1, double y1, double x2, double y2, uint8_t c) {
    // The sign tells on which side of the line from a to b the point lies; 0 means on the line.
    auto side = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    const int left = static_cast<int>(std::min({x0, x1, x2})), right = static_cast<int>(std::max({x0, x1, x2})) + 1;
    const int top = static_cast<int>(std::min({y0, y1, y2})), bottom = static_cast<int>(std::max({y0, y1, y2})) + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double a = side(x0, y0, x1, y1, x, y), b = side(x1, y1, x2, y2, x, y), d = side(x2, y2, x0, y0, x, y);
            // Accepting all signs positive or all negative lets the corners come in either turning
            // order, and including 0 fills the edges.
            if ((a >= 0 && b >= 0 && d >= 0) || (a <= 0 && b <= 0 && d <= 0)) pic.set(x, y, c);
        }
}

void outline(Picture& pic, uint8_t c) {
    // Neighbours are read from a copy, otherwise freshly painted outline pixels would count as
    // opaque and the outline would spread.
    const Picture src = pic;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            if (!src.get(x, y) && (src.get(x - 1, y) || src.get(x + 1, y) || src.get(x, y - 1) || src.get(x, y + 1)))
                pic.set(x, y, c);
}

void blit(Picture& dst, const Picture& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx)
            if (const uint8_t c = src.get(sx, sy)) dst.set(x + sx, y + sy, c);
}

Picture blank_frame(const SheetLayout& layout) { return Picture(layout.frame_w - 1, layout.frame_h - 1); }

void place_frame(Picture& sheet, const SheetLayout& layout, const Picture& frame, int col, int row) {
    blit(sheet, frame, col * (layout.frame_w + 1) + 1, row * (layout.frame_h + 1) + 1);
}

// Unsigned arithmetic wraps, so negative coordinates are well defined. Any change to a constant or
// shift changes all the noise built on it.
uint32_t hash3(int x, int y, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// The top 24 bits over 2^24 - 1 give 0 to 1 with both ends included.
static double lattice(int x, int y, uint32_t seed) { return (hash3(x, y, seed) >> 8) * (1.0 / 16777215.0); }

// The cast rounds toward zero, so negative fractions need one less: -1.5 becomes -1, then -2,
// while -2.0 stays.
static int floor_int(double v) {
    const int i = static_cast<int>(v);
    return v < i ? i - 1 : i;
}

double value_noise(double x, double y, uint32_t seed) {
    const int xi = floor_int(x), yi = floor_int(y);
    double fx = x - xi, fy = y - yi;
    // Smoothstep flattens the slope at lattice points, hiding the grid's creases: 0.25 becomes
    // 0.15625.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const double top = lattice(xi, yi, seed) + (lattice(xi + 1, yi, seed) - lattice(xi, yi, seed)) * fx;
    const double bottom = lattice(xi, yi + 1, seed) + (lattice(xi + 1, yi + 1, seed) - lattice(xi, yi + 1, seed)) * fx;
    return top + (bottom - top) * fy;
}

// Each octave doubles the frequency, halves the weight and takes its own seed. Dividing by the
// total weight, 1.75 for three octaves, keeps the result in 0 to 1; octaves must be at least 1.
double fractal_noise(double x, double y, int octaves, uint32_t seed) {
    double sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += value_noise(x, y, seed + i) * weight;
        total += weight;
        weight *= 0.5;
        x *= 2;
        y *= 2;
    }
    return sum / total;
}

double sine(double turns) {
    // Wraps into one turn, also for negative input: -0.25 becomes 0.75, whose second-half fold
    // gives -1.
    turns -= floor_int(turns);
    const bool negative = turns >= 0.5;
    const double x = (negative ? turns - 0.5 : turns) * 2 * PI;  // 0 .. pi
    const double p = x * (PI - x);
    const double s = 16 * p / (5 * PI * PI - 4 * p);  // Bhaskara's approximation
    return negative ? -s : s;
}

double decay(double x) {
    if (x <= 0) return 1;
    // The start of the series for e^x, inverted. At x = 1 it gives 1 / 2.708 = 0.369, against
    // 0.368 exactly.
    const double series = 1 + x + x * x / 2 + x * x * x / 6 + x * x * x * x / 24;
    return 1 / series;
}

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
