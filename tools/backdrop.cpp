// The backdrop: an alien night sky over a dark landscape. The sky where the enemies fly and
// the banners stand stays dark; the ground where the cannon moves is darker and quiet, and
// the band under the status line is plain.
#include <cmath>

#include "tools/assets.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;
constexpr int HORIZON = 360;     // the ground begins where the cannon's range begins
constexpr int STATUS_TOP = 456;  // plain band for the status line at y 460

constexpr double PLANET_X = 540, PLANET_Y = 96, PLANET_R = 38;
constexpr double RING_INNER = 1.38, RING_OUTER = 1.95, RING_FLATTEN = 0.28;  // in planet radii
constexpr double RING_TILT = -0.055;                                         // turns

void sky(Picture& pic) {
    for (int y = 0; y < HORIZON; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const double t = static_cast<double>(y) / HORIZON;
            const double swell = (value_noise(x / 160.0, 0.5, 11) - 0.5) * 0.08;  // uneven horizon glow
            pic.set(x, y, dither(Ramp::SKY, t * t * (1 + swell), x, y));
        }
}

// A faint cloud on the left, where it cannot meet the planet.
void nebula(Picture& pic) {
    const int levels = ramp_info(Ramp::NEBULA).count + 1;  // level 0 leaves the sky
    for (int y = 20; y < 300; ++y)
        for (int x = 0; x < 420; ++x) {
            const double dx = (x - 190) / 240.0, dy = (y - 150) / 120.0;
            const double mask = 1 - dx * dx - dy * dy;
            if (mask <= 0) continue;
            const double cloud = fractal_noise(x / 80.0, y / 55.0, 5, 23);
            const double wisps = fractal_noise(x / 30.0 + 7, y / 18.0, 3, 29);
            const double v = (cloud - 0.48) * 2.6 * mask + (wisps - 0.5) * 0.35 * mask;
            const int level = dither_level(v, levels, x, y);
            if (level > 0) pic.set(x, y, shade(Ramp::NEBULA, level - 1));
        }
}

void stars(Picture& pic) {
    Rng rng(7);
    for (int i = 0; i < 520; ++i) {
        const int x = rng.below(WIDTH);
        const double u = rng.uniform();
        const int y = static_cast<int>(u * u * (HORIZON - 40));  // thinning towards the horizon
        const double b = rng.uniform();
        const int level = static_cast<int>(b * b * b * 6);  // mostly faint
        pic.set(x, y, shade(Ramp::STARS, level));
        if (level >= 5 && i % 3 == 0) {  // a few glinting ones
            for (int arm = 1; arm <= 2; ++arm) {
                const uint8_t c = shade(Ramp::STARS, level - 1 - arm);
                pic.set(x - arm, y, c);
                pic.set(x + arm, y, c);
                pic.set(x, y - arm, c);
                pic.set(x, y + arm, c);
            }
        }
    }
}

void planet(Picture& pic) {
    const double cs = sine(RING_TILT + 0.25), sn = sine(RING_TILT);
    const double lx = -0.62, ly = -0.42, lz = 0.66;  // light from the upper left
    for (int y = 0; y < 200; ++y)
        for (int x = 400; x < WIDTH; ++x) {
            const double dx = (x + 0.5 - PLANET_X) / PLANET_R, dy = (y + 0.5 - PLANET_Y) / PLANET_R;
            const double u = dx * cs + dy * sn, w = -dx * sn + dy * cs;  // in the ring's frame
            const double rr = dx * dx + dy * dy;
            const bool on_disc = rr < 1;
            const double ring = std::sqrt(u * u + (w / RING_FLATTEN) * (w / RING_FLATTEN));
            const bool on_ring = ring > RING_INNER && ring < RING_OUTER && !(ring > 1.64 && ring < 1.70);
            if (on_ring && (w > 0 || !on_disc)) {  // the far half of the ring passes behind
                const double bands = 0.5 + 0.5 * sine(ring * 5.3);
                const double lit = 0.62 - 0.25 * u;
                pic.set(x, y, dither(Ramp::RING, lit * (0.7 + 0.3 * bands), x, y));
            } else if (on_disc) {
                const double nz = std::sqrt(1 - rr);
                const double lambert = clamp01(dx * lx + dy * ly + nz * lz);
                const double bands = 0.82 + 0.18 * sine(w * 3.1 + 0.15 * value_noise(x / 9.0, y / 4.0, 41));
                // the ring's shadow falls across the planet just below the ring
                const bool shadowed = ring > RING_INNER + 0.12 && ring < RING_OUTER + 0.12 && w > 0.05;
                const double v = 0.05 + 0.95 * lambert * bands * (shadowed ? 0.55 : 1);
                pic.set(x, y, dither(Ramp::PLANET, v, x, y));
            }
        }
}

