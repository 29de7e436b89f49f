// The player's twin-barrel ground cannon: frames 0-5 the firing cycle (rest, then each barrel
// recoiling behind its muzzle flash), frames 6-11 a burning wreck that loops while the
// game scatters its sparks over it.
#include <cmath>
#include <cstdlib>

#include "tools/assets.h"

namespace {

constexpr int LEFT_BARREL = LEFT_SHOT_X + BOLT_CENTRE;  // where the shots appear to leave
constexpr int RIGHT_BARREL = RIGHT_SHOT_X + BOLT_CENTRE;
constexpr int BARREL_TOP = 3;
constexpr int CENTRE = 15;

// Barrel recoil and flash for frames 0-5: the left barrel fires on frame 1, the right one on
// frame 3 (the game launches the second shot two frames after the first).
constexpr int LEFT_RECOIL[6] = {0, 3, 2, 1, 0, 0};
constexpr int RIGHT_RECOIL[6] = {0, 0, 0, 3, 2, 1};
enum Flash { NONE, BLAST, PUFF };
constexpr Flash LEFT_FLASH[6] = {NONE, BLAST, PUFF, NONE, NONE, NONE};
constexpr Flash RIGHT_FLASH[6] = {NONE, NONE, NONE, BLAST, PUFF, NONE};

void barrel(Picture& f, int cx, int top) {
    for (int y = top; y <= 17; ++y) {
        const bool band = (y - top) % 5 == 4;  // cooling rings
        f.set(cx - 1, y, shade(Ramp::STEEL, band ? 3 : 2));
        f.set(cx, y, shade(Ramp::STEEL, band ? 3 : 5));
        f.set(cx + 1, y, shade(Ramp::STEEL, band ? 2 : 1));
    }
    f.set(cx, top, shade(Ramp::SHADOW, 0));  // the bore
}

void pod(Picture& f, int cx) {
    for (int y = 14; y <= 22; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) {
            if (y == 14 && std::abs(x - cx) == 2) continue;  // rounded shoulders
            const int light = 4 - (y - 14) / 3 - (x > cx ? 1 : 0);
            f.set(x, y, shade(Ramp::STEEL, light));
        }
}

void hull(Picture& f) {
    for (int y = 17; y <= 25; ++y) {
        const int inset = y < 21 ? 21 - y : 0;
        for (int x = 3 + inset; x <= 27 - inset; ++x) {
            int light = y < 19 ? 4 : y < 22 ? 3 : 2;
            if (x > 22) --light;  // the light comes from the left
            f.set(x, y, shade(Ramp::STEEL, light));
        }
    }
    for (int x = 4; x <= 26; ++x) f.set(x, 22, shade(Ramp::ACCENT, x < 14 ? 3 : x < 22 ? 2 : 1));
    for (int x = 6; x <= 24; x += 6) f.set(x, 24, shade(Ramp::STEEL, 5));  // rivets
}

void dome(Picture& f) {
    constexpr double R = 6.5, CY = 17.5;
    for (int y = 10; y <= 17; ++y)
        for (int x = CENTRE - 7; x <= CENTRE + 7; ++x) {
            const double dx = (x + 0.5 - (CENTRE + 0.5)) / R, dy = (y + 0.5 - CY) / R;
            const double d = dx * dx + dy * dy;
            if (d >= 1) continue;
            const double lit = clamp01(-0.55 * dx - 0.6 * dy + 0.58 * std::sqrt(1 - d));
            f.set(x, y, dither(Ramp::STEEL, 0.15 + 0.85 * lit, x, y));
        }
    for (int x = CENTRE - 3; x <= CENTRE + 3; ++x) {  // the gunner's visor
        f.set(x, 14, shade(Ramp::BOLT_UP, x < CENTRE ? 3 : 2));
        f.set(x, 15, shade(Ramp::BOLT_UP, 1));
    }
}

void treads(Picture& f) {
    for (int y = 25; y <= 29; ++y)
        for (int x = 1; x <= 29; ++x) {
            if ((y == 25 || y == 29) && (x < 3 || x > 27)) continue;  // rounded ends
            f.set(x, y, shade(Ramp::SHADOW, y == 25 || y == 29 ? ((x % 3) ? 2 : 1) : 1));
        }
    for (int cx = 5; cx <= 26; cx += 7) {
        fill_disc(f, cx + 0.5, 27.5, 1.6, shade(Ramp::STEEL, 1));
        f.set(cx, 27, shade(Ramp::STEEL, 3));
    }
}

// A puff of smoke: a shaded ball, lit on its upper left.
void puff(Picture& f, double cx, double cy, double r) {
    for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
        for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r;
            if (dx * dx + dy * dy < 1) f.set(x, y, dither(Ramp::SHADOW, 0.75 - 0.35 * (dx + dy), x, y));
        }
}

void muzzle_flash(Picture& f, int cx, int top, Flash flash) {
    if (flash == BLAST) {  // a star of fire: a white core, four long rays, short diagonals
        const int cy = top - 1;
        for (int y = cy - 4; y <= cy + 2; ++y)
            for (int x = cx - 4; x <= cx + 4; ++x) {
                const int ax = std::abs(x - cx), ay = std::abs(y - cy);
                if (ax + ay <= 2)
                    f.set(x, y, shade(Ramp::FLAME, 7 - (ax + ay) / 2));
                else if (ax == 0 || ay == 0)
                    f.set(x, y, shade(Ramp::FLAME, 7 - ax - ay));
                else if (ax == ay && ax == 2)
                    f.set(x, y, shade(Ramp::FLAME, 3));
            }
        f.set(cx, cy - 5, shade(Ramp::FLAME, 2));
    } else if (flash == PUFF) {  // the smoke of the shot rising, a last ember in it
        puff(f, cx + 0.5, top - 2.5, 2.2);
        puff(f, cx - 0.5, top - 4.5, 1.5);
        f.set(cx, top - 1, shade(Ramp::FLAME, 4));
    }
}

