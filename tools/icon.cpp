// The game's icon: one of the enemy's frames, cut from the very sprite sheet the game loads,
// on a transparent background; and the PNG form it is installed in, and the Windows icon file.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "tools/assets.h"

Picture make_icon() {
    const Picture sheet = make_spider_sheet();
    Picture icon(ICON_SIZE, ICON_SIZE);
    const int left = ICON_FRAME_COL * (SPIDER_LAYOUT.frame_w + 1) + 1;
    const int top = ICON_FRAME_ROW * (SPIDER_LAYOUT.frame_h + 1) + 1;
    for (int y = 0; y < ICON_SIZE; ++y)
        for (int x = 0; x < ICON_SIZE; ++x) icon.set(x, y, sheet.get(left + x, top + y));
    return icon;
}

namespace {

void put32_be(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

uint32_t crc32(const uint8_t* data, size_t size) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t adler32(const Bytes& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void chunk(Bytes& out, const char type[5], const Bytes& data) {
    put32_be(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32_be(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks: no compressor needed, and the
// icons are small enough that the size does not matter.
Bytes zlib_stored(const Bytes& raw) {
    Bytes out{0x78, 0x01};
    constexpr size_t MAX_BLOCK = 65535;
    size_t at = 0;
    do {
        const size_t n = std::min(MAX_BLOCK, raw.size() - at);
        const bool last = at + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<uint8_t>(n));
        out.push_back(static_cast<uint8_t>(n >> 8));
        out.push_back(static_cast<uint8_t>(~n));
        out.push_back(static_cast<uint8_t>(~n >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    put32_be(out, adler32(raw));
    return out;
}

}  // namespace

Bytes png_file(const Picture& pic, int scale) {
    const int width = pic.width * scale, height = pic.height * scale;
    Bytes raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 4 * static_cast<size_t>(width)));
    const Palette& palette = master_palette();
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            const uint8_t index = pic.get(x / scale, y / scale);
            const Rgb c = palette[index];
            raw.insert(raw.end(), {c.r, c.g, c.b, static_cast<uint8_t>(index ? 255 : 0)});
        }
    }
    Bytes header;
    put32_be(header, static_cast<uint32_t>(width));
    put32_be(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA, deflate, no filter choice, no interlace
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", zlib_stored(raw));
    chunk(out, "IEND", {});
    return out;
}

Picture centred_on(const Picture& pic, int size) {
    Picture out(size, size);
    blit(out, pic, (size - pic.width) / 2, (size - pic.height) / 2);
    return out;
}

std::string svg_file(const Picture& pic) {
    const Palette& palette = master_palette();
    char line[160];
    std::snprintf(line, sizeof line,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                  "shape-rendering=\"crispEdges\">\n",
                  pic.width, pic.height, pic.width, pic.height);
    std::string out = line;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t index = pic.get(x, y);
            if (!index) continue;
            const Rgb c = palette[index];
            std::snprintf(line, sizeof line,
                          "<rect x=\"%d\" y=\"%d\" width=\"1\" height=\"1\" fill=\"#%02x%02x%02x\"/>\n", x, y, c.r, c.g,
                          c.b);
            out += line;
        }
    return out + "</svg>\n";
}
Bytes ico_file(const Picture& pic) {
    constexpr int COUNT = std::size(ICON_SCALES);
    auto put16 = [](Bytes& out, unsigned v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto put32 = [&](Bytes& out, uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };
    Bytes out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon, not a cursor
    put16(out, COUNT);
    Bytes images;
    uint32_t offset = 6 + 16 * COUNT;
    for (int scale : ICON_SCALES) {
        const Bytes png = png_file(pic, scale);
        const int width = pic.width * scale, height = pic.height * scale;
        // A side of 256 is written as 0: the field is one byte.
        out.push_back(static_cast<uint8_t>(width >= 256 ? 0 : width));
        out.push_back(static_cast<uint8_t>(height >= 256 ? 0 : height));
        out.push_back(0);  // no palette
        out.push_back(0);  // reserved
        put16(out, 1);     // colour planes
        put16(out, 32);    // bits a pixel
        put32(out, static_cast<uint32_t>(png.size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(png.size());
        images.insert(images.end(), png.begin(), png.end());
    }
    out.insert(out.end(), images.begin(), images.end());
    return out;
}
