// The Creative Voice File loader: the first data block's samples, taken as 8-bit mono.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string>

#include "engine/platform/util/bytes.h"
#include "engine/platform/util/file.h"
#include "engine/sound/sound_internal.h"

namespace {

constexpr long VOC_OFFSET_FIELD = 20;  // 16-bit offset of the first data block
constexpr DWORD VOC_CAPS =
    DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_LOCSOFTWARE | DSBCAPS_STATIC;
// The furthest the first block can reach (16-bit offset, 4-byte header, 24-bit length):
// bytes beyond are never used, so they are never read.
constexpr long VOC_MAX_USED = 0xFFFF + 4 + 0xFFFFFF;

}  // namespace

namespace {

// The first data block of a file, as the loader takes it.
struct VocBlock {
    std::unique_ptr<UCHAR[]> bytes;  // the file's bytes, as far as the first block reaches
    size_t block = 0;                // where the first block starts
    DWORD block_length = 0;          // its length field: time constant, pack byte, samples
    int rate = 0;
};

// Reads the file and finds its first block; false, with the reason, for a file the loader
// refuses. Every field read lies inside what was read.
bool read_first_block(const char* filename, VocBlock* out, std::string* why) {
    long length = 0;
    std::FILE* file = plat_open_regular(filename, LONG_MAX, &length, why);
    if (!file) return false;
    if (length < VOC_OFFSET_FIELD + 2) {
        std::fclose(file);
        if (why) *why = "too short to be a sound file";
        return false;
    }
    const size_t have = static_cast<size_t>(std::min(length, VOC_MAX_USED));
    out->bytes.reset(new (std::nothrow) UCHAR[have]);
    const size_t got = out->bytes ? std::fread(out->bytes.get(), 1, have, file) : 0;
    std::fclose(file);
    if (got != have) {
        if (why) *why = "cannot be read whole";
        return false;
    }
    const UCHAR* bytes = out->bytes.get();
    const std::span<const UCHAR> read(bytes, have);
    out->block = le16(read, VOC_OFFSET_FIELD);
    const size_t block = out->block;
    if (block + 6 > have) {
        if (why) *why = "its first sound block lies past the end of the file";
        return false;
    }
    out->block_length = le24(read, block + 1);
    if (out->block_length < 2 || block + 4 + out->block_length > have) {
        if (why) *why = "its first sound block is truncated or damaged";
        return false;
    }
    out->rate = 1000000 / (256 - bytes[block + 4]);
    return true;
}

}  // namespace

int Load_VOC(const char* filename) {
    const int index = find_empty_sound_slot();
    // Without a sound device the table stays empty: nothing could ever play.
    if (index < 0 || !lpds || !filename) return -1;
    VocBlock voc;
    if (!read_first_block(filename, &voc, nullptr)) return -1;
    return make_sound_buffer(index, voc.rate, static_cast<int>(voc.block_length), VOC_CAPS,
                             voc.bytes.get() + voc.block + 6, voc.block_length - 2);
}

bool Check_VOC(const char* filename, std::string* why) {
    VocBlock voc;
    if (!read_first_block(filename, &voc, why)) return false;
    const UCHAR* bytes = voc.bytes.get();
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    static constexpr char SIGNATURE[] = "Creative Voice File\x1A";
    if (std::memcmp(bytes, SIGNATURE, sizeof SIGNATURE - 1) != 0) return refuse("not a Creative Voice File");
    // The block's type and pack byte: sound data, unpacked 8-bit samples.
    if (bytes[voc.block] != 1 || bytes[voc.block + 5] != 0)
        return refuse("its first block is not 8-bit unpacked sound data");
    if (voc.block_length - 2 < DSBSIZE_MIN) return refuse("holds too few samples to play");
    if (voc.rate > static_cast<int>(DSBFREQUENCY_MAX)) return refuse("its sample rate is too high to play");
    return true;
}
