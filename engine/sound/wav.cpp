// The RIFF WAVE loader: the "data" chunk's bytes, played as 8-bit mono whatever the format
// says. A small chunk reader stands in for the multimedia file services: it searches chunks
// the same way and refuses any chunk that claims to reach past its parent or the file.
#include <climits>
#include <cstdio>
#include <memory>
#include <new>

#include "engine/platform/util/bytes.h"
#include "engine/platform/util/file.h"
#include "engine/sound/sound_internal.h"

namespace {

using FOURCC = DWORD;

constexpr FOURCC make_fourcc(const char (&s)[5]) {
    return static_cast<FOURCC>(static_cast<UCHAR>(s[0])) | static_cast<FOURCC>(static_cast<UCHAR>(s[1])) << 8 |
           static_cast<FOURCC>(static_cast<UCHAR>(s[2])) << 16 | static_cast<FOURCC>(static_cast<UCHAR>(s[3])) << 24;
}

constexpr FOURCC FOURCC_RIFF = make_fourcc("RIFF");
constexpr FOURCC FOURCC_WAVE = make_fourcc("WAVE");
constexpr FOURCC FOURCC_FMT = make_fourcc("fmt ");
constexpr FOURCC FOURCC_DATA = make_fourcc("data");

// The wave-format record as stored in the file; read whole even from a 16-byte chunk.
constexpr size_t WAVE_FORMAT_BYTES = 18;

// One chunk: its id, size, form type (RIFF chunks only) and where its data starts.
struct _MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
};
using MMCKINFO = _MMCKINFO;

struct RiffFile {
    std::FILE* file;
    long length;
    long position;
};

// Reads exactly count bytes at offset, never past the end of the file.
bool read_at(RiffFile& f, long offset, void* dest, size_t count) {
    if (offset < 0 || offset > f.length || count > static_cast<size_t>(f.length - offset)) return false;
    if (std::fseek(f.file, offset, SEEK_SET) != 0) return false;
    if (std::fread(dest, 1, count, f.file) != count) return false;
    f.position = offset + static_cast<long>(count);
    return true;
}

// Searches from the current position up to end for the chunk with this id (and, when
// form_type is given, that form type), skipping others. On success the position is at the
// chunk's data, after the form type for a RIFF chunk.
bool descend(RiffFile& f, MMCKINFO* ck, long end, FOURCC id, FOURCC form_type) {
    long pos = f.position;
    while (end - pos >= 8) {
        UCHAR header[8];
        if (!read_at(f, pos, header, sizeof header)) return false;
        const DWORD size = le32(header, 4);
        const long data = pos + 8;
        if (static_cast<long>(size) > end - data) return false;  // damaged: past its parent
        if (le32(header, 0) == id) {
            UCHAR type[4] = {};
            const bool typed = form_type != 0;
            if (!typed || (size >= 4 && read_at(f, data, type, sizeof type) && le32(type, 0) == form_type)) {
                *ck = MMCKINFO{id, size, typed ? form_type : 0, static_cast<DWORD>(data), 0};
                f.position = typed ? data + 4 : data;
                return true;
            }
        }
        pos = data + static_cast<long>(size) + static_cast<long>(size & 1);  // chunks are word-aligned
    }
    return false;
}

void ascend(RiffFile& f, const MMCKINFO& ck) {
    f.position = static_cast<long>(ck.dwDataOffset) + static_cast<long>(ck.cksize) + static_cast<long>(ck.cksize & 1);
}

// The RIFF "WAVE" chunk, its "fmt " chunk (plain PCM only) and, after it, its "data"
// chunk, whose bytes are read into data. False for anything missing, refused or damaged.
bool read_wave(RiffFile& f, std::unique_ptr<UCHAR[]>* data, DWORD* bytes, DWORD* rate) {
    MMCKINFO parent{};
    MMCKINFO child{};
    if (!descend(f, &parent, f.length, FOURCC_RIFF, FOURCC_WAVE)) return false;
    const long riff_end = static_cast<long>(parent.dwDataOffset) + static_cast<long>(parent.cksize);
    if (!descend(f, &child, riff_end, FOURCC_FMT, 0)) return false;

    UCHAR format[WAVE_FORMAT_BYTES];
    if (!read_at(f, static_cast<long>(child.dwDataOffset), format, sizeof format)) return false;
    if (le16(format, 0) != WAVE_FORMAT_PCM) return false;
    *rate = le32(format, 4);
    ascend(f, child);

    if (!descend(f, &child, riff_end, FOURCC_DATA, 0)) return false;
    // More than any buffer can hold would only be refused later: do not allocate it.
    if (child.cksize > DSBSIZE_MAX) return false;
    data->reset(new (std::nothrow) UCHAR[child.cksize > 0 ? child.cksize : 1]);
    if (!*data) return false;
    *bytes = child.cksize;
    return read_at(f, static_cast<long>(child.dwDataOffset), data->get(), child.cksize);
}

}  // namespace

int Load_WAV(const char* filename, int control_flags) {
    const int index = find_empty_sound_slot();
    // Without a sound device the table stays empty: nothing could ever play.
    if (index < 0 || !lpds || !filename) return -1;

    RiffFile f{nullptr, 0, 0};
    std::FILE* file = plat_open_regular(filename, LONG_MAX, &f.length, nullptr);
    if (!file) return -1;
    f.file = file;
    std::unique_ptr<UCHAR[]> data;
    DWORD bytes = 0;
    DWORD rate = 0;
    const bool ok = f.length >= 0 && read_wave(f, &data, &bytes, &rate);
    std::fclose(file);
    if (!ok) return -1;

    const DWORD caps = static_cast<DWORD>(control_flags) | DSBCAPS_LOCSOFTWARE | DSBCAPS_STATIC;
    return make_sound_buffer(index, static_cast<int>(rate), static_cast<int>(bytes), caps, data.get(), bytes);
}
