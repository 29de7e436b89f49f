// Text for the drawing contexts: DejaVu Sans Bold at 12 points through SDL_ttf, rendered
// without anti-aliasing so that every glyph pixel is exactly one palette index. At this
// size a character averages about 7 pixels, the width the game's centring assumes.
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "engine/platform/display_internal.h"

#ifdef ZORBLETS_HAVE_TTF
#include <SDL_ttf.h>
#endif

namespace {

#ifdef ZORBLETS_HAVE_TTF

// The entry of pal closest to the colour (red in the low byte), the lowest index on a tie.
UCHAR nearest_index(const DDPalette& pal, DWORD rgb) {
    const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    int best = 0;
    long best_distance = LONG_MAX;
    for (int i = 0; i < 256 && best_distance > 0; ++i) {
        const PALETTEENTRY& e = pal.entries[i];
        const long dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return static_cast<UCHAR>(best);
}

constexpr int FONT_POINTS = 12;
constexpr const char* FONT_FILE = "DejaVuSans-Bold.ttf";
// Debian's fonts-dejavu-core first, then other systems' places, then beside the program.
constexpr const char* FONT_DIRS[] = {
    "/usr/share/fonts/truetype/dejavu/",
    "/usr/share/fonts/TTF/",
    "/usr/share/fonts/dejavu/",
    "/usr/local/share/fonts/",
};

TTF_Font* font = nullptr;
bool font_tried = false;

// Opened once, on first use, and kept for the whole run.
TTF_Font* the_font() {
    if (font_tried) return font;
    font_tried = true;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    for (const char* dir : FONT_DIRS) {
        font = TTF_OpenFont((std::string(dir) + FONT_FILE).c_str(), FONT_POINTS);
        if (font) return font;
    }
    const std::string beside = plat_executable_dir();
    font = TTF_OpenFont((beside + FONT_FILE).c_str(), FONT_POINTS);
    if (!font) font = TTF_OpenFont((beside + "data/" + FONT_FILE).c_str(), FONT_POINTS);
    return font;
}

// The glyph masks of recently drawn texts. The game draws the same few strings again and
// again (a countdown dot on every pass of the title screen's loop, banners each frame in a
// new colour), and rendering through the font is by far the dearest part of a frame.
struct RenderedText {
    std::string text;
    int width = 0;
    int height = 0;
    std::vector<UCHAR> mask;  // non-zero where a glyph pixel is
    unsigned long last_used = 0;
};
std::array<RenderedText, 32> rendered;
unsigned long render_clock = 0;

const RenderedText* render(TTF_Font* f, const char* text) {
    ++render_clock;
    RenderedText* oldest = &rendered[0];
    for (RenderedText& r : rendered) {
        if (r.last_used && r.text == text) {
            r.last_used = render_clock;
            return &r;
        }
        if (r.last_used < oldest->last_used) oldest = &r;
    }
    // The engine's texts are single-byte (Latin-1) strings, like the ANSI text calls'.
    SDL_Surface* glyphs = TTF_RenderText_Solid(f, text, SDL_Color{255, 255, 255, 255});
    if (!glyphs) return nullptr;
    RenderedText& r = *oldest;
    r.text = text;
    r.width = glyphs->w;
    r.height = glyphs->h;
    r.mask.assign(static_cast<size_t>(r.width) * r.height, 0);
    // Solid rendering gives an 8-bit surface: 0 the background, anything else a glyph.
    if (SDL_MUSTLOCK(glyphs)) SDL_LockSurface(glyphs);
    for (int gy = 0; gy < r.height; ++gy) {
        const auto* src = static_cast<const UCHAR*>(glyphs->pixels) + static_cast<size_t>(gy) * glyphs->pitch;
        for (int gx = 0; gx < r.width; ++gx) r.mask[static_cast<size_t>(gy) * r.width + gx] = src[gx] ? 1 : 0;
    }
    if (SDL_MUSTLOCK(glyphs)) SDL_UnlockSurface(glyphs);
    SDL_FreeSurface(glyphs);
    r.last_used = render_clock;
    return &r;
}

#endif

}  // namespace

bool plat_dc_text_out(HDC dc, int x, int y, const char* text) {
    if (!dc || !dc->surface || !text) return false;
    if (!*text) return true;
#ifdef ZORBLETS_HAVE_TTF
    TTF_Font* f = the_font();
    if (!f) return false;
    const RenderedText* glyphs = render(f, text);
    if (!glyphs) return false;
    DDSurface& target = *dc->surface;
    const UCHAR index = nearest_index(*plat_palette_for(&target), dc->text_rgb);
    for (int gy = 0; gy < glyphs->height; ++gy) {
        const long long ty = static_cast<long long>(y) + gy;
        if (ty < 0 || ty >= target.height) continue;
        const UCHAR* src = glyphs->mask.data() + static_cast<size_t>(gy) * glyphs->width;
        UCHAR* dest = target.pixels.get() + static_cast<size_t>(ty) * target.pitch;
        for (int gx = 0; gx < glyphs->width; ++gx) {
            const long long tx = static_cast<long long>(x) + gx;
            if (src[gx] && tx >= 0 && tx < target.width && dest[tx] != index) {
                dest[tx] = index;
                dc->changed = true;
            }
        }
    }
    return true;
#else
    (void)x;
    (void)y;
    return false;
#endif
}
