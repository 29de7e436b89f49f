// The picture at a whole-number scale. A frame shown at 2x writes 1.2 million pixels: the
// common scales get loops with k fixed at compile time, writing a pixel's copies across a
// row two at a time from a table of pixel pairs.
#include "engine/platform/backend/sdl/scale_page.h"

#include <cstring>

namespace {

// Writes page pixel x as K output pixels from x * K on, in the first output row of its block only;
// scale_fixed copies that row down. Since x is a page column, calls do not depend on one another's
// order.
template <int K>
inline void put(std::uint32_t* row, int x, std::uint8_t index, const std::uint32_t colours[256],
                const std::uint64_t pairs[256]) {
    if constexpr (K == 1) {
        row[x] = colours[index];
    } else {
        std::uint32_t* block = row + x * K;
        // At K = 3 this writes pixels 0 and 1 as one pair and the odd one is written below; at K =
        // 4 it runs for i = 0 and 2. memcpy is used because block is only sure to be aligned for 4
        // bytes, not 8.
        for (int i = 0; i + 1 < K; i += 2) std::memcpy(block + i, &pairs[index], 8);
        if constexpr (K % 2 == 1) block[K - 1] = colours[index];
    }
}

template <int K>
void scale_fixed(const ScaleSource& page, const std::uint32_t colours[256], std::uint8_t* out,
                 std::ptrdiff_t out_pitch) {
    std::uint64_t pairs[256];
    // The product holds the colour in both halves, so byte order does not matter: 0x00112233
    // becomes 0x0011223300112233. At K = 1 the table stays unfilled, and put never reads it.
    if constexpr (K > 1)
        for (int i = 0; i < 256; ++i) pairs[i] = colours[i] * 0x100000001ull;
    const std::size_t row_bytes = static_cast<std::size_t>(page.width) * K * 4;
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* src = page.pixels + static_cast<std::ptrdiff_t>(y) * page.pitch;
        // Page row y starts at output row y * K, so row 5 at K = 3 begins at row 15. The cast
        // comes first so that the whole product is worked out in ptrdiff_t.
        std::uint8_t* first = out + static_cast<std::ptrdiff_t>(y) * K * out_pitch;
        auto* row = reinterpret_cast<std::uint32_t*>(first);
        int x = 0;
        for (; x + 4 <= page.width; x += 4) {
            put<K>(row, x, src[x], colours, pairs);
            put<K>(row, x + 1, src[x + 1], colours, pairs);
            put<K>(row, x + 2, src[x + 2], colours, pairs);
            put<K>(row, x + 3, src[x + 3], colours, pairs);
        }
        // The last 0 to 3 pixels: a width of 10 leaves two.
        for (; x < page.width; ++x) put<K>(row, x, src[x], colours, pairs);
        // The other rows of the block are copies of the first.
        for (int i = 1; i < K; ++i) std::memcpy(first + i * out_pitch, first, row_bytes);
    }
}

}  // namespace

void scale_page_any(const ScaleSource& page, const std::uint32_t colours[256], void* out, std::ptrdiff_t out_pitch,
                    int k) {
    // scale_page sends zero and negative scales here too, so this check covers both entry points.
    if (k < 1) return;
    auto* base = static_cast<std::uint8_t*>(out);
    const std::size_t row_bytes = static_cast<std::size_t>(page.width) * k * 4;
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* src = page.pixels + static_cast<std::ptrdiff_t>(y) * page.pitch;
        std::uint8_t* first = base + static_cast<std::ptrdiff_t>(y) * k * out_pitch;
        auto* row = reinterpret_cast<std::uint32_t*>(first);
        for (int x = 0; x < page.width; ++x) {
            const std::uint32_t c = colours[src[x]];
            for (int i = 0; i < k; ++i) *row++ = c;
        }
        // Only row_bytes are copied, so padding up to out_pitch is left untouched.
        for (int i = 1; i < k; ++i) std::memcpy(first + i * out_pitch, first, row_bytes);
    }
}

void scale_page(const ScaleSource& page, const std::uint32_t colours[256], void* out, std::ptrdiff_t out_pitch, int k) {
    auto* base = static_cast<std::uint8_t*>(out);
    switch (k) {
        case 1:
            return scale_fixed<1>(page, colours, base, out_pitch);
        case 2:
            return scale_fixed<2>(page, colours, base, out_pitch);
        case 3:
            return scale_fixed<3>(page, colours, base, out_pitch);
        case 4:
            return scale_fixed<4>(page, colours, base, out_pitch);
        default:
            return scale_page_any(page, colours, out, out_pitch, k);
    }
}
