// The .voc and .wav loaders: what they record, the buffer they make, and the damaged or
// hostile files they refuse without reading past the data or touching the table.
#include <sys/stat.h>

#include <functional>
#include <string>

#include "sound/sound_fixture.h"

namespace {

using SoundLoader = SoundTest;

// A file and what it is called in failure messages.
struct FileCase {
    const char* name;
    // Called inside the test's loop, so each case builds its bytes just before use. Lambdas that
    // capture by reference rely on the test's locals, which outlive the table of cases.
    std::function<Bytes()> make;
};

TEST_F(SoundLoader, VocBufferHoldsExactlyTheBlockSamples) {
    const Bytes samples = ramp_samples(300);
    const int id = load_voc(samples, 165);
    ASSERT_EQ(id, 0);
    EXPECT_EQ(sound_fx[id].state, SOUND_SLOT_IN_USE);
    // 302 is the 300 samples plus the time constant and codec bytes, which the block length counts
    // too.
    EXPECT_EQ(sound_fx[id].size, 302);    // the block length L
    EXPECT_EQ(sound_fx[id].rate, 10989);  // 1000000 / 91, rounded down
    EXPECT_EQ(sound_fx[id].id, 0);
    EXPECT_EQ(buffer_bytes(id), samples);  // L - 2 bytes
    // The buffer plays at 11025 although the file gives 10989; the file's rate is only recorded in
    // the slot.
    EXPECT_EQ(buffer_frequency(id), 11025u);
    DWORD caps = 0;
    plat_sound_buffer_get_caps(sound_fx[id].dsbuffer, &caps, nullptr);
    // 0xEA is 0x0A plus the volume, pan and frequency control bits 0x80, 0x40 and 0x20. A .voc
    // load takes no flags argument and gets all three.
    EXPECT_EQ(caps, 0xEAu);

    EXPECT_EQ(dsbd.dwSize, 20u);
    EXPECT_EQ(dsbd.dwFlags, 0xEAu);
    EXPECT_EQ(dsbd.dwBufferBytes, 300u);
    EXPECT_EQ(dsbd.dwReserved, 0u);
    // The description points at pcmwf itself, so the format checks that follow look at the very
    // structure the buffer was described with.
    EXPECT_EQ(dsbd.lpwfxFormat, &pcmwf);
    EXPECT_EQ(pcmwf.wFormatTag, 1);
    EXPECT_EQ(pcmwf.nChannels, 1);
    EXPECT_EQ(pcmwf.nSamplesPerSec, 11025u);
    EXPECT_EQ(pcmwf.nAvgBytesPerSec, 11025u);
    EXPECT_EQ(pcmwf.nBlockAlign, 1);
    EXPECT_EQ(pcmwf.wBitsPerSample, 8);
    EXPECT_EQ(pcmwf.cbSize, 0);
}

TEST_F(SoundLoader, VocFirstBlockIsFoundThroughTheHeaderOffset) {
    // 26 puts the block straight after the header, 27 makes the offset odd, and 0xFFF0 would turn
    // negative if the field were read as a signed 16-bit number.
    for (int offset : {26, 27, 100, 0x1000, 0xFFF0}) {
        // Starting again empties the table, which is why each pass can expect slot 0.
        ASSERT_EQ(DSound_Init(), 1);
        const Bytes samples = ramp_samples(50);
        Bytes file = voc_file(samples, 165, offset);
        // Anything after the first block is ignored, even another sound block.
        const Bytes more = voc_file(constant_samples(20, 7));
        // The second file loses its 26 header bytes and its closing byte, and its block goes in
        // before the first file's closing byte. The result is one file with two sound blocks in a
        // row.
        file.insert(file.end() - 1, more.begin() + 26, more.end() - 1);
        const int id = Load_VOC(write_file("offset.voc", file).c_str());
        ASSERT_EQ(id, 0) << offset;
        EXPECT_EQ(buffer_bytes(id), samples) << offset;
        // 50 samples plus 2. Had the second block been joined on, its 20 samples would show here
        // and in the buffer.
        EXPECT_EQ(sound_fx[id].size, 52) << offset;
    }
}

TEST_F(SoundLoader, VocRateComesFromTheTimeConstant) {
    struct Row {
        int time_constant;
        int rate;
    };
    // The rate is 1000000 / (256 - time constant), rounded down: 211 gives 1000000 / 45 = 22222
    // and 0 gives 1000000 / 256 = 3906. At 255 the divisor is 1, its smallest value, so a one-byte
    // constant cannot cause a division by zero.
    for (const Row& r : {Row{165, 10989}, Row{211, 22222}, Row{0, 3906}, Row{131, 8000}, Row{255, 1000000}}) {
        const int id = load_voc(constant_samples(10, 128), r.time_constant);
        // The table is not reset between rows, so each load lands in a further slot and only a
        // failure is ruled out.
        ASSERT_GE(id, 0);
        EXPECT_EQ(sound_fx[id].rate, r.rate) << r.time_constant;
        EXPECT_EQ(buffer_frequency(id), 11025u);
    }
}

TEST_F(SoundLoader, LoadersTakeTheLowestEmptySlot) {
    const std::string wav = write_file("a.wav", wav_file(constant_samples(20, 128)));
    // The .voc loader, the .wav loader and the copier take turns here to show that they draw on
    // one table: each gets the next number whichever of them filled the slot before.
    EXPECT_EQ(load_voc(constant_samples(20, 128)), 0);
    EXPECT_EQ(Load_WAV(wav.c_str(), 0), 1);
    EXPECT_EQ(Replicate_Sound(0), 2);
    EXPECT_EQ(Load_WAV(wav.c_str(), 0), 3);
}

TEST_F(SoundLoader, MissingOrUnreadableFileTakesNoSlot) {
    const auto before = table_snapshot();
    const std::string missing = dir_ + "/nothing.voc";
    EXPECT_EQ(Load_VOC(missing.c_str()), -1);
    EXPECT_EQ(Load_WAV(missing.c_str(), 0), -1);
    // Some systems let a directory be opened for reading and fail only at the read, so this can
    // reach a later failure than a missing name does.
    EXPECT_EQ(Load_VOC(dir_.c_str()), -1);  // a directory
    EXPECT_EQ(Load_WAV(dir_.c_str(), 0), -1);
    EXPECT_EQ(Load_VOC(nullptr), -1);
    EXPECT_EQ(Load_WAV(nullptr, 0), -1);
    EXPECT_TRUE(same_table(before, table_snapshot()));
}

// Every one of these is refused with -1 before the table is touched.
TEST_F(SoundLoader, DamagedVocFilesAreRefused) {
    const Bytes good = voc_file(ramp_samples(40));  // block at 26, L = 42, 73 bytes in all
    auto cut = [good](size_t n) { return Bytes(good.begin(), good.begin() + static_cast<long>(n)); };
    auto with_offset = [good](unsigned offset) {
        Bytes b = good;
        // The 16-bit field at 20 says where the first block starts.
        put_le16(b, 20, offset);
        return b;
    };
    auto with_length = [good](std::uint32_t length) {
        Bytes b = good;
        // The block's type is at 26 and its three-byte length at 27. The time constant and codec
        // follow at 30 and 31, the samples at 32 to 71, and the closing byte at 72.
        put_le(b, 27, 3, length);
        return b;
    };
    // The limits are tight. A length of 44 counted from 30 ends at 74 in a 73-byte file, and a cut
    // at 71 loses just the last sample. Lengths 0 and 1 cannot cover the time constant and codec,
    // so taking 2 off them would give a negative sample count.
    const FileCase cases[] = {
        {"empty file", [] { return Bytes{}; }},
        {"signature only", [cut] { return cut(20); }},
        {"offset field cut in half", [cut] { return cut(21); }},
        {"header only", [cut] { return cut(26); }},
        {"block header cut", [cut] { return cut(31); }},
        {"samples cut short", [cut] { return cut(71); }},
        {"block offset beyond the end", [with_offset] { return with_offset(0x1000); }},
        {"block offset at the end", [with_offset] { return with_offset(73); }},
        {"block offset 0xFFFF", [with_offset] { return with_offset(0xFFFF); }},
        {"block header past the end", [with_offset] { return with_offset(70); }},
        {"length one past the end", [with_length] { return with_length(44); }},
        {"length 0xFFFFFF", [with_length] { return with_length(0xFFFFFF); }},
        {"length 0", [with_length] { return with_length(0); }},
        {"length 1", [with_length] { return with_length(1); }},
    };
    // One snapshot serves the whole loop, since a refused file must leave the table as it was. If
    // a case does change it, the cases after it fail as well, so look at the first failure.
    const auto before = table_snapshot();
    for (const FileCase& c : cases) {
        EXPECT_EQ(Load_VOC(write_file("bad.voc", c.make()).c_str()), -1) << c.name;
        EXPECT_TRUE(same_table(before, table_snapshot())) << c.name;
    }
}

TEST_F(SoundLoader, WavDataIsTakenAsItIs) {
    struct Row {
        int rate;
        int channels;
        int bits;
    };
    // A 16-bit or stereo file is accepted; its bytes are played as 8-bit mono at 11025.
    for (const Row& r : {Row{11025, 1, 8}, Row{44100, 2, 16}, Row{22050, 1, 16}, Row{8000, 2, 8}}) {
        ASSERT_EQ(DSound_Init(), 1);
        // 301 is no multiple of the 2-byte or 4-byte frames in some rows, so rounding the data to
        // whole frames would show up in the size.
        const Bytes data = ramp_samples(301);
        const int id = Load_WAV(write_file("ok.wav", wav_file(data, r.rate, r.channels, r.bits)).c_str(), 0);
        ASSERT_EQ(id, 0) << r.rate;
        EXPECT_EQ(sound_fx[id].state, SOUND_SLOT_IN_USE);
        EXPECT_EQ(sound_fx[id].rate, r.rate);
        // The size is the plain count of data bytes, without the 2 extra that a .voc slot records.
        EXPECT_EQ(sound_fx[id].size, 301);
        EXPECT_EQ(buffer_bytes(id), data);
        EXPECT_EQ(buffer_frequency(id), 11025u);
        EXPECT_EQ(dsbd.dwBufferBytes, 301u);
        EXPECT_EQ(pcmwf.nSamplesPerSec, 11025u);
        EXPECT_EQ(pcmwf.wBitsPerSample, 8);
    }
}

TEST_F(SoundLoader, WavChunksAreFoundAmongOthers) {
    const Bytes data = ramp_samples(64);
    Bytes fmt18 = fmt_chunk(1, 1, 11025, 8);
    // Index 4 is the low byte of the chunk's size field, after the four-letter name. It has to
    // grow with the bytes appended: 16 + 2 = 18 here, and 16 + 24 = 40 for the longer one.
    fmt18[4] = 18;  // with its cbSize
    fmt18.insert(fmt18.end(), {0, 0});
    Bytes fmt40 = fmt_chunk(1, 1, 11025, 8);
    fmt40[4] = 40;
    fmt40.insert(fmt40.end(), 24, 0x55);
    const FileCase cases[] = {
        {"chunk before fmt",
         [&] {
             return wave_file({chunk("LIST", Bytes(10, 1)), fmt_chunk(1, 1, 11025, 8), chunk("data", data)});
         }},
        {"odd chunk before fmt",
         [&] {
             // RIFF chunks begin at even offsets, so a 5-byte body is followed by a pad byte that
             // its size leaves out. A loader stepping by the size alone would look for fmt one
             // byte too early.
             return wave_file({chunk("junk", Bytes(5, 1)), fmt_chunk(1, 1, 11025, 8), chunk("data", data)});
         }},
        {"chunk between fmt and data",
         [&] {
             return wave_file({fmt_chunk(1, 1, 11025, 8), chunk("fact", Bytes(4, 0)), chunk("data", data)});
         }},
        {"18-byte fmt",
         [&] {
             return wave_file({fmt18, chunk("data", data)});
         }},
        {"40-byte fmt",
         [&] {
             return wave_file({fmt40, chunk("data", data)});
         }},
        {"chunk after data",
         [&] {
             return wave_file({fmt_chunk(1, 1, 11025, 8), chunk("data", data), chunk("LIST", Bytes(3, 9))});
         }},
        {"RIFF after another chunk",
         [&] {
             // The RIFF chunk then starts at 14, after an 8-byte chunk header and 6 bytes of body,
             // so the loader has to search for it instead of expecting it at 0.
             Bytes b = chunk("JUNK", Bytes(6, 0));
             const Bytes w = wav_file(data);
             b.insert(b.end(), w.begin(), w.end());
             return b;
         }},
    };
    for (const FileCase& c : cases) {
        ASSERT_EQ(DSound_Init(), 1);
        const int id = Load_WAV(write_file("chunks.wav", c.make()).c_str(), 0);
        ASSERT_EQ(id, 0) << c.name;
        EXPECT_EQ(buffer_bytes(id), data) << c.name;
    }
}

TEST_F(SoundLoader, WavBufferCanChangeOnlyWhatTheCallerAskedFor) {
    struct Row {
        int control_flags;
        DWORD buffer_flags;
        int volume, pan, freq;  // what the setters return
    };
    // The buffer's flags are 0x0A with the caller's bits added, for example 0x80 + 0x0A = 0x8A.
    // Each setter returns 1 only where its own bit was asked for.
    const Row rows[] = {
        {0, 0x0A, 0, 0, 0},
        {DSBCAPS_CTRLVOLUME, 0x8A, 1, 0, 0},
        {DSBCAPS_CTRLPAN, 0x4A, 0, 1, 0},
        {DSBCAPS_CTRLFREQUENCY, 0x2A, 0, 0, 1},
        {0xE0, 0xEA, 1, 1, 1},
    };
    const std::string path = write_file("flags.wav", wav_file(constant_samples(100, 140)));
    for (const Row& r : rows) {
        ASSERT_EQ(DSound_Init(), 1);
        const int id = Load_WAV(path.c_str(), r.control_flags);
        ASSERT_EQ(id, 0);
        EXPECT_EQ(dsbd.dwFlags, r.buffer_flags) << r.control_flags;
        EXPECT_EQ(Set_Sound_Volume(id, 50), r.volume) << r.control_flags;
        EXPECT_EQ(Set_Sound_Pan(id, 500), r.pan) << r.control_flags;
        EXPECT_EQ(Set_Sound_Freq(id, 22050), r.freq) << r.control_flags;
        // Playing needs none of the control bits, so it must work in the first row too.
        EXPECT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
    }
}

TEST_F(SoundLoader, DamagedOrRefusedWavFilesAreRefused) {
    const Bytes data = ramp_samples(40);
    // The RIFF size is at 4, the form type at 8, the fmt size at 16, the format itself at 20, the
    // data size at 40 and the samples from 44. The patches below use these offsets and must move
    // if the layout does.
    const Bytes good = wav_file(data);  // RIFF(12) fmt(24) data(8 + 40): 84 bytes
    auto cut = [good](size_t n) { return Bytes(good.begin(), good.begin() + static_cast<long>(n)); };
    auto patched32 = [good](size_t at, std::uint32_t v) {
        Bytes b = good;
        put_le32(b, at, v);
        return b;
    };
    auto patched_text = [good](size_t at, const char* id) {
        Bytes b = good;
        // Chunk names are four characters with no terminator, so exactly four are copied.
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<UCHAR>(id[i]);
        return b;
    };
    // The size cases miss by one where they can: a RIFF size of 77 ends at 8 + 77 = 85 and a data
    // size of 41 at 44 + 41 = 85, in an 84-byte file. With fmt as the last chunk the file ends at
    // 36, two bytes short of the 18 wanted from 20.
    const FileCase cases[] = {
        {"empty file", [] { return Bytes{}; }},
        {"RIFF header only", [cut] { return cut(8); }},
        {"RIFF header and form type only", [cut] { return cut(12); }},
        {"cut inside fmt", [cut] { return cut(30); }},
        {"file ends within the 18 format bytes", [] { return wave_file({fmt_chunk(1, 1, 11025, 8)}); }},
        {"cut inside data", [cut] { return cut(70); }},
        {"not RIFF", [patched_text] { return patched_text(0, "RIFX"); }},
        {"RIFF of another form", [patched_text] { return patched_text(8, "AVI "); }},
        {"RIFF size past the end", [patched32] { return patched32(4, 77); }},
        {"RIFF size 0xFFFFFFFF", [patched32] { return patched32(4, 0xFFFFFFFF); }},
        {"RIFF size below its form type", [patched32] { return patched32(4, 2); }},
        {"no fmt chunk", [&] { return wave_file({chunk("data", data)}); }},
        {"no data chunk",
         [] {
             return wave_file({fmt_chunk(1, 1, 11025, 8), chunk("LIST", Bytes(8, 0))});
         }},
        {"data before fmt",
         [&] {
             return wave_file({chunk("data", data), fmt_chunk(1, 1, 11025, 8)});
         }},
        {"data size past the end", [patched32] { return patched32(40, 41); }},
        {"data size 0xFFFFFFFF", [patched32] { return patched32(40, 0xFFFFFFFF); }},
        {"fmt size past the end", [patched32] { return patched32(16, 1000); }},
        {"chunk size 0xFFFFFFFF before fmt",
         [&] {
             Bytes b = wave_file({chunk("LIST", Bytes(4, 0)), fmt_chunk(1, 1, 11025, 8), chunk("data", data)});
             // LIST is the first chunk here, so 16 holds its size. Added to a 32-bit position this
             // value wraps, 20 + 0xFFFFFFFF giving 19, and a search trusting the sum would step
             // backwards.
             put_le32(b, 16, 0xFFFFFFFF);
             return b;
         }},
        {"data chunk past the end of its RIFF chunk",
         [good] {
             Bytes b = good;
             // The data now ends at 44 + 44 = 88. That is inside the 92-byte file but beyond the
             // RIFF chunk's end at 84, so checking against the file's length alone would let it
             // through.
             put_le32(b, 40, 44);
             b.insert(b.end(), 8, 0);  // bytes outside the RIFF chunk
             return b;
         }},
        {"compressed format", [&] { return wav_file(data, 11025, 1, 8, 2); }},
        {"extensible format", [&] { return wav_file(data, 11025, 1, 8, 0xFFFE); }},
        {"format tag 0", [&] { return wav_file(data, 11025, 1, 8, 0); }},
    };
    const auto before = table_snapshot();
    for (const FileCase& c : cases) {
        EXPECT_EQ(Load_WAV(write_file("bad.wav", c.make()).c_str(), 0xE0), -1) << c.name;
        EXPECT_TRUE(same_table(before, table_snapshot())) << c.name;
    }
}

// Failures once the slot is marked keep it taken until the next DSound_Init.
TEST_F(SoundLoader, BufferFailuresKeepTheSlotTaken) {
    struct Row {
        const char* name;
        unsigned refuse;
        Bytes samples;
        // Lock and unlock are refused only after the buffer was created, so the slot keeps it; in
        // the other rows none was made.
        bool has_buffer;
    };
    const Row rows[] = {
        {"no samples", 0, {}, false},
        {"three samples", 0, constant_samples(3, 140), false},
        {"buffer refused", PLAT_SOUND_CREATE, constant_samples(100, 140), false},
        {"lock refused", PLAT_SOUND_LOCK, constant_samples(100, 140), true},
        {"unlock refused", PLAT_SOUND_UNLOCK, constant_samples(100, 140), true},
    };
    for (const Row& r : rows) {
        for (bool wav : {false, true}) {
            ASSERT_EQ(DSound_Init(), 1);
            // Set after DSound_Init and cleared right after the load, so the refusal hits only the
            // load under test and the closing load_voc can succeed.
            plat_test_sound_refuse(r.refuse);
            // Time constant 131 means 1000000 / 125 = 8000, the rate given to the .wav, so one
            // expected rate serves both loaders.
            const std::string path =
                wav ? write_file("f.wav", wav_file(r.samples, 8000)) : write_file("f.voc", voc_file(r.samples, 131));
            const int id = wav ? Load_WAV(path.c_str(), 0xE0) : Load_VOC(path.c_str());
            plat_test_sound_refuse(0);
            EXPECT_EQ(id, -1) << r.name << (wav ? " wav" : " voc");
            EXPECT_EQ(sound_fx[0].state, SOUND_SLOT_IN_USE) << r.name;
            EXPECT_EQ(sound_fx[0].rate, 8000) << r.name;
            EXPECT_EQ(sound_fx[0].dsbuffer != nullptr, r.has_buffer) << r.name;
            // Slot 0 is still taken, so the next good load gets slot 1.
            EXPECT_EQ(load_voc(constant_samples(10, 128)), 1) << r.name;
        }
    }
}

TEST_F(SoundLoader, TheGamesSoundsLoad) {
    const char* names[] = {"base_hit.voc",      "extra_life.voc",  "base_fire.voc", "spider_start.voc",
                           "spider_launch.voc", "spider_fire.voc", "spider_hit.voc"};
    struct stat st {};
    // Only the first file decides whether to skip. Once it is there, a missing one among the
    // others is a failure.
    if (stat(test_data_file(names[0]), &st) != 0) GTEST_SKIP() << "no generated sounds in the data directory";
    for (const char* name : names) {
        const int id = Load_VOC(test_data_file(name));
        ASSERT_GE(id, 0) << name;
        // A .voc size includes 2 bytes that are not samples, so more than 2 means there is
        // something to play.
        EXPECT_GT(sound_fx[id].size, 2) << name;
        EXPECT_GT(sound_fx[id].rate, 0) << name;
        EXPECT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
    }
    // The sounds are still playing together when this mixes them. The output is not examined; the
    // step only has to run through on real data.
    mix(4410);
}

}  // namespace
