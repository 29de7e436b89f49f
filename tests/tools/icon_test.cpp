// The icon: the enemy frame the game itself loads, and PNG files that a reader following the
// PNG and zlib rules decodes back to it, scaled, with a transparent background.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "data_files.h"
#include "tools/assets.h"

namespace {

// Joins four bytes, highest first, as PNG stores its numbers: 00 00 00 0D gives 13. The caller
// makes sure that at + 3 is inside b.
uint32_t be32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Bit by bit, straight from the definition (polynomial 0xEDB88320, reflected).
uint32_t slow_crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        // The inner bracket is all ones when the low bit of c is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

struct DecodedPng {
    std::string error;  // empty when the file is sound
    uint32_t width = 0, height = 0;
    Bytes raw;  // the filtered rows, as inflated
};

// Reads the chunks (checking each CRC), IHDR, and the zlib stream of stored blocks.
DecodedPng decode_png(const Bytes& file) {
    DecodedPng out;
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), signature, 8) != 0) return {"no signature"};
    std::vector<std::string> order;
    Bytes zlib;
    size_t at = 8;
    // A chunk is 12 bytes plus its data: length, type and CRC take 4 each. The condition also
    // keeps the subtraction in the next check from wrapping below zero.
    while (at + 12 <= file.size()) {
        const uint32_t length = be32(file, at);
        if (length > file.size() - at - 12) return {"chunk runs past the end"};
        const std::string type(file.begin() + at + 4, file.begin() + at + 8);
        // The CRC covers the type and the data but not the length field, hence length + 4 bytes
        // from at + 4.
        if (slow_crc32(&file[at + 4], length + 4) != be32(file, at + 8 + length)) return {"bad CRC in " + type};
        const Bytes data(file.begin() + at + 8, file.begin() + at + 8 + length);
        order.push_back(type);
        if (type == "IHDR") {
            if (length != 13) return {"IHDR length"};
            out.width = be32(data, 0);
            out.height = be32(data, 4);
            if (data[8] != 8 || data[9] != 6 || data[10] || data[11] || data[12]) return {"not 8-bit RGBA"};
        }
        // A zlib stream may be spread over several IDAT chunks, so their data is joined before any
        // of it is decoded.
        if (type == "IDAT") zlib.insert(zlib.end(), data.begin(), data.end());
        at += 12 + length;
    }
    if (at != file.size()) return {"bytes after the last chunk"};
    if (order.size() < 3 || order.front() != "IHDR" || order.back() != "IEND") return {"chunk order"};
    // Two header bytes and a four-byte checksum make 6 the least size. The low four bits must name
    // deflate (8), and the two bytes read as one number must divide by 31: 0x78 0x01 is 30721, or
    // 31 * 991.
    if (zlib.size() < 6 || (zlib[0] & 0x0F) != 8 || (zlib[0] * 256 + zlib[1]) % 31 != 0) return {"zlib header"};
    size_t pos = 2;
    for (bool last = false; !last;) {
        if (pos + 5 > zlib.size()) return {"deflate runs past the end"};
        // Bit 0 marks the last block and bits 1 and 2 give its type, 0 being stored. Stored data
        // is whole bytes, so the next block header starts at a byte boundary and pos can count
        // bytes.
        if ((zlib[pos] & 0x06) != 0) return {"not a stored block"};
        last = zlib[pos] & 1;
        const uint32_t len = zlib[pos + 1] | zlib[pos + 2] << 8, nlen = zlib[pos + 3] | zlib[pos + 4] << 8;
        // NLEN is the bitwise complement of LEN: a length of 5 goes with 0xFFFA.
        if ((len ^ 0xFFFF) != nlen) return {"LEN and NLEN disagree"};
        pos += 5;
        if (pos + len > zlib.size()) return {"block runs past the end"};
        out.raw.insert(out.raw.end(), zlib.begin() + pos, zlib.begin() + pos + len);
        pos += len;
    }
    if (pos + 4 != zlib.size()) return {"Adler-32 missing or bytes after it"};
    uint32_t a = 1, b = 0;
    // Both sums are reduced at each byte, so neither can overflow. A single byte 200 leaves a =
    // 201 and b = 201.
    for (uint8_t byte : out.raw) a = (a + byte) % 65521, b = (b + a) % 65521;
    if ((b << 16 | a) != be32(zlib, pos)) return {"bad Adler-32"};
    return out;
}