// A small crescent moon low on the left.
void moon(Picture& pic) {
    const double cx = 86, cy = 70, r = 7;
    for (int y = 60; y < 80; ++y)
        for (int x = 76; x < 96; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double ex = dx - 3.2, ey = dy + 1.5;  // the shadowed part
            if (dx * dx + dy * dy >= r * r) continue;
            const double lit = clamp01((ex * ex + ey * ey - r * r * 0.8) / (r * r * 0.6));
            pic.set(x, y, lit > 0 ? dither(Ramp::RING, 0.35 + 0.65 * lit, x, y) : shade(Ramp::HILLS, 1));
        }
}

int ridge(int x, double base, double height, double scale, uint32_t seed) {
    return static_cast<int>(base - height * fractal_noise(x / scale, 0.5, 5, seed));
}

// Two ranges of hills; light from the upper left catches the slopes that face it.
void hills(Picture& pic) {
    for (int x = 0; x < WIDTH; ++x) {
        const int far_top = ridge(x, 350, 90, 90, 51), far_next = ridge(x + 1, 350, 90, 90, 51);
        const int near_top = ridge(x, 372, 60, 46, 53), near_next = ridge(x + 1, 372, 60, 46, 53);
        for (int y = far_top; y < HORIZON; ++y) {
            const bool rim = y == far_top || (y == far_top + 1 && far_next < far_top);
            pic.set(x, y, rim ? shade(Ramp::HILLS, 2) : dither(Ramp::HILLS, 0.34, x, y));
        }
        for (int y = near_top; y < HORIZON; ++y) {
            const double depth = (y - near_top) / 12.0;  // haze on the crest, dark at the foot
            const bool rim = y - near_top < (near_next < near_top ? 2 : 0);
            pic.set(x, y, rim ? shade(Ramp::HILLS, 3) : dither(Ramp::HILLS, 0.3 - 0.3 * depth, x, y));
        }
    }
}

struct Crater {
    double x, y, r;
};

void ground(Picture& pic) {
    const int top_levels = ramp_info(Ramp::GROUND).count - 3;  // the lightest shades are for rims
    for (int y = HORIZON; y < STATUS_TOP; ++y) {
        const double t = static_cast<double>(y - HORIZON) / (STATUS_TOP - HORIZON);
        for (int x = 0; x < WIDTH; ++x) {
            const double texture = fractal_noise(x / (14.0 + 30 * t), y / 5.0, 4, 61) - 0.5;
            const double v = 0.15 + 0.75 * (1 - t) * (1 - t) + 0.45 * texture;
            pic.set(x, y, shade(Ramp::GROUND, dither_level(v, top_levels, x, y)));
        }
    }
    // Craters, flattened by the low view: dark floors with a lit far rim.
    static constexpr Crater craters[] = {{70, 392, 22},  {250, 376, 12}, {430, 410, 28}, {590, 380, 14},
                                         {160, 436, 16}, {340, 444, 10}, {520, 446, 12}};
    for (const Crater& c : craters)
        for (int y = static_cast<int>(c.y - c.r); y <= static_cast<int>(c.y + c.r); ++y)
            for (int x = static_cast<int>(c.x - c.r) - 1; x <= static_cast<int>(c.x + c.r) + 1; ++x) {
                const double dx = (x + 0.5 - c.x) / c.r, dy = (y + 0.5 - c.y) / (c.r * 0.34);
                const double d = dx * dx + dy * dy;
                if (d > 1.15 || y >= STATUS_TOP) continue;
                if (d < 0.75)
                    pic.set(x, y, shade(Ramp::GROUND, dy < -0.2 ? 0 : 1));
                else if (dy > 0)
                    pic.set(x, y, shade(Ramp::GROUND, d < 1 ? 7 : 4));  // the rim facing us
                else if (d < 1)
                    pic.set(x, y, shade(Ramp::GROUND, 3));
            }
    // Scattered pebbles, a lit top-left pixel over a dark one.
    Rng rng(67);
    for (int i = 0; i < 260; ++i) {
        const int x = rng.below(WIDTH), y = HORIZON + 3 + rng.below(STATUS_TOP - HORIZON - 6);
        pic.set(x, y, shade(Ramp::GROUND, 6));
        pic.set(x + 1, y + 1, shade(Ramp::GROUND, 0));
    }
}

void status_band(Picture& pic) {
    for (int x = 0; x < WIDTH; ++x) {
        pic.set(x, STATUS_TOP, shade(Ramp::GROUND, 5));
        for (int y = STATUS_TOP + 1; y < HEIGHT; ++y) pic.set(x, y, shade(Ramp::GROUND, 0));
    }
}

}  // namespace

Picture make_backdrop() {
    Picture pic(WIDTH, HEIGHT);
    sky(pic);
    nebula(pic);
    stars(pic);
    moon(pic);
    planet(pic);
    hills(pic);
    ground(pic);
    status_band(pic);
    return pic;
}
