// Little-endian fields of the files the program reads and writes, the same on every machine:
// the one reader and writer of them (standard library only, so the generator shares it). A
// field that would reach past the bytes given reads as 0 and is not written: a short or
// damaged file never makes a read or a write go past its buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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
inline std::uint64_t le64(std::span<const unsigned char> bytes, std::size_t at) {
    if (at > bytes.size() || 8 > bytes.size() - at) return 0;
    return std::uint64_t{read_le(bytes, at + 4, 4)} << 32 | read_le(bytes, at, 4);
}

// Writes v's width lowest bytes at offset at, lowest first; false (nothing written) when they
// do not all lie inside bytes.
inline bool write_le(std::span<unsigned char> bytes, std::size_t at, std::size_t width, std::uint64_t v) {
    if (at > bytes.size() || width > bytes.size() - at) return false;
    for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    return true;
}

// Appends v's width lowest bytes, lowest first.
inline void append_le(std::vector<unsigned char>& out, std::size_t width, std::uint64_t v) {
    for (std::size_t i = 0; i < width; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
inline void append_le16(std::vector<unsigned char>& out, std::uint32_t v) { append_le(out, 2, v); }
inline void append_le24(std::vector<unsigned char>& out, std::uint32_t v) { append_le(out, 3, v); }
inline void append_le32(std::vector<unsigned char>& out, std::uint32_t v) { append_le(out, 4, v); }
