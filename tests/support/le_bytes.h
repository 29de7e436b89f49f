// Little-endian fields written into test files at fixed places, as the loaders read them,
// through the program's own writer of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/platform/util/bytes.h"

inline void put_le(std::vector<unsigned char>& b, std::size_t at, std::size_t width, std::uint32_t v) {
    if (!write_le(b, at, width, v)) throw std::out_of_range("a field past the test file's end");
}
inline void put_le16(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) { put_le(b, at, 2, v); }
inline void put_le32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) { put_le(b, at, 4, v); }
