// The enemy: a bulbous eight-legged creature with a cluster of red eyes. Frames 0-3 hang on
// the web (legs creeping), 4-6 fly on bat-like wings (up, down, middle: the game plays
// 4, 6, 5, 6), 7-13 burst apart and fade.
#include <cmath>
#include <iterator>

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
            f.set(x, y, lit < 0.25 ? shade(Ramp::SPIDER_DARK, 3) : dither(Ramp::SPIDER, lit * lit * 1.1, x, y));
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
            f.set(x, y, shade(Ramp::SPIDER_DARK, lit > 0.6 ? 3 : lit > 0.3 ? 2 : 1));
        }
    const int bright = glaring ? 3 : 2;
    for (int side : {-1, 1}) {
        // two big eyes, a small pair above and a small pair at the sides
        for (int y = 18; y <= 19; ++y)
            for (int x = CX + side; x != CX + side * 3; x += side) f.set(x, y, shade(Ramp::EYES, y == 18 ? bright : 1));
        f.set(CX + side * 1, 16, shade(Ramp::EYES, bright - 1));
        f.set(CX + side * 4, 20, shade(Ramp::EYES, 1));
        // fangs curling inwards
        f.set(CX + side * 2, 23, shade(Ramp::RING, 4));
        f.set(CX + side * 2, 24, shade(Ramp::RING, 5));
        f.set(CX + side * 1, 25, shade(Ramp::RING, 3));
    }
    f.set(CX - 2, 18, shade(Ramp::EYES, 3));  // glints
    f.set(CX + 1, 18, shade(Ramp::EYES, 3));
}

// Bat-like wings, drawn level and turned about the shoulder by flap (turns, up negative).
void wings(Picture& f, double flap) {
    // The outline from the wingtip along the scalloped trailing edge back to the body, in
    // pixels out from the shoulder (x) and down (y).
    static constexpr Point edge[] = {{10.5, -1.0}, {8.5, 4.5}, {6.5, 2.5}, {4.5, 5.5}, {2.5, 3.5}, {0.5, 6.0}};
    static constexpr int fingers[] = {0, 2, 4};
    const double c = sine(flap + 0.25), s = sine(flap);
    for (int side : {-1, 1}) {
        const Point shoulder{CX + side * 4.0, 9.0};
        auto place = [&](Point p) {
            return Point{shoulder.x + side * (p.x * c - p.y * s), shoulder.y + p.x * s + p.y * c};
        };
        for (size_t i = 0; i + 1 < std::size(edge); ++i) {
            const Point a = place(edge[i]), b = place(edge[i + 1]);
            fill_triangle(f, shoulder.x, shoulder.y, a.x, a.y, b.x, b.y, shade(Ramp::SPIDER, i < 2 ? 1 : 0));
        }
        auto px = [](double v) { return static_cast<int>(std::lround(v)); };
        for (int i : fingers) {
            const Point tip = place(edge[i]);
            draw_line(f, px(shoulder.x), px(shoulder.y), px(tip.x), px(tip.y), shade(Ramp::SPIDER, i ? 2 : 4));
        }
        const Point tip = place(edge[0]);
        f.set(px(tip.x), px(tip.y), shade(Ramp::SPIDER, 5));  // the claw at the wingtip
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

Picture flying(double flap, double swing) {
    Picture f = blank_frame(SPIDER_LAYOUT);
    wings(f, flap);
    for (int side : {-1, 1})
        for (int i = 0; i < 4; ++i) leg(f, side, i, swing * (i % 2 ? 1 : -1), true);
    body(f);
    head(f, true);
    outline(f, shade(Ramp::SPIDER_DARK, 0));
    return f;
}

// Bursting: a flash cracks the body, which breaks into chunks that fly apart, darken and
// crumble, while green juice sprays from the middle.
Picture dying(int step) {
    const Picture whole = hanging(0, false);
    Picture f = blank_frame(SPIDER_LAYOUT);
    constexpr double MX = CX + 0.5, MY = 14.5;
    for (int y = 0; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x) {
            uint8_t c = whole.get(x, y);
            if (!c) continue;
            const int bx = (x + 1) / 5, by = (y + 2) / 5;  // the chunk this pixel belongs to
            const uint32_t chunk = hash3(bx, by, 5);
            const double dx = bx * 5 + 1.5 - MX, dy = by * 5 + 0.5 - MY;
            const double len = std::sqrt(dx * dx + dy * dy) + 1;
            const double speed = 0.9 + (chunk % 100) / 80.0;
            const int nx = static_cast<int>(std::lround(x + dx / len * speed * step));
            const int ny = static_cast<int>(std::lround(y + dy / len * speed * step + 0.1 * step * step));
            const uint32_t crumble = hash3(x, y, 9) % 100;
            if (step >= 3 && (chunk >> 8) % 7 < static_cast<uint32_t>(step - 2)) continue;  // whole chunks gone
            if (crumble < static_cast<uint32_t>(step * step * 3 / 2)) continue;             // edges crumbling
            if (step > 1) c = darken(c, step - 1);
            if (c) f.set(nx, ny, c);
        }
    if (step == 0) {  // cracks of light through the body
        static constexpr Point cracks[] = {{-5, -6}, {6, -4}, {-6, 3}, {5, 5}, {0, -8}};
        for (const Point& end : cracks)
            draw_line(f, CX, 13, CX + static_cast<int>(end.x), 13 + static_cast<int>(end.y), shade(Ramp::FLAME, 6));
    }
    if (step <= 1) {  // the flash of the hit
        const double r = 3.5 + 2.0 * step;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const double dx = x + 0.5 - MX, dy = y + 0.5 - MY, d = std::sqrt(dx * dx + dy * dy);
                if (d < r && (step == 0 || d > r - 2.0))
                    f.set(x, y, dither(Ramp::FLAME, 1 - d / r * 0.6 - step * 0.25, x, y));
            }
    }
    for (int i = 0; i < 14 && step >= 1; ++i) {  // the splash
        const double turn = i / 14.0 + (hash3(i, 0, 13) % 40) / 1000.0;
        const double reach = step * (1.5 + (hash3(i, 1, 13) % 10) / 8.0);
        const int level = 4 - step * 4 / 7;
        for (int trail = 0; trail < 3; ++trail) {
            const double r = reach - trail * 1.2;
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
    static constexpr double FLAP[3] = {-0.1, 0.07, -0.015};  // frames 4, 5, 6: up, down, middle
    static constexpr double LEG_SWING[3] = {0.02, -0.02, 0.0};
    for (int i = 0; i < 3; ++i) place_frame(sheet, SPIDER_LAYOUT, flying(FLAP[i], LEG_SWING[i]), i, 1);
    for (int i = 0; i < 7; ++i) place_frame(sheet, SPIDER_LAYOUT, dying(i), i, 2);
    return sheet;
}
