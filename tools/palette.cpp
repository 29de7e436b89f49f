// The master palette: the named text colours, the pictures' shade ramps, and bright hues in
// every other slot below 215, since the flickering banners pick any of 1..214.
#include <cmath>

#include "tools/art.h"

const std::array<NamedColour, 18> named_colours = {{
    {0, {0, 0, 0}},          // cleared screen, transparent in sprites
    {1, {18, 14, 44}},       // title and wave-banner background
    {30, {255, 100, 100}},   // game over
    {59, {196, 150, 255}},   // credit line
    {63, {255, 240, 150}},   // game description
    {67, {120, 255, 140}},   // status line
    {69, {80, 235, 255}},    // get ready
    {100, {90, 200, 170}},   // rule line
    {125, {190, 236, 206}},  // game basics
    {144, {160, 170, 222}},  // version, demo countdown
    {155, {255, 190, 120}},  // game-over details
    {156, {130, 196, 255}},  // controls
    {174, {255, 180, 60}},   // regular level
    {180, {214, 222, 240}},  // trainee level, the enemies' web
    {198, {255, 120, 56}},   // title rules
    {204, {255, 250, 96}},   // title
    {210, {255, 255, 255}},  // banners and prompts
    {215, {255, 150, 214}},  // contact lines
}};

// clang-format off
static constexpr std::array<RampInfo, static_cast<size_t>(Ramp::COUNT)> ramps = {{
    // Dark colours, out of the banners' range.
    {216, 12, {3, 2, 12},    {20, 12, 50},   {70, 26, 88}},    // SKY, top to horizon glow
    {228, 6,  {16, 14, 44},  {30, 34, 76},   {58, 60, 110}},   // NEBULA
    {234, 4,  {14, 8, 28},   {28, 16, 48},   {76, 44, 112}},   // HILLS, the last a rim light
    {238, 9,  {6, 5, 12},    {22, 18, 34},   {52, 42, 70}},    // GROUND
    {247, 5,  {8, 9, 16},    {34, 38, 52},   {84, 86, 100}},   // SHADOW: outlines, smoke
    {252, 4,  {18, 4, 24},   {40, 12, 52},   {72, 24, 92}},    // SPIDER_DARK
    // Bright colours, readable on the night sky.
    {2,  6,  {96, 100, 140},  {180, 184, 224}, {255, 255, 255}},  // STARS
    {8,  10, {72, 34, 44},    {196, 112, 70},  {255, 226, 168}},  // PLANET
    {18, 6,  {76, 72, 96},    {166, 156, 140}, {244, 234, 204}},  // RING
    {24, 6,  {66, 78, 104},   {140, 156, 184}, {236, 244, 255}},  // STEEL
    {31, 4,  {128, 28, 28},   {210, 56, 40},   {255, 120, 80}},   // ACCENT
    {35, 8,  {124, 24, 12},   {244, 124, 30},  {255, 255, 214}},  // FLAME
    {43, 5,  {30, 100, 180},  {90, 210, 255},  {240, 255, 255}},  // BOLT_UP
    {48, 5,  {160, 20, 60},   {255, 90, 40},   {255, 244, 170}},  // BOLT_DOWN
    {53, 6,  {70, 28, 92},    {146, 64, 178},  {234, 160, 255}},  // SPIDER
    {70, 5,  {34, 90, 44},    {110, 220, 90},  {224, 255, 180}},  // MARKINGS, also the splash
    {75, 4,  {130, 0, 0},     {255, 40, 30},   {255, 224, 160}},  // EYES
    {79, 6,  {30, 96, 24},    {140, 255, 60},  {255, 255, 224}},  // ORB
}};
// clang-format on

const RampInfo& ramp_info(Ramp ramp) { return ramps[static_cast<size_t>(ramp)]; }

static uint8_t mix(uint8_t a, uint8_t b, double t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

static Rgb mix(Rgb a, Rgb b, double t) { return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t)}; }

static Rgb ramp_colour(const RampInfo& ramp, int level) {
    const double t = ramp.count > 1 ? static_cast<double>(level) / (ramp.count - 1) : 1.0;
    return t < 0.5 ? mix(ramp.dark, ramp.mid, 2 * t) : mix(ramp.mid, ramp.light, 2 * t - 1);
}

// Hue 0..6 around the colour wheel, saturation and value 0..1.
static Rgb hsv(double hue, double sat, double val) {
    const int sector = static_cast<int>(hue) % 6;
    const double f = hue - static_cast<int>(hue);
    const double p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
    const double rgb[6][3] = {{val, t, p}, {q, val, p}, {p, val, t}, {p, q, val}, {t, p, val}, {val, p, q}};
    auto byte = [](double v) { return static_cast<uint8_t>(std::lround(v * 255)); };
    return {byte(rgb[sector][0]), byte(rgb[sector][1]), byte(rgb[sector][2])};
}

static Palette build_palette() {
    Palette pal{};
    std::array<bool, 256> taken{};
    for (const NamedColour& named : named_colours) {
        pal[named.index] = named.rgb;
        taken[named.index] = true;
    }
    for (const RampInfo& ramp : ramps)
        for (int level = 0; level < ramp.count; ++level) {
            pal[ramp.first + level] = ramp_colour(ramp, level);
            taken[ramp.first + level] = true;
        }
    // Golden-ratio steps around the wheel give neighbouring slots unlike hues; the
    // saturation stays moderate so that blues and purples are light enough to read.
    double hue = 0;
    for (int i = 2; i < 256; ++i) {
        if (taken[i]) continue;
        hue += 6 * 0.6180339887;
        if (hue >= 6) hue -= 6;
        pal[i] = hsv(hue, 0.45 + 0.25 * (i % 3) / 2, 0.88 + 0.12 * (i % 2));
    }
    return pal;
}

const Palette& master_palette() {
    static const Palette pal = build_palette();
    return pal;
}

uint8_t shade(Ramp ramp, int level) {
    const RampInfo& info = ramp_info(ramp);
    if (level < 0) level = 0;
    if (level >= info.count) level = info.count - 1;
    return static_cast<uint8_t>(info.first + level);
}

int dither_level(double v, int levels, int x, int y) {
    static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const double threshold = (bayer[y & 3][x & 3] + 0.5) / 16.0;
    const double scaled = clamp01(v) * (levels - 1);
    const int level = static_cast<int>(scaled);
    return scaled - level > threshold ? level + 1 : level;
}

uint8_t dither(Ramp ramp, double v, int x, int y) { return shade(ramp, dither_level(v, ramp_info(ramp).count, x, y)); }

bool in_ramp(Ramp ramp, uint8_t index) {
    const RampInfo& info = ramp_info(ramp);
    return index >= info.first && index < info.first + info.count;
}

uint8_t darken(uint8_t index, int steps) {
    for (const RampInfo& info : ramps)
        if (index >= info.first && index < info.first + info.count)
            return index - info.first >= steps ? static_cast<uint8_t>(index - steps) : 0;
    return 0;
}
