// The picture at a whole-number scale. A frame shown at 2x writes 1.2 million pixels: the
// common scales get loops with k fixed at compile time, writing a pixel's copies across a
// row two at a time from a table of pixel pairs; 1x and 2x (the usual window) gather eight
// colours at once where the processor can.
#include "engine/platform/backend/sdl/scale_page.h"

#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

template <int K>
inline void put(std::uint32_t* row, int x, std::uint8_t index, const std::uint32_t colours[256],
                const std::uint64_t pairs[256]) {
    if constexpr (K == 1) {
        row[x] = colours[index];
    } else {
        std::uint32_t* block = row + x * K;
        for (int i = 0; i + 1 < K; i += 2) std::memcpy(block + i, &pairs[index], 8);
        if constexpr (K % 2 == 1) block[K - 1] = colours[index];
    }
}

template <int K>
void scale_fixed(const ScaleSource& page, const std::uint32_t colours[256], std::uint8_t* out,
                 std::ptrdiff_t out_pitch) {
    std::uint64_t pairs[256];
    if constexpr (K > 1)
        for (int i = 0; i < 256; ++i) pairs[i] = colours[i] * 0x100000001ull;
    const std::size_t row_bytes = static_cast<std::size_t>(page.width) * K * 4;
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* src = page.pixels + static_cast<std::ptrdiff_t>(y) * page.pitch;
        std::uint8_t* first = out + static_cast<std::ptrdiff_t>(y) * K * out_pitch;
        auto* row = reinterpret_cast<std::uint32_t*>(first);
        int x = 0;
        for (; x + 4 <= page.width; x += 4) {
            put<K>(row, x, src[x], colours, pairs);
            put<K>(row, x + 1, src[x + 1], colours, pairs);
            put<K>(row, x + 2, src[x + 2], colours, pairs);
            put<K>(row, x + 3, src[x + 3], colours, pairs);
        }
        for (; x < page.width; ++x) put<K>(row, x, src[x], colours, pairs);
        // The other rows of the block are copies of the first.
        for (int i = 1; i < K; ++i) std::memcpy(first + i * out_pitch, first, row_bytes);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SCALE_PAGE_AVX2 1

// 2x on processors with AVX2: eight page pixels' colours fetched by one gather, each doubled
// across the row and the doubled row stored to both rows of the block. Fewer instructions
// than the output's own 32-byte copy would take with the row copied afterwards.
[[gnu::target("avx2")]] void scale_2x_avx2(const ScaleSource& page, const std::uint32_t colours[256], std::uint8_t* out,
                                           std::ptrdiff_t out_pitch) {
    const auto* table = reinterpret_cast<const int*>(colours);
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* src = page.pixels + static_cast<std::ptrdiff_t>(y) * page.pitch;
        auto* row0 = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * 2 * out_pitch);
        auto* row1 = reinterpret_cast<std::uint32_t*>(out + (static_cast<std::ptrdiff_t>(y) * 2 + 1) * out_pitch);
        int x = 0;
        for (; x + 8 <= page.width; x += 8) {
            const __m256i index = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + x)));
            const __m256i c = _mm256_i32gather_epi32(table, index, 4);
            // c0 c0 c1 c1 | c4 c4 c5 c5 and c2 c2 c3 c3 | c6 c6 c7 c7, put back in order.
            const __m256i low = _mm256_unpacklo_epi32(c, c), high = _mm256_unpackhi_epi32(c, c);
            const __m256i first = _mm256_permute2x128_si256(low, high, 0x20);
            const __m256i second = _mm256_permute2x128_si256(low, high, 0x31);
            auto* d0 = reinterpret_cast<__m256i*>(row0 + 2 * x);
            auto* d1 = reinterpret_cast<__m256i*>(row1 + 2 * x);
            _mm256_storeu_si256(d0, first);
            _mm256_storeu_si256(d0 + 1, second);
            _mm256_storeu_si256(d1, first);
            _mm256_storeu_si256(d1 + 1, second);
        }
        for (; x < page.width; ++x) row0[2 * x] = row0[2 * x + 1] = row1[2 * x] = row1[2 * x + 1] = colours[src[x]];
    }
}

// 1x with AVX2: eight colours gathered and stored at once.
[[gnu::target("avx2")]] void scale_1x_avx2(const ScaleSource& page, const std::uint32_t colours[256], std::uint8_t* out,
                                           std::ptrdiff_t out_pitch) {
    const auto* table = reinterpret_cast<const int*>(colours);
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* src = page.pixels + static_cast<std::ptrdiff_t>(y) * page.pitch;
        auto* row = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * out_pitch);
        int x = 0;
        for (; x + 8 <= page.width; x += 8) {
            const __m256i index = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + x)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_i32gather_epi32(table, index, 4));
        }
        for (; x < page.width; ++x) row[x] = colours[src[x]];
    }
}

bool has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

}  // namespace

void scale_page_any(const ScaleSource& page, const std::uint32_t colours[256], void* out, std::ptrdiff_t out_pitch,
                    int k) {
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
        for (int i = 1; i < k; ++i) std::memcpy(first + i * out_pitch, first, row_bytes);
    }
}

void scale_page(const ScaleSource& page, const std::uint32_t colours[256], void* out, std::ptrdiff_t out_pitch, int k) {
    auto* base = static_cast<std::uint8_t*>(out);
    switch (k) {
        case 1:
#if SCALE_PAGE_AVX2
            if (has_avx2()) return scale_1x_avx2(page, colours, base, out_pitch);
#endif
            return scale_fixed<1>(page, colours, base, out_pitch);
        case 2:
#if SCALE_PAGE_AVX2
            if (has_avx2()) return scale_2x_avx2(page, colours, base, out_pitch);
#endif
            return scale_fixed<2>(page, colours, base, out_pitch);
        case 3:
            return scale_fixed<3>(page, colours, base, out_pitch);
        case 4:
            return scale_fixed<4>(page, colours, base, out_pitch);
        default:
            return scale_page_any(page, colours, out, out_pitch, k);
    }
}
