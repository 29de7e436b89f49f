/*
 * Builds small sound files in memory and runs the sound engine on an offline device, so that tests
 * can load, play and inspect sounds without audio hardware. Byte builders produce .voc and .wav
 * images; write_file puts them in a directory made for the current test, and load_voc passes the
 * path to the engine. SetUp configures the device before DSound_Init, and TearDown undoes this.
 * The buffer readers index the global sound_fx table directly, so their id must be a valid slot.
 */
#include "sound/sound_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

// block_offset must be at least 26, because the fixed header fields are written through byte 25.
// Larger values leave zero filler before the first block.
Bytes voc_file(const Bytes& samples, int time_constant, int block_offset) {
    Bytes b(static_cast<size_t>(block_offset), 0);
    std::memcpy(b.data(), "Creative Voice File\x1a", 20);
    put_le16(b, 20, static_cast<unsigned>(block_offset));
    put_le16(b, 22, 0x010A);
    // The check word is the complement of the version plus 0x1234, kept to 16 bits: 0xFEF5 +
    // 0x1234 = 0x11129, stored as 0x1129. Another version number needs another check word.
    put_le16(b, 24, 0x1129);
    // The block length also counts the time constant and packing bytes: 100 samples give 102.
    const std::uint32_t length = static_cast<std::uint32_t>(samples.size() + 2);
    b.push_back(1);  // sound data
    append_le24(b, length);
    b.push_back(static_cast<UCHAR>(time_constant));
    b.push_back(0);  // unpacked 8-bit
    b.insert(b.end(), samples.begin(), samples.end());
    b.push_back(0);  // terminator block
    return b;
}

Bytes chunk(const char* id, const Bytes& body) {
    Bytes b(8, 0);
    std::memcpy(b.data(), id, 4);
    put_le32(b, 4, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    // The pad byte is left out of the size field: a 3-byte body records 3 but takes 12 bytes in
    // all.
    if (body.size() % 2) b.push_back(0);
    return b;
}

Bytes fmt_chunk(int format_tag, int channels, int rate, int bits) {
    Bytes f(16, 0);
    // Bytes per frame: 16-bit stereo gives 4, so 11025 Hz needs 44100 bytes a second.
    const int align = channels * bits / 8;
    put_le16(f, 0, static_cast<unsigned>(format_tag));
    put_le16(f, 2, static_cast<unsigned>(channels));
    put_le32(f, 4, static_cast<std::uint32_t>(rate));
    put_le32(f, 8, static_cast<std::uint32_t>(rate * align));
    put_le16(f, 12, static_cast<unsigned>(align));
    put_le16(f, 14, static_cast<unsigned>(bits));
    return chunk("fmt ", f);
}

Bytes wave_file(const std::vector<Bytes>& chunks) {
    Bytes body = {'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return chunk("RIFF", body);
}

Bytes wav_file(const Bytes& samples, int rate, int channels, int bits, int format_tag) {
    return wave_file({fmt_chunk(format_tag, channels, rate, bits), chunk("data", samples)});
}

Bytes constant_samples(size_t n, UCHAR value) { return Bytes(n, value); }

Bytes ramp_samples(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<UCHAR>(i);
    return b;
}

void SoundTest::SetUp() {
    test_headless();
    plat_test_sound_offline(TEST_RATE);
    plat_test_sound_refuse(0);
    plat_test_sound_headroom(false);
    plat_volume_set(PLAT_VOLUME_DEFAULT, false);
    ASSERT_EQ(DSound_Init(), 1);
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/zorblets_sound_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
}

void SoundTest::TearDown() {
    // Refusals are lifted first, because a failed assertion can end a test while one is still set.
    plat_test_sound_refuse(0);
    DSound_Shutdown();
    plat_test_sound_offline(0);
    plat_test_sound_headroom(true);
    plat_volume_set(PLAT_VOLUME_DEFAULT, false);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string SoundTest::write_file(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_ + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

int SoundTest::load_voc(const Bytes& samples, int time_constant) {
    // The running number gives each load its own file name within the process.
    static int serial = 0;
    return Load_VOC(write_file("s" + std::to_string(serial++) + ".voc", voc_file(samples, time_constant)).c_str());
}

std::vector<int16_t> SoundTest::mix(int frames) {
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    plat_audio_mix(out.data(), frames);
    return out;
}

Bytes SoundTest::buffer_bytes(int id) {
    LPDIRECTSOUNDBUFFER b = sound_fx[id].dsbuffer;
    DWORD size = 0;
    if (!plat_sound_buffer_get_caps(b, nullptr, &size)) return {};
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (!plat_sound_buffer_lock(b, 0, size, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER)) return {};
    // A lock may hand out the range in two parts, joined here in order.
    Bytes out(static_cast<UCHAR*>(p1), static_cast<UCHAR*>(p1) + n1);
    if (n2) out.insert(out.end(), static_cast<UCHAR*>(p2), static_cast<UCHAR*>(p2) + n2);
    plat_sound_buffer_unlock(b, p1, n1, p2, n2);
    return out;
}

DWORD SoundTest::buffer_frequency(int id) {
    DWORD f = 0;
    plat_sound_buffer_get_frequency(sound_fx[id].dsbuffer, &f);
    return f;
}

DWORD SoundTest::play_position(int id) {
    DWORD play = 0;
    plat_sound_buffer_get_position(sound_fx[id].dsbuffer, &play, nullptr);
    return play;
}

std::vector<pcm_sound_typ> table_snapshot() { return {std::begin(sound_fx), std::end(sound_fx)}; }

bool same_table(const std::vector<pcm_sound_typ>& a, const std::vector<pcm_sound_typ>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].dsbuffer != b[i].dsbuffer || a[i].state != b[i].state || a[i].rate != b[i].rate ||
            a[i].size != b[i].size || a[i].id != b[i].id)
            return false;
    }
    return true;
}