Picture firing(int frame) {
    Picture f = blank_frame(BASE_SHIP_LAYOUT);
    const int left_top = BARREL_TOP + LEFT_RECOIL[frame], right_top = BARREL_TOP + RIGHT_RECOIL[frame];
    barrel(f, LEFT_BARREL, left_top);
    barrel(f, RIGHT_BARREL, right_top);
    pod(f, LEFT_BARREL);
    pod(f, RIGHT_BARREL);
    hull(f);
    dome(f);
    treads(f);
    outline(f, shade(Ramp::SHADOW, 0));
    muzzle_flash(f, LEFT_BARREL, left_top, LEFT_FLASH[frame]);
    muzzle_flash(f, RIGHT_BARREL, right_top, RIGHT_FLASH[frame]);
    return f;
}

// The wreck: charred hull, one barrel bent, the other snapped, the dome gone.
void wreck(Picture& f) {
    for (int y = 19; y <= 25; ++y) {
        const int inset = y < 21 ? 21 - y : 0;
        for (int x = 3 + inset; x <= 27 - inset; ++x)
            f.set(x, y, shade(Ramp::SHADOW, (x * 7 + y * 3) % 5 == 0 ? 3 : 2));
    }
    for (int y = 15; y <= 19; ++y)
        for (int x = CENTRE - 4; x <= CENTRE + 4; ++x)
            if (y > 16 || std::abs(x - CENTRE) < 3 + (y - 15)) f.set(x, y, shade(Ramp::SHADOW, 2));
    draw_line(f, LEFT_BARREL, 18, LEFT_BARREL - 2, 9, shade(Ramp::SHADOW, 3));
    draw_line(f, LEFT_BARREL + 1, 18, LEFT_BARREL - 1, 9, shade(Ramp::SHADOW, 2));
    for (int y = 13; y <= 18; ++y) {
        f.set(RIGHT_BARREL, y, shade(Ramp::SHADOW, 3));
        f.set(RIGHT_BARREL - 1, y, shade(Ramp::SHADOW, 2));
    }
    treads(f);
    for (int x = 5; x <= 25; x += 4) f.set(x, 23, shade(Ramp::FLAME, 2));  // glowing cracks
    outline(f, shade(Ramp::SHADOW, 0));
}

// Flames over the wreck. Every motion repeats after the six frames, so the loop is seamless.
void fire(Picture& f, int step) {
    struct Tongue {
        int x;
        double height, sway;
        int phase;
    };
    static constexpr Tongue tongues[] = {
        {8, 11, 1.0, 0}, {13, 16, 1.5, 2}, {18, 14, 1.2, 4}, {23, 10, 1.0, 1}, {15, 19, 0.8, 3}};
    const double t = step / 6.0;
    for (const Tongue& tongue : tongues) {
        const double h = tongue.height * (0.75 + 0.25 * sine(t + tongue.phase / 6.0));
        for (int y = 24; y > 24 - h; --y) {
            const double up = (24 - y) / h;  // 0 at the base, 1 at the tip
            const double centre = tongue.x + tongue.sway * up * sine(t * 2 + up * 0.5 + tongue.phase / 6.0);
            const double half = 3.2 * (1 - up * up) + 0.4;
            for (int x = static_cast<int>(centre - half); x <= static_cast<int>(centre + half) + 1; ++x) {
                const double across = std::abs(x + 0.5 - centre) / half;
                if (across > 1) continue;
                const double heat = (1 - up) * (1 - across * across * 0.7);
                const int level = dither_level(heat, ramp_info(Ramp::FLAME).count, x, y + step);
                const uint8_t was = f.get(x, y);
                const bool hotter = !in_ramp(Ramp::FLAME, was) || was < shade(Ramp::FLAME, level);
                if (level > 0 && hotter) f.set(x, y, shade(Ramp::FLAME, level));
            }
        }
    }
    // Embers and smoke rising, each three pixels a frame over an eighteen-pixel climb.
    for (int i = 0; i < 7; ++i) {
        const int x = 3 + (i * 11) % 25, climb = (step * 3 + i * 5) % 18;
        if (i % 2 == 0) {
            f.set(x, 20 - climb, shade(Ramp::FLAME, 5 - climb / 4));
        } else if (20 - climb < 12) {
            puff(f, x + 0.5, 20.5 - climb, 1.4 + climb / 8.0);
        }
    }
}

Picture exploding(int step) {
    Picture f = blank_frame(BASE_SHIP_LAYOUT);
    wreck(f);
    fire(f, step);
    return f;
}

}  // namespace

Picture make_base_ship_sheet() {
    Picture sheet(BASE_SHIP_LAYOUT.width(), BASE_SHIP_LAYOUT.height());
    for (int i = 0; i < 6; ++i) {
        place_frame(sheet, BASE_SHIP_LAYOUT, firing(i), i, 0);
        place_frame(sheet, BASE_SHIP_LAYOUT, exploding(i), i, 1);
    }
    return sheet;
}
