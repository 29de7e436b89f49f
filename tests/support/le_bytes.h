// Little-endian fields written into test files at fixed places, as the loaders read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline void put_le(std::vector<unsigned char>& b, std::size_t at, std::size_t width, std::uint32_t v) {
    for (std::size_t i = 0; i < width; ++i) b.at(at + i) = static_cast<unsigned char>(v >> (8 * i));
}
inline void put_le16(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) { put_le(b, at, 2, v); }
inline void put_le32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) { put_le(b, at, 4, v); }
