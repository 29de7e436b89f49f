// The picture filling the screen: the scaler agrees with a plain floating-point reference of
// the same two steps (a whole-number nearest-pixel scale-up, then a bilinear resize), gives
// the whole-number picture itself at a whole-number size, keeps edges crisp (one blended output
// pixel at most where two page pixels meet, every page pixel as wide as its neighbours to within
// one output pixel), and writes nothing outside the picture.
#include "engine/platform/backend/sdl/scale_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uint32_t UNTOUCHED = 0xDEADBEEF;
constexpr int MARGIN = 2;

struct Picture {
    int w, h, pitch;
    std::vector<std::uint32_t> pixels;
    Picture(int width, int height)
        : w(width),
          h(height),
          pitch(width + 2 * MARGIN + 3),
          pixels(static_cast<std::size_t>(pitch) * (height + 2 * MARGIN), UNTOUCHED) {}
    void* origin() { return pixels.data() + MARGIN * pitch + MARGIN; }
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y + MARGIN) * pitch + x + MARGIN]; }
};

Picture fill(const std::vector<std::uint8_t>& page, int pw, int ph, const std::uint32_t colours[256], int w, int h) {
    Picture out(w, h);
    scale_fill({page.data(), pw, pw, ph}, colours, out.origin(), static_cast<std::ptrdiff_t>(out.pitch) * 4, w, h);
    return out;
}

int channel(std::uint32_t c, int i) { return static_cast<int>(c >> (8 * i) & 0xFF); }

// The two steps as written down: the page scaled up k times by repeating pixels (k the
// smallest whole number reaching the final size), then each
// output pixel's centre sampled from it bilinearly, in doubles.
double reference(const std::vector<std::uint8_t>& page, int pw, int ph, const std::uint32_t colours[256], int w, int h,
                 int x, int y, int ch) {
    const int kx = std::max(1, (w + pw - 1) / pw), ky = std::max(1, (h + ph - 1) / ph);
    const double sx = std::clamp((x + 0.5) * pw * kx / w - 0.5, 0.0, pw * kx - 1.0);
    const double sy = std::clamp((y + 0.5) * ph * ky / h - 0.5, 0.0, ph * ky - 1.0);
    const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
    const int x1 = std::min(x0 + 1, pw * kx - 1), y1 = std::min(y0 + 1, ph * ky - 1);
    auto big = [&](int bx, int by) { return channel(colours[page[(by / ky) * pw + bx / kx]], ch); };
    const double fx = sx - x0, fy = sy - y0;
    const double top = big(x0, y0) * (1 - fx) + big(x1, y0) * fx;
    const double bottom = big(x0, y1) * (1 - fx) + big(x1, y1) * fx;
    return top * (1 - fy) + bottom * fy;
}

std::vector<std::uint8_t> varied_page(int pw, int ph) {
    std::vector<std::uint8_t> page(static_cast<std::size_t>(pw) * ph);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x)
            page[static_cast<std::size_t>(y) * pw + x] = static_cast<std::uint8_t>(x * 37 + y * 101 + 11);
    return page;
}

void varied_colours(std::uint32_t colours[256]) {
    for (int i = 0; i < 256; ++i) colours[i] = (0x01000193u * static_cast<std::uint32_t>(i + 7)) & 0x00FFFFFFu;
}

struct Size {
    int pw, ph, w, h;
};

TEST(ScaleFill, AgreesWithTheReferenceAndWritesNothingOutside) {
    std::uint32_t colours[256];
    varied_colours(colours);
    for (const Size& s : {Size{640, 480, 1440, 1080}, Size{13, 7, 40, 23}, Size{13, 7, 21, 11},
                          Size{640, 480, 800, 600}, Size{8, 6, 7, 5}}) {
        SCOPED_TRACE(testing::Message() << s.pw << "x" << s.ph << " to " << s.w << "x" << s.h);
        const std::vector<std::uint8_t> page = varied_page(s.pw, s.ph);
        const Picture out = fill(page, s.pw, s.ph, colours, s.w, s.h);
        int worst = 0;
        // Every pixel of the small cases; every 7th row and column of the large one.
        const int step = s.w > 100 ? 7 : 1;
        for (int y = 0; y < s.h; y += step)
            for (int x = 0; x < s.w; x += step)
                for (int ch = 0; ch < 3; ++ch) {
                    const double want = reference(page, s.pw, s.ph, colours, s.w, s.h, x, y, ch);
                    worst = std::max(worst, static_cast<int>(std::ceil(std::abs(channel(out.at(x, y), ch) - want))));
                }
        EXPECT_LE(worst, 2) << "channel steps from the reference";
        for (int y = -MARGIN; y < s.h + MARGIN; ++y)
            for (int x = -MARGIN; x < s.w + MARGIN; ++x)
                if (x < 0 || y < 0 || x >= s.w || y >= s.h) {
                    ASSERT_EQ(out.at(x, y), UNTOUCHED) << x << "," << y;
                }
    }
}

TEST(ScaleFill, AtAWholeNumberScaleItIsEveryPixelAsABlock) {
    std::uint32_t colours[256];
    varied_colours(colours);
    const std::vector<std::uint8_t> page = varied_page(13, 7);
    for (int k : {1, 2, 3}) {
        const Picture out = fill(page, 13, 7, colours, 13 * k, 7 * k);
        for (int y = 0; y < 7 * k; ++y)
            for (int x = 0; x < 13 * k; ++x) ASSERT_EQ(out.at(x, y), colours[page[(y / k) * 13 + x / k]]) << k;
    }
}

// Columns of black and white: in each output row, the runs of one page column's colour.
TEST(ScaleFill, EdgesStayCrispAndEveryColumnAsWideAsItsNeighboursWithinOne) {
    std::uint32_t colours[256] = {};
    colours[1] = 0x00FFFFFF;
    for (const Size& s : {Size{640, 480, 1440, 1080}, Size{640, 480, 1024, 768}, Size{640, 480, 2560, 1920},
                          Size{320, 240, 1000, 750}}) {
        SCOPED_TRACE(testing::Message() << s.pw << " to " << s.w);
        std::vector<std::uint8_t> page(static_cast<std::size_t>(s.pw) * s.ph);
        for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i % s.pw % 2);
        const Picture out = fill(page, s.pw, s.ph, colours, s.w, s.h);
        // Each output column goes to the page column whose colour it is nearer; a blend counts once.
        std::vector<int> widths;
        int run = 0, blends_in_a_row = 0, blends = 0, last = -1;
        // A page column at least two output pixels wide always shows a pure pixel between its edges.
        const bool wide = s.w >= 2 * s.pw;
        for (int x = 0; x < s.w; ++x) {
            const int grey = channel(out.at(x, s.h / 2), 0);
            const int side = grey >= 128 ? 1 : 0;
            const bool blend = grey != 0 && grey != 255;
            blends_in_a_row = blend ? blends_in_a_row + 1 : 0;
            blends += blend;
            if (wide) {
                ASSERT_LE(blends_in_a_row, 1) << "a soft edge at column " << x;
            }
            if (side != last && last != -1) {
                widths.push_back(run);
                run = 0;
            }
            last = side;
            ++run;
        }
        widths.push_back(run);
        EXPECT_LE(blends, s.pw - 1) << "one blended pixel at most where two page columns meet";
        ASSERT_EQ(static_cast<int>(widths.size()), s.pw) << "every page column shows";
        for (std::size_t i = 1; i + 1 < widths.size(); ++i)
            ASSERT_LE(std::abs(widths[i] - widths[i - 1]), 1) << "page column " << i;
    }
}

}  // namespace
