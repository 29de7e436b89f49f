// The one writer of 8-bit pictures: an uncompressed BMP with a 256-entry palette, bottom row
// first, each row padded to four bytes, as the engine's loader reads it. Standard library
// only, so the generator of the game's pictures and the screenshots share it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/util/bytes.h"

// The file's bytes for width x height pixels, pitch bytes from row to row, top row first in
// memory; palette(i) gives entry i as {red, green, blue}.
template <class Palette>
std::vector<unsigned char> bmp8_file(const unsigned char* pixels, int width, int height, std::size_t pitch,
                                     Palette palette) {
    const std::uint32_t row_bytes = (static_cast<std::uint32_t>(width) + 3) & ~3u;
    const std::uint32_t image_bytes = row_bytes * static_cast<std::uint32_t>(height);
    const std::uint32_t offset = 14 + 40 + 256 * 4;
    std::vector<unsigned char> b;
    b.reserve(offset + image_bytes);
    b.push_back('B');
    b.push_back('M');
    append_le32(b, offset + image_bytes);  // bfSize
    append_le32(b, 0);                     // bfReserved1, bfReserved2
    append_le32(b, offset);                // bfOffBits
    append_le32(b, 40);                    // biSize: the information header
    append_le32(b, static_cast<std::uint32_t>(width));
    append_le32(b, static_cast<std::uint32_t>(height));  // positive: bottom row first
    append_le16(b, 1);                                   // biPlanes
    append_le16(b, 8);                                   // biBitCount
    append_le32(b, 0);                                   // biCompression: none
    append_le32(b, image_bytes);                         // biSizeImage: the engine reads the last this many bytes
    append_le32(b, 2835);                                // biXPelsPerMeter (72 dots an inch)
    append_le32(b, 2835);                                // biYPelsPerMeter
    append_le32(b, 256);                                 // biClrUsed
    append_le32(b, 0);                                   // biClrImportant: all
    for (int i = 0; i < 256; ++i) {
        const std::array<std::uint8_t, 3> rgb = palette(i);
        b.insert(b.end(), {rgb[2], rgb[1], rgb[0], 0});
    }
    for (int y = height - 1; y >= 0; --y) {
        const unsigned char* row = pixels + static_cast<std::size_t>(y) * pitch;
        b.insert(b.end(), row, row + width);
        b.insert(b.end(), row_bytes - static_cast<std::uint32_t>(width), 0);
    }
    return b;
}
