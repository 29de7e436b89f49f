// Little-endian fields of files: lowest byte first on every machine, written as they are read,
// and nothing read or written past the bytes given, however far the offset points.
#include "engine/platform/util/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Six bytes with distinct values, shared by the tests that read fields. The refused-write test
// copies them and compares against the original, so changing their number or order changes the
// expected values and the offsets that count as past the end.
const std::vector<unsigned char> bytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};

TEST(Bytes, FieldsAreReadLowestByteFirst) {
    EXPECT_EQ(le16(bytes, 0), 0x3412u);
    EXPECT_EQ(le16(bytes, 4), 0xBC9Au);
    // Bytes 1 to 3 are 0x34, 0x56, 0x78, and the last one read becomes the highest: 0x785634.
    EXPECT_EQ(le24(bytes, 1), 0x785634u);
    EXPECT_EQ(le32(bytes, 2), 0xBC9A7856u);
    EXPECT_EQ(read_le(bytes, 5, 1), 0xBCu);
}

TEST(Bytes, AFieldReachingPastTheEndReadsZero) {
    struct Case {
        std::size_t at, width;
    };
    constexpr std::size_t far = std::numeric_limits<std::size_t>::max();
    // The last three overflow when offset and width are added: far + 2 wraps to 1, which a plain
    // sum compared with the size of 6 would accept.
    const Case cases[] = {{5, 2}, {3, 4}, {4, 3}, {6, 1}, {7, 2}, {far, 2}, {far - 1, 4}, {2, far}};
    for (const Case& c : cases) EXPECT_EQ(read_le(bytes, c.at, c.width), 0u) << c.at << " + " << c.width;
    EXPECT_EQ(le32(std::vector<unsigned char>{}, 0), 0u);
}

TEST(Bytes, WrittenFieldsReadBackLowestByteFirst) {
    std::vector<unsigned char> out;
    append_le16(out, 0xA1B2);
    append_le24(out, 0xC3D4E5);
    append_le32(out, 0xF6071829);
    EXPECT_EQ(out, (std::vector<unsigned char>{0xB2, 0xA1, 0xE5, 0xD4, 0xC3, 0x29, 0x18, 0x07, 0xF6}));
    // Eight bytes from offset 1 exactly fill the nine-byte vector, so this is the largest write
    // that fits there.
    EXPECT_TRUE(write_le(out, 1, 8, 0x8877665544332211ull));
    EXPECT_EQ(le64(out, 1), 0x8877665544332211ull);
    EXPECT_EQ(out.front(), 0xB2);
}

TEST(Bytes, AFieldReachingPastTheEndIsNotWritten) {
    constexpr std::size_t far = std::numeric_limits<std::size_t>::max();
    struct Case {
        std::size_t at, width;
    };
    const Case cases[] = {{5, 2}, {3, 4}, {6, 1}, {far, 2}, {far - 1, 4}};
    for (const Case& c : cases) {
        std::vector<unsigned char> b = bytes;
        EXPECT_FALSE(write_le(b, c.at, c.width, 0x5A5A5A5Au)) << c.at << " + " << c.width;
        // The whole vector is compared because a refused write must not leave the part that would
        // have fitted.
        EXPECT_EQ(b, bytes);
    }
    EXPECT_EQ(le64(bytes, 0), 0u);  // six bytes hold no 64-bit field
}

}  // namespace
