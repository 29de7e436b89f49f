// The two kinds of shot: the cannon's bolt (rising cool, falling hot and pointing down) and
// the enemies' pulsing orb.
#include <cmath>

#include "tools/assets.h"

namespace {

// A bolt drawn head up; a falling one is mirrored and wears a wider, flame-like head.
Picture bolt(int frame, bool falling) {
    Picture f = blank_frame(BASE_FIRE_LAYOUT);
    const Ramp ramp = falling ? Ramp::BOLT_DOWN : Ramp::BOLT_UP;
    const int top = ramp_info(ramp).count - 1;
    const int c = BOLT_CENTRE;
    Rng rng(101 + frame * 7 + (falling ? 1000 : 0));

    // Head: a sharp tip widening into a bright core.
    f.set(c, 0, shade(ramp, top));
    for (int y = 1; y <= 4; ++y) {
        f.set(c, y, shade(ramp, top));
        f.set(c - 1, y, shade(ramp, top - 1));
        f.set(c + 1, y, shade(ramp, top - 1));
        if (falling || y == 2 || y == 3) {
            f.set(c - 2, y, shade(ramp, falling && y > 1 && y < 4 ? top - 2 : 0));
            f.set(c + 2, y, shade(ramp, falling && y > 1 && y < 4 ? top - 2 : 0));
        }
    }
    if (falling) {  // flames licking back from the head
        f.set(c - 3, 3 + rng.below(2), shade(ramp, 1));
        f.set(c + 3, 3 + rng.below(2), shade(ramp, 1));
    }

    // Tail: fading with distance, its length and edges flickering from frame to frame.
    const int length = 8 + rng.below(3);
    for (int y = 5; y < 5 + length && y < f.height; ++y) {
        const double fade = 1 - static_cast<double>(y - 5) / length;
        f.set(c, y, shade(ramp, static_cast<int>(fade * top + 0.5)));
        for (int side : {-1, 1})
            if (rng.uniform() < fade * 0.9) f.set(c + side, y, shade(ramp, static_cast<int>(fade * (top - 1))));
    }
    for (int i = 0; i < 3; ++i) {  // loose sparks
        const int y = 6 + rng.below(f.height - 6), x = c + (rng.below(2) ? 2 : -2) + (falling ? rng.below(3) - 1 : 0);
        f.set(x, y, shade(ramp, 1 + rng.below(top)));
    }

    if (falling) {
        Picture mirrored = blank_frame(BASE_FIRE_LAYOUT);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) mirrored.set(x, f.height - 1 - y, f.get(x, y));
        return mirrored;
    }
    return f;
}

Picture orb(int frame) {
    static constexpr double RADIUS[4] = {3.0, 4.0, 5.0, 4.0};
    const double r = RADIUS[frame], cx = 7.5, cy = 7.5;
    Picture f = blank_frame(SPIDER_FIRE_LAYOUT);
    const int top = ramp_info(Ramp::ORB).count - 1;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < 1) {
                const double nz = std::sqrt(1 - d * d);
                const double lit = clamp01(-0.45 * dx - 0.45 * dy + 0.77 * nz);
                f.set(x, y, dither(Ramp::ORB, 0.25 + 0.75 * lit + 0.08 * (frame % 2), x, y));
            } else if (d < 1 + 2.2 / r && (x + y + frame) % 2 == 0) {
                f.set(x, y, shade(Ramp::ORB, d < 1 + 1.1 / r ? 1 : 0));  // the glow around it
            }
        }
    // Glints across the orb, turning a quarter between the two middle-sized frames.
    const int reach = static_cast<int>(r) + 2;
    for (int i = 1; i <= reach; ++i) {
        const uint8_t glint = shade(Ramp::ORB, top - i / 2);
        if (frame == 3) {
            f.set(7 - i, 7 - i, glint);
            f.set(7 + i, 7 + i, glint);
            f.set(7 - i, 7 + i, glint);
            f.set(7 + i, 7 - i, glint);
        } else if (frame != 0 || i <= 2) {
            f.set(7 - i, 7, glint);
            f.set(7 + i, 7, glint);
            f.set(7, 7 - i, glint);
            f.set(7, 7 + i, glint);
        }
    }
    f.set(7, 7, shade(Ramp::ORB, top));
    return f;
}

}  // namespace

Picture make_base_fire_sheet() {
    Picture sheet(BASE_FIRE_LAYOUT.width(), BASE_FIRE_LAYOUT.height());
    for (int i = 0; i < 8; ++i) {
        place_frame(sheet, BASE_FIRE_LAYOUT, bolt(i, false), i, 0);
        place_frame(sheet, BASE_FIRE_LAYOUT, bolt(i, true), i, 1);
    }
    return sheet;
}

Picture make_spider_fire_sheet() {
    Picture sheet(SPIDER_FIRE_LAYOUT.width(), SPIDER_FIRE_LAYOUT.height());
    for (int i = 0; i < 4; ++i) place_frame(sheet, SPIDER_FIRE_LAYOUT, orb(i), i, 0);
    return sheet;
}
