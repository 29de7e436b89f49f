// The game's icon: one of the enemy's frames, cut from the very sprite sheet the game loads,
// on a transparent background; and the PNG form it is installed in, and the Windows icon file.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/platform/util/bytes.h"
#include "engine/platform/util/png.h"
#include "tools/assets.h"

// The icon is redrawn from the whole sheet rather than kept as a picture of its own, so it follows
// a change to the enemy's drawing. The copy takes ICON_SIZE pixels each way whatever the layout's
// frame size is.
Picture make_icon() {
    const Picture sheet = make_spider_sheet();
    Picture icon(ICON_SIZE, ICON_SIZE);
    // Cells stand one pixel apart behind a one-pixel border, hence both ones: column 0 starts at x
    // 1, and row 1 at frame_h + 2.
    const int left = ICON_FRAME_COL * (SPIDER_LAYOUT.frame_w + 1) + 1;
    const int top = ICON_FRAME_ROW * (SPIDER_LAYOUT.frame_h + 1) + 1;
    for (int y = 0; y < ICON_SIZE; ++y)
        for (int x = 0; x < ICON_SIZE; ++x) icon.set(x, y, sheet.get(left + x, top + y));
    return icon;
}

Bytes png_file(const Picture& pic, int scale) {
    const int width = pic.width * scale, height = pic.height * scale;
    Bytes raw;
    // Each row takes a filter byte and four bytes a pixel: a 32 x 32 picture at scale 8 needs 256
    // * (1 + 4 * 256) = 262400.
    raw.reserve(static_cast<size_t>(height) * (1 + 4 * static_cast<size_t>(width)));
    const Palette& palette = master_palette();
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < width; ++x) {
            // Integer division repeats each source pixel scale times both ways, so scale must be
            // at least 1.
            const uint8_t index = pic.get(x / scale, y / scale);
            const Rgb c = palette[index];
            raw.insert(raw.end(), {c.r, c.g, c.b, static_cast<uint8_t>(index ? 255 : 0)});
        }
    }
    // The four-argument overload from the engine, not a call to itself.
    return png_file(width, height, PNG_RGBA, raw);
}

Picture centred_on(const Picture& pic, int size) {
    Picture out(size, size);
    // When the difference is odd, the spare pixel goes to the right and bottom; 32 in 48 leaves 8
    // on every side.
    blit(out, pic, (size - pic.width) / 2, (size - pic.height) / 2);
    return out;
}

std::string svg_file(const Picture& pic) {
    const Palette& palette = master_palette();
    // snprintf cuts what does not fit, so a longer tag needs a larger buffer.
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
    Bytes out;
    append_le16(out, 0);  // reserved
    append_le16(out, 1);  // an icon, not a cursor
    append_le16(out, COUNT);
    // Held back until the directory is complete, since all its entries come before the first
    // image.
    Bytes images;
    // The header's 6 bytes and four entries of 16 put the first image at 70; each later one starts
    // where the last ended.
    uint32_t offset = 6 + 16 * COUNT;
    for (int scale : ICON_SCALES) {
        const Bytes png = png_file(pic, scale);
        const int width = pic.width * scale, height = pic.height * scale;
        // A side of 256 is written as 0: the field is one byte.
        out.push_back(static_cast<uint8_t>(width >= 256 ? 0 : width));
        out.push_back(static_cast<uint8_t>(height >= 256 ? 0 : height));
        out.push_back(0);      // no palette
        out.push_back(0);      // reserved
        append_le16(out, 1);   // colour planes
        append_le16(out, 32);  // bits a pixel
        append_le32(out, static_cast<uint32_t>(png.size()));
        append_le32(out, offset);
        offset += static_cast<uint32_t>(png.size());
        images.insert(images.end(), png.begin(), png.end());
    }
    out.insert(out.end(), images.begin(), images.end());
    return out;
}
