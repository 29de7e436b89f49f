// The mixer heard through plat_audio_mix: lengths, restarts, overlapping copies, channel
// gains from volume and pan, resampling and saturation (as a plain sum, without the master
// stage's headroom), then the master stage itself. Samples are unsigned 8-bit:
// 128 + k sounds as k * 256 in the 16-bit output at full volume.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "sound/sound_fixture.h"

namespace {

using SoundMixer = SoundTest;

int16_t left(const std::vector<int16_t>& out, int frame) { return out[2 * static_cast<size_t>(frame)]; }
int16_t right(const std::vector<int16_t>& out, int frame) { return out[2 * static_cast<size_t>(frame) + 1]; }

TEST_F(SoundMixer, OneShotPlaysForItsLengthThenStopsBySelf) {
    // 100 samples at 11025 per second last exactly 400 frames at 44100.
    const int id = load_voc(constant_samples(100, 138));
    ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
    const auto out = mix(399);
    EXPECT_EQ(Status_Sound(id), 1);
    EXPECT_EQ(left(out, 0), 2560);
    EXPECT_EQ(left(out, 398), 2560);
    mix(1);
    EXPECT_EQ(Status_Sound(id), 0);
    for (int16_t s : mix(100)) EXPECT_EQ(s, 0);
}

TEST_F(SoundMixer, LengthFollowsTheDeviceRate) {
    DSound_Shutdown();
    plat_test_sound_offline(48000);
    ASSERT_EQ(DSound_Init(), 1);
    EXPECT_EQ(plat_sound_rate(lpds), 48000);
    const int id = load_voc(constant_samples(100, 138));
    Play_Sound(id, 0, 0, 0, 0);
    const double frames = 100.0 * 48000 / 11025;  // 435.4
    mix(static_cast<int>(frames) - 1);
    EXPECT_EQ(Status_Sound(id), 1);
    mix(3);
    EXPECT_EQ(Status_Sound(id), 0);
}

TEST_F(SoundMixer, FrequencyChangesTheLengthOfTheOutput) {
    const int id = load_voc(constant_samples(100, 138));
    struct Row {
        int freq;
        double frames;
    };
    for (const Row& r : {Row{22050, 200}, Row{44100, 100}, Row{5512, 800.1}, Row{100000, 44.1}, Row{0, 400}}) {
        ASSERT_EQ(Set_Sound_Freq(id, r.freq), 1);
        Play_Sound(id, 0, 0, 0, 0);
        mix(static_cast<int>(std::floor(r.frames)) - 1);
        EXPECT_EQ(Status_Sound(id), 1) << r.freq;
        mix(2);
        EXPECT_EQ(Status_Sound(id), 0) << r.freq;
    }
}

TEST_F(SoundMixer, FileRateIsRecordedButPlaybackUsesTheBufferRate) {
    // Time constant 211 says 22222 samples per second; the buffer plays at 11025.
    const int id = load_voc(constant_samples(100, 138), 211);
    EXPECT_EQ(sound_fx[id].rate, 22222);
    EXPECT_EQ(buffer_frequency(id), 11025u);
    Play_Sound(id, 0, 0, 0, 0);
    mix(399);
    EXPECT_EQ(Status_Sound(id), 1);
    mix(1);
    EXPECT_EQ(Status_Sound(id), 0);
}

TEST_F(SoundMixer, PlayOnAPlayingSlotRestartsItFromTheStart) {
    const int id = load_voc(ramp_samples(256));
    Play_Sound(id, 0, 0, 0, 0);
    const auto first = mix(16);
    mix(200);
    EXPECT_EQ(play_position(id), 54u);
    ASSERT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
    EXPECT_EQ(play_position(id), 0u);
    EXPECT_EQ(Status_Sound(id), 1);
    EXPECT_EQ(mix(16), first);
    EXPECT_EQ(left(first, 0), -32768);  // sample 0 is the most negative value
}

TEST_F(SoundMixer, CopiesPlayIndependentlyOverSharedSamples) {
    const int master = load_voc(constant_samples(400, 138));
    const int copy = Replicate_Sound(master);
    Play_Sound(master, 0, 0, 0, 0);
    EXPECT_EQ(left(mix(400), 0), 2560);
    Play_Sound(copy, 0, 0, 0, 0);
    EXPECT_EQ(play_position(master), 100u);
    EXPECT_EQ(play_position(copy), 0u);
    const auto both = mix(4);
    EXPECT_EQ(left(both, 0), 5120);
    EXPECT_EQ(right(both, 3), 5120);
    Stop_Sound(master);
    EXPECT_EQ(Status_Sound(master), 0);
    EXPECT_EQ(Status_Sound(copy), 1);
    EXPECT_EQ(left(mix(1), 0), 2560);
    // Each plays to its own end.
    Play_Sound(master, 0, 0, 0, 0);
    mix(1600 - 5 - 1);  // the copy has played 5 of its 1600 frames
    EXPECT_EQ(Status_Sound(copy), 1);
    mix(2);
    EXPECT_EQ(Status_Sound(copy), 0);
    EXPECT_EQ(Status_Sound(master), 1);
}

TEST_F(SoundMixer, LoopingPlayWrapsRoundToTheFirstSample) {
    const int id = load_voc(ramp_samples(100));
    ASSERT_EQ(Play_Sound(id, DSBPLAY_LOOPING, 0, 0, 0), 1);
    const auto out = mix(1000);
    EXPECT_EQ(Status_Sound(id), static_cast<int>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    EXPECT_EQ(left(out, 400), left(out, 0));
    EXPECT_EQ(left(out, 804), left(out, 4));
}

// Attenuations in hundredths of a decibel: volume on both channels, and a pan that takes its
// amount off the right channel when negative, off the left when positive.
TEST_F(SoundMixer, VolumeAndPanSetTheChannelGains) {
    struct Row {
        int vol;  // Set_Sound_Volume's 0..100
        int pan;
        int left_db;
        int right_db;
    };
    const Row rows[] = {
        {100, 0, 0, 0},          {80, 0, -600, -600},      {100, -600, 0, -600},      {100, 600, -600, 0},
        {0, 0, -3000, -3000},    {80, 600, -1200, -600},   {50, -2000, -1500, -3500}, {100, -10000, 0, -10000},
        {100, 10000, -10000, 0}, {67, 9010, -10000, -990},
    };
    const int id = load_voc(constant_samples(400, 228));  // +100: 25600 at full volume
    for (const Row& r : rows) {
        ASSERT_EQ(Set_Sound_Volume(id, r.vol), 1);
        ASSERT_EQ(Set_Sound_Pan(id, r.pan), 1);
        Play_Sound(id, 0, 0, 0, 0);
        const auto out = mix(8);
        auto expected = [](int db) { return db <= -10000 ? 0.0 : 25600.0 * std::pow(10.0, db / 2000.0); };
        EXPECT_NEAR(left(out, 5), expected(r.left_db), 2.0) << r.vol << " " << r.pan;
        EXPECT_NEAR(right(out, 5), expected(r.right_db), 2.0) << r.vol << " " << r.pan;
    }
}

TEST_F(SoundMixer, CopiesKeepTheirOwnPan) {
    const int master = load_voc(constant_samples(400, 228));
    const int copy = Replicate_Sound(master);
    Set_Sound_Pan(master, -10000);
    Set_Sound_Pan(copy, 10000);
    Play_Sound(master, 0, 0, 0, 0);
    Play_Sound(copy, 0, 0, 0, 0);
    const auto out = mix(4);
    EXPECT_EQ(left(out, 2), 25600);
    EXPECT_EQ(right(out, 2), 25600);
    Stop_Sound(copy);
    const auto alone = mix(4);
    EXPECT_EQ(left(alone, 2), 25600);
    EXPECT_EQ(right(alone, 2), 0);
}

TEST_F(SoundMixer, ResamplingInterpolatesBetweenSamples) {
    Bytes samples = constant_samples(50, 128);
    samples[1] = 228;
    const int id = load_voc(samples);
    Play_Sound(id, 0, 0, 0, 0);
    const auto out = mix(10);
    const int expected[] = {0, 6400, 12800, 19200, 25600, 19200, 12800, 6400, 0, 0};
    for (int f = 0; f < 10; ++f) {
        EXPECT_EQ(left(out, f), expected[f]) << f;
        EXPECT_EQ(right(out, f), expected[f]) << f;
    }
}

TEST_F(SoundMixer, LoudOverlapsAreHeldAtFullScaleInsteadOfWrapping) {
    struct Row {
        UCHAR sample;
        int16_t expected;
    };
    for (const Row& r : {Row{255, 32767}, Row{0, -32768}, Row{192, 32767}}) {
        DSound_Shutdown();
        ASSERT_EQ(DSound_Init(), 1);
        const int master = load_voc(constant_samples(400, r.sample));
        for (int i = 0; i < 3; ++i) Replicate_Sound(master);
        for (int id = 0; id < 4; ++id) Play_Sound(id, 0, 0, 0, 0);
        for (int16_t s : mix(64)) ASSERT_EQ(s, r.expected) << int{r.sample};
    }
}

// One scripted take: copies of a sound at their own rates, volumes and pans, restarted,
// retuned and moved while they play, mixed in buffers of odd sizes.
class RenderedMixer : public SoundTest {
protected:
    std::vector<int16_t> take(int rate, bool rendering) {
        DSound_Shutdown();
        plat_test_sound_offline(rate);
        plat_test_sound_rendering(rendering);
        EXPECT_EQ(DSound_Init(), 1);
        Bytes samples(997);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<UCHAR>((i * 7919 + i * i * 31) >> 3);
        const int master = load_voc(samples);
        for (int i = 0; i < 5; ++i) Replicate_Sound(master);
        const int freqs[] = {11025, 8000, 22050, 30011, 11025, 4999};
        for (int id = 0; id < 6; ++id) {
            Set_Sound_Freq(id, freqs[id]);
            Set_Sound_Volume(id, 55 + id * 9);
            Set_Sound_Pan(id, id * 330 - 900);
            Play_Sound(id, 0, 0, 0, 0);
        }
        std::vector<int16_t> out;
        for (int step = 0; step < 24; ++step) {
            if (step == 3) Set_Sound_Freq(1, 12345);   // off the rendering's grid from here on
            if (step == 5) Play_Sound(4, 0, 0, 0, 0);  // from the start again
            if (step == 7) plat_sound_buffer_set_position(sound_fx[5].dsbuffer, 100);
            if (step == 9) Play_Sound(1, 0, 0, 0, 0);  // back on the grid at its new rate
            const std::vector<int16_t> part = mix(173 + step * 31);
            out.insert(out.end(), part.begin(), part.end());
        }
        plat_test_sound_rendering(true);
        return out;
    }
};

TEST_F(RenderedMixer, SoundsMixExactlyAsInterpolatingThemAsTheyPlay) {
    for (int rate : {44100, 48000}) {
        const std::vector<int16_t> interpolated = take(rate, false);
        const std::vector<int16_t> rendered = take(rate, true);
        ASSERT_EQ(rendered.size(), interpolated.size());
        EXPECT_TRUE(rendered == interpolated) << rate;
        EXPECT_GT(std::count_if(rendered.begin(), rendered.end(), [](int16_t v) { return std::abs(v) > 1000; }), 1000);
    }
}

TEST_F(SoundMixer, NothingPlayingIsSilenceAndTheLimiterStillRecovers) {
    plat_test_sound_headroom(true);
    const int master = load_voc(constant_samples(4000, 250));
    for (int i = 0; i < 5; ++i) Replicate_Sound(master);
    for (int id = 0; id < 6; ++id) Play_Sound(id, 0, 0, 0, 0);
    mix(2000);  // the limiter holds the overlap down
    Stop_All_Sounds();
    for (int16_t s : mix(700)) ASSERT_EQ(s, 0);
    // After a silence many times the release, a sound alone comes back as on a fresh device.
    mix(44100 * 2);
    Play_Sound(0, 0, 0, 0, 0);
    const auto after = mix(64);
    DSound_Shutdown();
    ASSERT_EQ(DSound_Init(), 1);
    Play_Sound(load_voc(constant_samples(4000, 250)), 0, 0, 0, 0);
    const auto fresh = mix(64);
    for (size_t i = 0; i < fresh.size(); ++i) ASSERT_NEAR(after[i], fresh[i], 1) << i;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The master stage as the game plays: headroom, the player's volume and the limiter.

// The limiter's ceiling (-2 dBFS): no output sample may pass it.
constexpr int LIMIT = 26029;

class MasterStage : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        plat_test_sound_headroom(true);
    }
    static int peak(const std::vector<int16_t>& out) {
        int p = 0;
        for (int16_t s : out) p = std::max(p, std::abs(static_cast<int>(s)));
        return p;
    }
};

// A sine-like sound near full scale, as the game's sounds are made: 64 samples a cycle.
Bytes loud_tone(size_t n, double phase = 0.0) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<UCHAR>(std::lrint(128.0 + 121.0 * std::sin(phase + 2 * M_PI * static_cast<double>(i) / 64)));
    return b;
}

