// Screen transitions: blocking full-screen effects that take the picture away before a
// screen change, by fading the palette or by painting the locked page over with colour 0.
#include <algorithm>
#include <cstdint>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/display/display.h"
#include "engine/platform/platform.h"
#include "engine/platform/util/random.h"

namespace {

constexpr DWORD STEP_MS = 12;

// How one colour component moves in one step of a fade.
enum class Move { Darken, Down, Up, Rise };

UCHAR moved(UCHAR c, Move move) {
    switch (move) {
        case Move::Darken:
            return static_cast<UCHAR>(c > 4 ? c - 3 : 0);
        case Move::Down:
            return static_cast<UCHAR>(std::max(c - 4, 0));
        case Move::Up:
            return static_cast<UCHAR>(std::min(c + 4, 255));
        case Move::Rise:
            return static_cast<UCHAR>(std::min(c + 6, 255));
    }
    return c;
}

struct Fade {
    int effect;
    int first_entry;
    Move red, green, blue;
    int steps;
};

// The fade to black leaves entry 0, the colour the pages are cleared to, alone.
constexpr Fade FADES[] = {
    {TRANSITION_FADE_BLACK, 1, Move::Darken, Move::Darken, Move::Darken, 80},
    {TRANSITION_FADE_WHITE, 0, Move::Up, Move::Up, Move::Up, 64},
    {TRANSITION_FADE_BLUE, 0, Move::Down, Move::Down, Move::Rise, 64},
    {TRANSITION_FADE_RED, 0, Move::Rise, Move::Down, Move::Down, 64},
    {TRANSITION_FADE_GREEN, 0, Move::Down, Move::Rise, Move::Down, 64},
};

void wait_one_step() {
    Start_Clock();
    Wait_Clock(STEP_MS);
}

void fade(const Fade& f) {
    PALETTEENTRY work[256];
    for (int step = 0; step < f.steps; ++step) {
        // Each step starts from the palette the previous one set.
        Save_Palette(work);
        for (int i = f.first_entry; i < 256; ++i) {
            work[i].peRed = moved(work[i].peRed, f.red);
            work[i].peGreen = moved(work[i].peGreen, f.green);
            work[i].peBlue = moved(work[i].peBlue, f.blue);
        }
        Set_Palette(work);
        wait_one_step();
    }
}

void full_rows(int a, int b, int c, int d, UCHAR* vbuffer, int lpitch) {
    for (int row : {a, b, c, d}) HLine(0, screen_width - 1, row, 0, vbuffer, lpitch);
}

void full_columns(int a, int b, int c, int d, UCHAR* vbuffer, int lpitch) {
    for (int column : {a, b, c, d}) VLine(0, screen_height - 1, column, 0, vbuffer, lpitch);
}

// Pixels painted between two calls to the waiting point, which shows the locked front page
// at each display refresh: the dissolve never waits, so without it it would not be seen.
constexpr long long PIXELS_BETWEEN_WAIT_POINTS = 1024;

// A pixel's place is the remainder of two draws by the page's width and height. For the
// game's 640 x 480 they are constants, and the remainders compile to multiplications: by
// the variables they are divisions, slower than the rest of a pixel's work together.
template <int W, int H>
void dissolve_pixels(UCHAR* vbuffer, int lpitch, int w, int h) {
    const unsigned width = W ? W : w, height = H ? H : h;
    const long long pixels = 4LL * width * height;
    for (long long n = 0; n <= pixels; ++n) {
        const auto r1 = static_cast<unsigned>(plat_rand());
        const auto r2 = static_cast<unsigned>(plat_rand());
        vbuffer[r2 % width + static_cast<long long>(r1 % height) * lpitch] = 0;
        if (n % PIXELS_BETWEEN_WAIT_POINTS == 0) plat_wait_point();
    }
}

#if defined(__SSE2__)
// The game's 640 x 480 page, four pixels at a time. A remainder by 480 = 32 x 15 is the low
// five bits and 32 times the rest's remainder by 15, and that rest (26 bits) has the same
// remainder as the sum of its 12-bit digits, 4096 leaving 1 by 15; 640 = 128 x 5 likewise,
// with 4096 leaving 1 by 5. The sums fit 16 bits, where a multiply gives the quotient.
inline __m128i remainder_480(__m128i r) {
    const __m128i digit = _mm_set1_epi32(4095);
    const __m128i q = _mm_srli_epi32(r, 5);
    __m128i sum = _mm_add_epi32(_mm_and_si128(q, digit), _mm_and_si128(_mm_srli_epi32(q, 12), digit));
    sum = _mm_add_epi32(sum, _mm_srli_epi32(q, 24));
    const __m128i fifteens = _mm_srli_epi32(_mm_mulhi_epu16(sum, _mm_set1_epi32(0x8889)), 3);
    const __m128i rest = _mm_sub_epi32(sum, _mm_mullo_epi16(fifteens, _mm_set1_epi32(15)));
    return _mm_or_si128(_mm_slli_epi32(rest, 5), _mm_and_si128(r, _mm_set1_epi32(31)));
}

inline __m128i remainder_640(__m128i r) {
    const __m128i q = _mm_srli_epi32(r, 7);
    const __m128i sum = _mm_add_epi32(_mm_and_si128(q, _mm_set1_epi32(4095)), _mm_srli_epi32(q, 12));
    const __m128i fives = _mm_srli_epi32(_mm_mulhi_epu16(sum, _mm_set1_epi32(0xCCCD)), 2);
    const __m128i rest = _mm_sub_epi32(sum, _mm_mullo_epi16(fives, _mm_set1_epi32(5)));
    return _mm_or_si128(_mm_slli_epi32(rest, 7), _mm_and_si128(r, _mm_set1_epi32(127)));
}

// Paints the pixels of count pairs of raw draws (row draw first, then column).
void dissolve_run_640x480(UCHAR* vbuffer, int lpitch, const std::uint32_t* draws, int count) {
    // Row and column side by side as 16-bit halves: one multiply-add makes the place.
    const __m128i weights = _mm_set1_epi32(lpitch | (1 << 16));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(draws + 2 * i)));
        const __m128 b = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(draws + 2 * i + 4)));
        const __m128i rows = _mm_srli_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))), 1);
        const __m128i columns = _mm_srli_epi32(_mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))), 1);
        const __m128i pairs = _mm_or_si128(remainder_480(rows), _mm_slli_epi32(remainder_640(columns), 16));
        alignas(16) std::int32_t place[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(place), _mm_madd_epi16(pairs, weights));
        vbuffer[place[0]] = 0;
        vbuffer[place[1]] = 0;
        vbuffer[place[2]] = 0;
        vbuffer[place[3]] = 0;
    }
    for (; i < count; ++i)
        vbuffer[(draws[2 * i + 1] >> 1) % 640 + static_cast<long long>((draws[2 * i] >> 1) % 480) * lpitch] = 0;
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DISSOLVE_AVX2 1

