// Little-endian fields of the files the game reads, the same on every machine. A field that
// would reach past the bytes given reads as 0: a short or damaged file never makes a read
// go past its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The width bytes at offset at, lowest first; 0 when they do not all lie inside bytes.
inline std::uint32_t read_le(std::span<const unsigned char> bytes, std::size_t at, std::size_t width) {
    if (at > bytes.size() || width > bytes.size() - at) return 0;
    std::uint32_t v = 0;
    for (std::size_t i = width; i-- > 0;) v = v << 8 | bytes[at + i];
    return v;
}

inline std::uint16_t le16(std::span<const unsigned char> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(read_le(bytes, at, 2));
}
inline std::uint32_t le24(std::span<const unsigned char> bytes, std::size_t at) { return read_le(bytes, at, 3); }
inline std::uint32_t le32(std::span<const unsigned char> bytes, std::size_t at) { return read_le(bytes, at, 4); }
