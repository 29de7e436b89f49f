// Little-endian fields of files: lowest byte first on every machine, and nothing read past
// the bytes given, however far the offset points.
#include "engine/platform/util/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

const std::vector<unsigned char> bytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};

TEST(Bytes, FieldsAreReadLowestByteFirst) {
    EXPECT_EQ(le16(bytes, 0), 0x3412u);
    EXPECT_EQ(le16(bytes, 4), 0xBC9Au);
    EXPECT_EQ(le24(bytes, 1), 0x785634u);
    EXPECT_EQ(le32(bytes, 2), 0xBC9A7856u);
    EXPECT_EQ(read_le(bytes, 5, 1), 0xBCu);
}

TEST(Bytes, AFieldReachingPastTheEndReadsZero) {
    struct Case {
        std::size_t at, width;
    };
    constexpr std::size_t far = std::numeric_limits<std::size_t>::max();
    const Case cases[] = {{5, 2}, {3, 4}, {4, 3}, {6, 1}, {7, 2}, {far, 2}, {far - 1, 4}, {2, far}};
    for (const Case& c : cases) EXPECT_EQ(read_le(bytes, c.at, c.width), 0u) << c.at << " + " << c.width;
    EXPECT_EQ(le32(std::vector<unsigned char>{}, 0), 0u);
}

}  // namespace
