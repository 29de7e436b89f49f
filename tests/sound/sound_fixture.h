// The sound engine brought up on a device without SDL audio, mixed on demand, with small
// .voc and .wav files written into a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sound/sound.h"
#include "support/headless.h"
#include "support/le_bytes.h"

using Bytes = std::vector<UCHAR>;

constexpr int TEST_RATE = 44100;

// A Creative Voice File: 26-byte header, one sound-data block of the samples, terminator.
// A block offset above 26 is reached through filler bytes.
Bytes voc_file(const Bytes& samples, int time_constant = 165, int block_offset = 26);

// RIFF pieces: a chunk (with its pad byte when odd), a "fmt " chunk of 16 bytes, and a RIFF
// "WAVE" file around the given chunks.
Bytes chunk(const char* id, const Bytes& body);
Bytes fmt_chunk(int format_tag, int channels, int rate, int bits);
Bytes wave_file(const std::vector<Bytes>& chunks);
// The usual file: fmt (8-bit mono unless told otherwise) then data.
Bytes wav_file(const Bytes& samples, int rate = 11025, int channels = 1, int bits = 8, int format_tag = 1);

// n samples of one value, and a ramp 0, 1, 2, ... (mod 256).
Bytes constant_samples(size_t n, UCHAR value);
Bytes ramp_samples(size_t n);

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the bytes into the temporary directory and returns the file's path.
    std::string write_file(const std::string& name, const Bytes& bytes);
    int load_voc(const Bytes& samples, int time_constant = 165);
    // The next frames of mixed output, interleaved left, right.
    static std::vector<int16_t> mix(int frames);
    // The samples a slot's buffer holds.
    static Bytes buffer_bytes(int id);
    static DWORD buffer_frequency(int id);
    static DWORD play_position(int id);

    std::string dir_;
};

// The whole table, to compare before and after an operation that must leave it alone.
std::vector<pcm_sound_typ> table_snapshot();
bool same_table(const std::vector<pcm_sound_typ>& a, const std::vector<pcm_sound_typ>& b);