// Checks that file shows pic scaled `scale` times: master palette colours, index 0 clear.
void expect_shows(const Bytes& file, const Picture& pic, int scale) {
    const DecodedPng png = decode_png(file);
    ASSERT_EQ(png.error, "");
    ASSERT_EQ(png.width, static_cast<uint32_t>(pic.width * scale));
    ASSERT_EQ(png.height, static_cast<uint32_t>(pic.height * scale));
    // Each row is one filter byte and then four bytes per pixel, so a width of 32 gives 129.
    const size_t stride = 1 + 4 * size_t{png.width};
    ASSERT_EQ(png.raw.size(), stride * png.height);
    // Mismatches are counted and checked once at the end, so a bad picture gives one failure
    // instead of thousands.
    int wrong = 0;
    for (uint32_t y = 0; y < png.height; ++y) {
        ASSERT_EQ(png.raw[y * stride], 0) << "filter of row " << y;
        for (uint32_t x = 0; x < png.width; ++x) {
            const uint8_t* p = &png.raw[y * stride + 1 + 4 * x];
            // Integer division finds the source pixel: at scale 3, output columns 6 to 8 all read
            // column 2.
            const uint8_t index = pic.get(static_cast<int>(x) / scale, static_cast<int>(y) / scale);
            const Rgb c = master_palette()[index];
            // Clear pixels must carry the palette's colour for index 0 too, not just an alpha of
            // 0.
            wrong += p[3] != (index ? 255 : 0) || p[0] != c.r || p[1] != c.g || p[2] != c.b;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Icon, IsTheFlyingEnemyTheGameLoadsOnAClearBackground) {
    const Picture icon = make_icon();
    ASSERT_EQ(icon.width, 32);
    ASSERT_EQ(icon.height, 32);
    // The window's icon is cut from spider.bmp at this cell: the installed icon must match it.
    const Picture sheet = decode_bmp(read_data_file("spider.bmp"));
    int opaque = 0, differ = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            opaque += icon.get(x, y) != 0;
            // Cells are 33 apart, 32 pixels and a one-pixel line, with a line before the first:
            // column 2 starts at x = 67.
            differ += icon.get(x, y) != sheet.get(ICON_FRAME_COL * 33 + 1 + x, ICON_FRAME_ROW * 33 + 1 + y);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(opaque, 200) << "a picture, not a speck";
    EXPECT_LT(opaque, 32 * 32 - 200) << "a shape on a clear background";
    // The OR is 0 only when both indices are, so one check covers the bottom row and the right
    // column.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(icon.get(i, 31) | icon.get(31, i), 0) << "the frame's unused edge";
}

TEST(Icon, EveryInstalledSizeDecodes) {
    const Picture icon = make_icon();
    for (int scale : ICON_SCALES) {
        SCOPED_TRACE(scale);
        expect_shows(png_file(icon, scale), icon, scale);
    }
}

TEST(Icon, TheFortyEightPixelIconIsTheIconCentredUnstretched) {
    const Picture icon = make_icon();
    const Picture wide = centred_on(icon, ICON_MARGIN_SIZE);
    ASSERT_EQ(wide.width, 48);
    // The margin is (48 - 32) / 2 = 8 on each side. There icon.get is asked for points outside the
    // icon, such as (-8, -8), and its answer must equal the margin's index.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(wide.get(x, y), icon.get(x - 8, y - 8)) << x << "," << y;
    expect_shows(png_file(wide, 1), wide, 1);
}

TEST(Icon, TheSvgHasASquareOfItsColourForEveryOpaquePixel) {
    const Picture icon = make_icon();
    const std::string svg = svg_file(icon);
    // rfind with position 0 can match only at the very start, so this tests the prefix without
    // searching the whole text.
    ASSERT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\"", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    int opaque = 0, rects = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!icon.get(x, y)) continue;
            ++opaque;
            const Rgb c = master_palette()[icon.get(x, y)];
            char rect[96];
            std::snprintf(rect, sizeof rect,
                          "<rect x=\"%d\" y=\"%d\" width=\"1\" height=\"1\" fill=\"#%02x%02x%02x\"/>", x, y, c.r, c.g,
                          c.b);
            EXPECT_NE(svg.find(rect), std::string::npos) << rect;
        }
    for (std::size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) ++rects;
    // Each opaque pixel's square was found above, so an equal count rules out extra or repeated
    // ones.
    EXPECT_EQ(rects, opaque);
}

