// The Creative Voice File loader: the first data block's samples, taken as 8-bit mono.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "engine/platform/bytes.h"
#include "engine/sound/sound_internal.h"

namespace {

constexpr long VOC_OFFSET_FIELD = 20;  // 16-bit offset of the first data block
constexpr DWORD VOC_CAPS =
    DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCSOFTWARE | DSBCAPS_STATIC;
// The furthest the first block can reach (16-bit offset, 4-byte header, 24-bit length):
// bytes beyond are never used, so they are never read.
constexpr long VOC_MAX_USED = 0xFFFF + 4 + 0xFFFFFF;

}  // namespace

int Load_VOC(const char* filename) {
    const int index = find_empty_sound_slot();
    // Without a sound device the table stays empty: nothing could ever play.
    if (index < 0 || !lpds || !filename) return -1;

    std::FILE* file = std::fopen(filename, "rb");
    if (!file) return -1;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    std::rewind(file);
    if (length < VOC_OFFSET_FIELD + 2) {
        std::fclose(file);
        return -1;
    }
    const size_t have = static_cast<size_t>(std::min(length, VOC_MAX_USED));
    std::unique_ptr<UCHAR[]> bytes(new (std::nothrow) UCHAR[have]);
    const size_t got = bytes ? std::fread(bytes.get(), 1, have, file) : 0;
    std::fclose(file);
    if (got != have) return -1;

    // A damaged file is refused before the table is touched: every field read must lie
    // inside what was read.
    const std::span<const UCHAR> read(bytes.get(), have);
    const size_t block = le16(read, VOC_OFFSET_FIELD);
    if (block + 6 > have) return -1;
    const DWORD block_length = le24(read, block + 1);
    const int time_constant = bytes[block + 4];
    if (block_length < 2 || block + 4 + block_length > have) return -1;

    const int rate = 1000000 / (256 - time_constant);
    return make_sound_buffer(index, rate, static_cast<int>(block_length), VOC_CAPS, bytes.get() + block + 6,
                             block_length - 2);
}