// The same eight pixels at a time, where the processor has AVX2. Within each half the rows
// and columns are picked out alike, so each pixel keeps its own pair; the order the pixels
// are painted in does not matter, as every one is painted black.
[[gnu::target("avx2")]] void dissolve_run_640x480_avx2(UCHAR* vbuffer, int lpitch, const std::uint32_t* draws,
                                                       int count) {
    const __m256i weights = _mm256_set1_epi32(lpitch | (1 << 16));
    const __m256i digit = _mm256_set1_epi32(4095);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 a = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(draws + 2 * i)));
        const __m256 b = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(draws + 2 * i + 8)));
        const __m256i rows =
            _mm256_srli_epi32(_mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))), 1);
        const __m256i cols =
            _mm256_srli_epi32(_mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))), 1);
        // By 480, as remainder_480.
        const __m256i qr = _mm256_srli_epi32(rows, 5);
        __m256i sum = _mm256_add_epi32(_mm256_and_si256(qr, digit), _mm256_and_si256(_mm256_srli_epi32(qr, 12), digit));
        sum = _mm256_add_epi32(sum, _mm256_srli_epi32(qr, 24));
        const __m256i fifteens = _mm256_srli_epi32(_mm256_mulhi_epu16(sum, _mm256_set1_epi32(0x8889)), 3);
        const __m256i row = _mm256_or_si256(
            _mm256_slli_epi32(_mm256_sub_epi32(sum, _mm256_mullo_epi16(fifteens, _mm256_set1_epi32(15))), 5),
            _mm256_and_si256(rows, _mm256_set1_epi32(31)));
        // By 640, as remainder_640.
        const __m256i qc = _mm256_srli_epi32(cols, 7);
        const __m256i sc = _mm256_add_epi32(_mm256_and_si256(qc, digit), _mm256_srli_epi32(qc, 12));
        const __m256i fives = _mm256_srli_epi32(_mm256_mulhi_epu16(sc, _mm256_set1_epi32(0xCCCD)), 2);
        const __m256i col =
            _mm256_or_si256(_mm256_slli_epi32(_mm256_sub_epi32(sc, _mm256_mullo_epi16(fives, _mm256_set1_epi32(5))), 7),
                            _mm256_and_si256(cols, _mm256_set1_epi32(127)));
        alignas(32) std::int32_t place[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(place),
                           _mm256_madd_epi16(_mm256_or_si256(row, _mm256_slli_epi32(col, 16)), weights));
        for (const std::int32_t at : place) vbuffer[at] = 0;
    }
    dissolve_run_640x480(vbuffer, lpitch, draws + 2 * i, count - i);
}