TEST_F(MasterStage, OverlappingVoicesNeverPassTheLimit) {
    struct Row {
        const char* what;
        int voices;
        bool tone;   // else a constant sample
        UCHAR held;  // the constant
        bool spread_pan;
    };
    const Row rows[] = {
        {"four at the top", 4, false, 255, false}, {"four at the bottom", 4, false, 0, false},
        {"twelve tones", 12, true, 0, false},      {"twenty tones panned about", 20, true, 0, true},
        {"two tones", 2, true, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        DSound_Shutdown();
        ASSERT_EQ(DSound_Init(), 1);
        const int master = load_voc(r.tone ? loud_tone(8000) : constant_samples(8000, r.held));
        for (int i = 1; i < r.voices; ++i) ASSERT_EQ(Replicate_Sound(master), i);
        for (int id = 0; id < r.voices; ++id) {
            if (r.spread_pan) Set_Sound_Pan(id, (id % 5 - 2) * 3000);
            Play_Sound(id, 0, 0, 0, 0);
            mix(256);  // staggered starts, as effects come in the game, by a whole cycle
        }
        const auto out = mix(4000);
        EXPECT_LE(peak(out), LIMIT);
        EXPECT_GT(peak(out), LIMIT / 2);  // limited, not silenced
    }
}

TEST_F(MasterStage, OneVoiceAtTheDefaultVolumeKeepsItsShape) {
    const Bytes tone = loud_tone(400, 0.3);
    const int id = load_voc(tone);
    Play_Sound(id, 0, 0, 0, 0);
    const auto out = mix(1596);  // 4 frames a sample: every fourth frame sits on a sample
    // The gain of the whole stage, from the loudest sample.
    size_t loudest = 0;
    for (size_t i = 0; i < tone.size(); ++i)
        if (std::abs(tone[i] - 128) > std::abs(tone[loudest] - 128)) loudest = i;
    const double gain = left(out, static_cast<int>(4 * loudest)) / ((tone[loudest] - 128) * 256.0);
    EXPECT_GT(gain, 0.1);  // headroom of between 6 and 20 dB
    EXPECT_LT(gain, 0.5);
    for (size_t i = 0; i < tone.size() - 1; ++i) {
        const double expected = (tone[i] - 128) * 256.0 * gain;
        ASSERT_NEAR(left(out, static_cast<int>(4 * i)), expected, 1.0) << i;
        ASSERT_NEAR(right(out, static_cast<int>(4 * i)), expected, 1.0) << i;
    }
}

TEST_F(MasterStage, PlayersVolumeScalesEverythingAndMuteSilences) {
    const int id = load_voc(constant_samples(4000, 178));  // +50
    struct Row {
        int percent;
        bool muted;
        double relative;  // to 100 percent
    };
    const Row rows[] = {{100, false, 1.0}, {70, false, 0.49}, {50, false, 0.25}, {30, false, 0.09},
                        {0, false, 0.0},   {80, true, 0.0},   {140, false, 1.0}, {-20, false, 0.0}};
    Play_Sound(id, DSBPLAY_LOOPING, 0, 0, 0);
    const double full = left(mix(8), 4);
    ASSERT_GT(full, 1000);
    for (const Row& r : rows) {
        plat_volume_set(r.percent, r.muted);
        EXPECT_EQ(plat_volume_muted(), r.muted);
        EXPECT_NEAR(left(mix(8), 4), full * r.relative, 1.0) << r.percent << (r.muted ? " muted" : "");
    }
    EXPECT_EQ(plat_volume_percent(), 0);  // -20 is held at the bottom of the range
}

TEST_F(MasterStage, LimiterLetsGoAfterABurst) {
    const int quiet = load_voc(constant_samples(40000, 148));  // +20, alone far below the limit
    const int loud = load_voc(constant_samples(2000, 255));
    for (int i = 0; i < 7; ++i) Replicate_Sound(loud);
    Play_Sound(quiet, 0, 0, 0, 0);
    const double alone = left(mix(8), 4);
    for (int id = loud; id < loud + 8; ++id) Play_Sound(id, 0, 0, 0, 0);
    const auto burst = mix(8000);  // the burst lasts 8000 frames
    EXPECT_LE(peak(burst), LIMIT);
    const auto just_after = mix(8);
    EXPECT_LT(left(just_after, 4), alone * 0.9);  // still held down for a moment
    mix(44100);
    EXPECT_NEAR(left(mix(8), 4), alone, 1.0);  // back to its own level a second on
}
