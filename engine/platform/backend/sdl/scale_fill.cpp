// The picture filling the screen: a whole-number nearest-pixel scale-up, then a bilinear
// resize to the final size, done in one pass per axis from tables worked out per size.
#include "engine/platform/backend/sdl/scale_fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// For each output pixel along one axis: the two page pixels it blends and the weight of the
// second, 0..256.
struct Tap {
    int a, b;
    unsigned w;
};

std::vector<Tap> taps(int n, int out) {
    const int k = scale_fill_prescale(n, out);
    const int big = n * k;  // the length after the whole-number step
    std::vector<Tap> t(static_cast<std::size_t>(out));
    for (int x = 0; x < out; ++x) {
        // The output pixel's centre in the scaled-up picture, between two of its pixel centres.
        const double s = std::clamp((x + 0.5) * big / out - 0.5, 0.0, static_cast<double>(big - 1));
        const int i0 = static_cast<int>(std::floor(s));
        const int i1 = std::min(i0 + 1, big - 1);
        const unsigned w = static_cast<unsigned>(std::lround((s - i0) * 256));
        t[static_cast<std::size_t>(x)] = i0 / k == i1 / k ? Tap{i0 / k, i0 / k, 0} : Tap{i0 / k, i1 / k, w};
    }
    return t;
}

// Two pixels mixed, each 8-bit channel on its own: (a * (256 - w) + b * w) / 256.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, unsigned w) {
    if (w == 0) return a;
    const unsigned v = 256 - w;
    constexpr std::uint32_t HALF = 0x00800080;  // rounds each channel to nearest
    const std::uint32_t lo = (((a & 0x00FF00FF) * v + (b & 0x00FF00FF) * w + HALF) >> 8) & 0x00FF00FF;
    const std::uint32_t hi = ((((a >> 8) & 0x00FF00FF) * v + ((b >> 8) & 0x00FF00FF) * w + HALF) >> 8) & 0x00FF00FF;
    return lo | hi << 8;
}

// One page row resized across.
void across(const std::uint8_t* src, const std::uint32_t colours[256], const std::vector<Tap>& t, std::uint32_t* row) {
    for (std::size_t x = 0; x < t.size(); ++x) row[x] = mix(colours[src[t[x].a]], colours[src[t[x].b]], t[x].w);
}

}  // namespace

// The scale at or just above the final size: the smooth step then shrinks, so its output pixels
// lie further apart than the scaled-up ones and at most one of them falls across an edge.
int scale_fill_prescale(int n, int out) { return n > 0 ? std::max(1, (out + n - 1) / n) : 1; }

void scale_fill(const ScaleSource& page, const std::uint32_t colours[256], void* out, std::ptrdiff_t out_pitch,
                int out_w, int out_h) {
    if (page.width <= 0 || page.height <= 0 || out_w <= 0 || out_h <= 0) return;
    static int cached_w = 0, cached_h = 0, cached_out_w = 0, cached_out_h = 0;
    static std::vector<Tap> xs, ys;
    if (cached_w != page.width || cached_out_w != out_w) xs = taps(page.width, out_w);
    if (cached_h != page.height || cached_out_h != out_h) ys = taps(page.height, out_h);
    cached_w = page.width, cached_h = page.height, cached_out_w = out_w, cached_out_h = out_h;

    // The two page rows the present output row blends, each resized across once.
    std::vector<std::uint32_t> rows[2] = {std::vector<std::uint32_t>(static_cast<std::size_t>(out_w)),
                                          std::vector<std::uint32_t>(static_cast<std::size_t>(out_w))};
    int held[2] = {-1, -1};
    auto row_of = [&](int y) -> const std::uint32_t* {
        for (int i = 0; i < 2; ++i)
            if (held[i] == y) return rows[i].data();
        const int i = held[0] <= held[1] ? 0 : 1;  // rows come in order: drop the earlier one
        held[i] = y;
        across(page.pixels + static_cast<std::ptrdiff_t>(y) * page.pitch, colours, xs, rows[i].data());
        return rows[i].data();
    };
    auto* base = static_cast<std::uint8_t*>(out);
    for (int y = 0; y < out_h; ++y) {
        const Tap& t = ys[static_cast<std::size_t>(y)];
        auto* dst = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * out_pitch);
        const std::uint32_t* a = row_of(t.a);
        if (t.w == 0) {
            std::memcpy(dst, a, static_cast<std::size_t>(out_w) * 4);
            continue;
        }
        const std::uint32_t* b = row_of(t.b);  // a is the later row held, so b replaces the other
        for (int x = 0; x < out_w; ++x) dst[x] = mix(a[x], b[x], t.w);
    }
}