bool has_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

// Pixel n takes the next two draws and is painted; the waiting point follows each pixel
// whose number is a multiple of the spacing (the first among them). So the pixels go in
// runs that end at those numbers, each run's draws taken at once.
bool dissolve_in_runs(UCHAR* vbuffer, int lpitch) {
#if defined(__SSE2__)
    if (screen_width != 640 || screen_height != 480 || lpitch <= 0 || lpitch > 32767) return false;
    const long long pixels = 4LL * 640 * 480;
    std::uint32_t line[2 * PIXELS_BETWEEN_WAIT_POINTS + PLAT_RAND_WORDS_ROOM];
    for (long long n = 0; n <= pixels;) {
        const long long end = std::min(
            pixels, (n + PIXELS_BETWEEN_WAIT_POINTS - 1) / PIXELS_BETWEEN_WAIT_POINTS * PIXELS_BETWEEN_WAIT_POINTS);
        const auto count = static_cast<int>(end - n + 1);
        const std::uint32_t* draws = plat_rand_words(line, 2 * count);
#if DISSOLVE_AVX2
        if (has_avx2()) {
            dissolve_run_640x480_avx2(vbuffer, lpitch, draws, count);
        } else {
            dissolve_run_640x480(vbuffer, lpitch, draws, count);
        }
#else
        dissolve_run_640x480(vbuffer, lpitch, draws, count);
#endif
        if (end % PIXELS_BETWEEN_WAIT_POINTS == 0) plat_wait_point();
        n = end + 1;
    }
    return true;
#else
    (void)vbuffer;
    (void)lpitch;
    return false;
#endif
}

void dissolve(UCHAR* vbuffer, int lpitch) {
    if (dissolve_in_runs(vbuffer, lpitch)) return;
    if (screen_width == 640 && screen_height == 480)
        dissolve_pixels<640, 480>(vbuffer, lpitch, 640, 480);
    else
        dissolve_pixels<0, 0>(vbuffer, lpitch, screen_width, screen_height);
}

}  // namespace

void Screen_Transitions(int effect, UCHAR* vbuffer, int lpitch) {
    for (const Fade& f : FADES) {
        if (f.effect == effect) {
            fade(f);
            return;
        }
    }

    // The painting effects need the locked page and a display of at least 2 x 2.
    const int w = screen_width, h = screen_height;
    if (!vbuffer || w < 2 || h < 2) return;
    switch (effect) {
        case TRANSITION_WIPE_SIDES:
            for (int i = 0; i < w / 2; i += 2) {
                wait_one_step();
                full_columns(w - 1 - i, i, w - 2 - i, i + 1, vbuffer, lpitch);
            }
            break;
        case TRANSITION_WIPE_TOP_BOTTOM:
            for (int i = 0; i < h / 2; i += 2) {
                wait_one_step();
                full_rows(h - 1 - i, i, h - 2 - i, i + 1, vbuffer, lpitch);
            }
            break;
        case TRANSITION_WIPE_EDGES:
            for (int i = 0; i < w / 2; i += 2) {
                wait_one_step();
                const int j = i % (h / 2);
                full_rows(h - 1 - j, j, h - 2 - j, j + 1, vbuffer, lpitch);
                full_columns(w - 1 - i, i, w - 2 - i, i + 1, vbuffer, lpitch);
            }
            break;
        case TRANSITION_DISSOLVE:
            dissolve(vbuffer, lpitch);
            break;
        default:
            break;
    }
}

int Screen_Transition() { return 1; }
