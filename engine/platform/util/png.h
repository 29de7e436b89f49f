// The one writer of PNG files: the generator's icons and the player's screenshots. No
// compressor: the picture goes into stored deflate blocks, so the file is about the size of
// the pixels and any PNG reader takes it. Standard library only, so the generator shares it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr unsigned char PNG_PALETTE = 3;  // colour types: one byte an index into the palette
constexpr unsigned char PNG_RGBA = 6;     // red, green, blue and alpha, a byte each

inline void png_put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

inline std::uint32_t png_crc32(const unsigned char* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

inline std::uint32_t png_adler32(const std::vector<unsigned char>& data) {
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// A chunk: its length, type, data and the CRC of type and data.
inline void png_chunk(std::vector<unsigned char>& out, const char type[5], const std::vector<unsigned char>& data) {
    png_put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    png_put32(out, png_crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each) holding raw.
inline std::vector<unsigned char> png_zlib_stored(const std::vector<unsigned char>& raw) {
    std::vector<unsigned char> out{0x78, 0x01};
    constexpr std::size_t MAX_BLOCK = 65535;
    out.reserve(raw.size() + raw.size() / MAX_BLOCK * 5 + 16);
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(MAX_BLOCK, raw.size() - at);
        const bool last = at + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<unsigned char>(n));
        out.push_back(static_cast<unsigned char>(n >> 8));
        out.push_back(static_cast<unsigned char>(~n));
        out.push_back(static_cast<unsigned char>(~n >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    png_put32(out, png_adler32(raw));
    return out;
}

// The file's bytes: width x height pixels of 8-bit samples in colour_type, rows holds each row
// after its filter byte (0, none); palette is the PLTE chunk's data (red, green, blue a
// colour), empty for none.
inline std::vector<unsigned char> png_file(int width, int height, unsigned char colour_type,
                                           const std::vector<unsigned char>& rows,
                                           const std::vector<unsigned char>& palette = {}) {
    std::vector<unsigned char> header;
    png_put32(header, static_cast<std::uint32_t>(width));
    png_put32(header, static_cast<std::uint32_t>(height));
    // 8 bits a sample, deflate, the one filter method, no interlace.
    header.insert(header.end(), {8, colour_type, 0, 0, 0});
    std::vector<unsigned char> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png_chunk(out, "IHDR", header);
    if (!palette.empty()) png_chunk(out, "PLTE", palette);
    png_chunk(out, "IDAT", png_zlib_stored(rows));
    png_chunk(out, "IEND", {});
    return out;
}

// An 8-bit picture as a palette PNG: width x height pixels, pitch bytes from row to row, top
// row first; palette(i) gives entry i of 256 as {red, green, blue}.
template <class Palette>
std::vector<unsigned char> png8_file(const unsigned char* pixels, int width, int height, std::size_t pitch,
                                     Palette palette) {
    std::vector<unsigned char> rows;
    rows.reserve(static_cast<std::size_t>(height) * (1 + static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = pixels + static_cast<std::size_t>(y) * pitch;
        rows.push_back(0);
        rows.insert(rows.end(), row, row + width);
    }
    std::vector<unsigned char> colours;
    for (int i = 0; i < 256; ++i) {
        const std::array<std::uint8_t, 3> rgb = palette(i);
        colours.insert(colours.end(), rgb.begin(), rgb.end());
    }
    return png_file(width, height, PNG_PALETTE, rows, colours);
}
