// The enemy: a bulbous eight-legged creature with a cluster of red eyes. Frames 0-3 hang on
// the web (legs creeping), 4-6 fly on bat-like wings (up, down, middle: the game plays
// 4, 6, 5, 6), 7-13 burst apart and fade.
#include <cmath>

#include "tools/assets.h"

namespace {

constexpr int CX = WEB_COLUMN;  // the body hangs centred under its thread
constexpr double BODY_Y = 10.5, BODY_RX = 6.6, BODY_RY = 6.2;
constexpr double HEAD_Y = 19.5, HEAD_R = 4.2;

struct Point {
    double x, y;
};

// One leg on the right side (mirrored for the left): root on the body, a raised knee, a foot.
void leg(Picture& f, int side, int i, double swing, bool tucked) {
    const double root_x = CX + side * 3.0, root_y = 14.0 + i * 1.4;
    const double angle = tucked ? 0.10 + i * 0.04 + swing : -0.11 + i * 0.075 + swing;  // turns, 0 = outward
    const double femur = tucked ? 4.5 : 6.0, tibia = tucked ? 4.5 : 6.5;
    const Point knee{root_x + side * femur * sine(angle + 0.25), root_y + femur * sine(angle) - (tucked ? 0 : 3)};
    const double bend = angle + (tucked ? 0.16 : 0.13);
    const Point foot{knee.x + side * tibia * sine(bend + 0.25), knee.y + tibia * sine(bend)};
    auto px = [](double v) { return static_cast<int>(std::lround(v)); };
    draw_line(f, px(root_x), px(root_y), px(knee.x), px(knee.y), shade(Ramp::SPIDER, 2));
    draw_line(f, px(knee.x), px(knee.y), px(foot.x), px(foot.y), shade(Ramp::SPIDER, 1));
    f.set(px(knee.x), px(knee.y), shade(Ramp::SPIDER, 4));
    f.set(px(foot.x), px(foot.y), shade(Ramp::SPIDER_DARK, 3));
}

void body(Picture& f) {
    for (int y = 3; y <= 17; ++y)
        for (int x = CX - 7; x <= CX + 7; ++x) {
            const double dx = (x - CX) / BODY_RX, dy = (y + 0.5 - BODY_Y) / BODY_RY;
            const double d = dx * dx + dy * dy;
            if (d >= 1) continue;
            const double lit = clamp01(-0.5 * dx - 0.55 * dy + 0.67 * std::sqrt(1 - d));
            f.set(x, y, dither(Ramp::SPIDER, 0.1 + 0.9 * lit, x, y));
        }
    // Markings on the back: a chevron and two spots.
    for (int i = 0; i <= 3; ++i) {
        f.set(CX - i, 8 + i, shade(Ramp::MARKINGS, 3 - i / 2));
        f.set(CX + i, 8 + i, shade(Ramp::MARKINGS, 2 - i / 2));
    }
    f.set(CX, 13, shade(Ramp::MARKINGS, 2));
    f.set(CX - 3, 6, shade(Ramp::MARKINGS, 3));
    f.set(CX + 3, 6, shade(Ramp::MARKINGS, 2));
    f.set(CX, 4, shade(Ramp::SPIDER, 5));  // where the thread leaves the body
}

void head(Picture& f, bool glaring) {
    for (int y = 15; y <= 24; ++y)
        for (int x = CX - 5; x <= CX + 5; ++x) {
            const double dx = (x - CX) / HEAD_R, dy = (y + 0.5 - HEAD_Y) / HEAD_R;
            const double d = dx * dx + dy * dy;
            if (d >= 1) continue;
            const double lit = clamp01(-0.5 * dx - 0.5 * dy + 0.7 * std::sqrt(1 - d));
            f.set(x, y, lit > 0.55 ? shade(Ramp::SPIDER, 2) : shade(Ramp::SPIDER_DARK, lit > 0.3 ? 3 : 2));
        }
    const int bright = glaring ? 3 : 2;
    for (int side : {-1, 1}) {
        f.set(CX + side * 2, 19, shade(Ramp::EYES, bright));  // the big pair
        f.set(CX + side * 2, 20, shade(Ramp::EYES, 1));
        f.set(CX + side * 1, 18, shade(Ramp::EYES, bright - 1));
        f.set(CX + side * 3, 21, shade(Ramp::EYES, 1));
        // fangs curling inwards
        f.set(CX + side * 2, 23, shade(Ramp::RING, 4));
        f.set(CX + side * 1, 24, shade(Ramp::RING, 5));
        f.set(CX + side * 1, 25, shade(Ramp::RING, 3));
    }
    f.set(CX - 2, 18, shade(Ramp::EYES, 3));  // a glint
}

void wings(Picture& f, double tip_y) {
    for (int side : {-1, 1}) {
        const Point shoulder{CX + side * 4.0, 8.0}, tip{CX + side * 14.5, tip_y};
        const Point low{CX + side * 11.0, tip_y + 7.0}, inner{CX + side * 5.0, 15.0};
        const uint8_t skin = shade(Ramp::SPIDER_DARK, 2);
        fill_triangle(f, shoulder.x, shoulder.y, tip.x, tip.y, low.x, low.y, skin);
        fill_triangle(f, shoulder.x, shoulder.y, low.x, low.y, inner.x, inner.y, skin);
        auto px = [](double v) { return static_cast<int>(std::lround(v)); };
        draw_line(f, px(shoulder.x), px(shoulder.y), px(tip.x), px(tip.y), shade(Ramp::SPIDER, 3));  // the arm
        draw_line(f, px(shoulder.x), px(shoulder.y), px(low.x), px(low.y), shade(Ramp::SPIDER, 1));  // a finger
        f.set(px(tip.x), px(tip.y), shade(Ramp::SPIDER, 4));
    }
}

Picture hanging(int step, bool with_thread) {
    Picture f = blank_frame(SPIDER_LAYOUT);
    for (int side : {-1, 1})
        for (int i = 0; i < 4; ++i) {
            // alternate legs move against each other, the two sides half a cycle apart
            const double swing = 0.03 * sine(step / 4.0 + i * 0.5 + (side > 0 ? 0.25 : 0));
            leg(f, side, i, swing, false);
        }
    body(f);
    head(f, false);
    outline(f, shade(Ramp::SPIDER_DARK, 0));
    if (with_thread)
        for (int y = 0; y < 4; ++y) f.set(CX, y, WEB_COLOUR);  // the game's web line continues it
    return f;
}

Picture flying(double tip_y, double swing) {
    Picture f = blank_frame(SPIDER_LAYOUT);
    wings(f, tip_y);
    for (int side : {-1, 1})
        for (int i = 0; i < 4; ++i) leg(f, side, i, swing * (i % 2 ? 1 : -1), true);
    body(f);
    head(f, true);
    outline(f, shade(Ramp::SPIDER_DARK, 0));
    return f;
}

// Bursting: the body breaks into 4 x 4 chunks that fly apart, darken and thin out, while
// green juice sprays from the middle.
Picture dying(int step) {
    const Picture whole = hanging(0, false);
    Picture f = blank_frame(SPIDER_LAYOUT);
    constexpr double MX = CX + 0.5, MY = 14.5;
    for (int y = 0; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x) {
            uint8_t c = whole.get(x, y);
            if (!c) continue;
            const int bx = x / 4, by = y / 4;
            const double dx = bx * 4 + 2 - MX, dy = by * 4 + 2 - MY;
            const double len = std::sqrt(dx * dx + dy * dy) + 1;
            const double speed = 1.2 + (hash3(bx, by, 5) % 100) / 100.0;
            const int nx = static_cast<int>(std::lround(x + dx / len * speed * step));
            const int ny = static_cast<int>(std::lround(y + dy / len * speed * step + 0.12 * step * step));
            if ((hash3(x, y, 9) % 100) < static_cast<uint32_t>(step * 14)) continue;  // thinning out
            c = step ? darken(c, step / 2) : c;
            if (c) f.set(nx, ny, c);
        }
    if (step <= 1) {  // the flash of the hit
        const double r = 3.0 + 2.5 * step;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const double dx = x + 0.5 - MX, dy = y + 0.5 - MY, d = std::sqrt(dx * dx + dy * dy);
                if (d < r && (step == 0 || d > r - 2.0)) f.set(x, y, shade(Ramp::FLAME, 7 - step * 2 - (d > r / 2)));
            }
    }
    for (int i = 0; i < 12 && step >= 1; ++i) {  // the splash
        const double turn = i / 12.0 + (hash3(i, 0, 13) % 40) / 1000.0;
        const double reach = step * (1.6 + (hash3(i, 1, 13) % 10) / 10.0);
        const int level = 4 - step * 4 / 7;
        for (int trail = 0; trail < 2; ++trail) {
            const double r = reach - trail * 1.5;
            if (r <= 0) continue;
            f.set(static_cast<int>(std::lround(MX - 0.5 + r * sine(turn + 0.25))),
                  static_cast<int>(std::lround(MY - 0.5 + r * sine(turn) + 0.1 * step * step)),
                  shade(Ramp::MARKINGS, level - trail));
        }
    }
    return f;
}

}  // namespace

Picture make_spider_sheet() {
    Picture sheet(SPIDER_LAYOUT.width(), SPIDER_LAYOUT.height());
    for (int i = 0; i < 4; ++i) place_frame(sheet, SPIDER_LAYOUT, hanging(i, true), i, 0);
    static constexpr double WING_TIP[3] = {1.0, 15.0, 8.0};  // frames 4, 5, 6: up, down, middle
    static constexpr double LEG_SWING[3] = {0.02, -0.02, 0.0};
    for (int i = 0; i < 3; ++i) place_frame(sheet, SPIDER_LAYOUT, flying(WING_TIP[i], LEG_SWING[i]), i, 1);
    for (int i = 0; i < 7; ++i) place_frame(sheet, SPIDER_LAYOUT, dying(i), i, 2);
    return sheet;
}