uint32_t le(const Bytes& b, size_t at, int bytes) {
    uint32_t v = 0;
    // Goes from the highest byte down, so the byte at `at` ends lowest: 20 00 reads as 32.
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
    return v;
}

// The Windows icon file: a directory of every installed size, each entry pointing at the
// very PNG file of that size, the images one after another and nothing left over.
TEST(Icon, WindowsIconFileHoldsEverySizeAsPng) {
    const Picture icon = make_icon();
    const Bytes ico = ico_file(icon);
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(le(ico, 0, 2), 0u);
    EXPECT_EQ(le(ico, 2, 2), 1u) << "an icon, not a cursor";
    const size_t count = le(ico, 4, 2);
    ASSERT_EQ(count, std::size(ICON_SCALES));
    // The images follow a 6-byte header and 16 bytes per entry; three entries would put the first
    // image at 54.
    size_t expected_offset = 6 + 16 * count;
    for (size_t i = 0; i < count; ++i) {
        const int scale = ICON_SCALES[i];
        SCOPED_TRACE(scale);
        const size_t entry = 6 + 16 * i;
        ASSERT_LE(entry + 16, ico.size());
        const unsigned side = ICON_SIZE * scale;
        // The side is stored in one byte, which cannot hold 256, so the format writes 0 for it.
        EXPECT_EQ(ico[entry], side >= 256 ? 0 : side);
        EXPECT_EQ(ico[entry + 1], side >= 256 ? 0 : side);
        EXPECT_EQ(le(ico, entry + 6, 2), 32u);
        const uint32_t size = le(ico, entry + 8, 4), offset = le(ico, entry + 12, 4);
        EXPECT_EQ(offset, expected_offset);
        ASSERT_LE(size_t{offset} + size, ico.size());
        const Bytes png(ico.begin() + offset, ico.begin() + offset + size);
        EXPECT_EQ(png, png_file(icon, scale));
        expected_offset = size_t{offset} + size;
    }
    EXPECT_EQ(expected_offset, ico.size());
}

// Stored blocks hold at most 65535 bytes: pictures whose rows fill exactly one or two blocks,
// one just short of a block and one just over.
TEST(Icon, PngBlocksSplitAtTheirLimit) {
    struct Case {
        int width, height;
    };
    // A row takes 1 + 4 * width bytes, so 64 wide gives 257 and 255 rows give exactly 65535. At 3
    // wide a row is 13 bytes, and the last case spills 11 bytes into a second block.
    for (const Case& c :
         {Case{64, 255}, Case{64, 510}, Case{3, 5041}, Case{3, 5042}}) {  // 65535, 131070, 65533, 65546 bytes
        Picture pic(c.width, c.height);
        // Neighbouring pixels differ by 7 or 13, so bytes lost or shifted at a block's edge show
        // up as wrong colours.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) pic.set(x, y, static_cast<uint8_t>((x * 7 + y * 13) % 256));
        SCOPED_TRACE(c.height);
        expect_shows(png_file(pic, 1), pic, 1);
    }
    // The smallest picture, scaled to 3 x 3, must repeat its one pixel in both directions.
    Picture one(1, 1);
    one.set(0, 0, 200);
    expect_shows(png_file(one, 3), one, 3);
}

}  // namespace
