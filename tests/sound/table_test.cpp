// The sound table: slots, ids and copies, playback control and every operation's result.
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "sound/sound_fixture.h"

namespace {

using SoundTable = SoundTest;

// SetUp has already called DSound_Init, so the table is checked as init leaves it. Each id equals
// its slot index.
TEST_F(SoundTable, InitEmptiesEverySlotAndNumbersIt) {
    for (int i = 0; i < MAX_SOUNDS; ++i) {
        EXPECT_EQ(sound_fx[i].dsbuffer, nullptr);
        EXPECT_EQ(sound_fx[i].state, SOUND_SLOT_EMPTY);
        EXPECT_EQ(sound_fx[i].id, i);
    }
}

// Before the second init, slot 0 holds a looping sound and slot 1 is taken but has no buffer. Init
// must clear both kinds, and rate and size with them.
TEST_F(SoundTable, LaterInitStopsReleasesAndEmptiesEverything) {
    const int a = load_voc(constant_samples(1000, 200));
    const int b = Replicate_Sound(a);
    ASSERT_EQ(Play_Sound(a, DSBPLAY_LOOPING, 0, 0, 0), 1);
    ASSERT_EQ(Play_Sound(b, 0, 0, 0, 0), 1);
    Delete_Sound(b);

    EXPECT_EQ(DSound_Init(), 1);
    for (int i = 0; i < MAX_SOUNDS; ++i) {
        EXPECT_EQ(sound_fx[i].dsbuffer, nullptr);
        EXPECT_EQ(sound_fx[i].state, SOUND_SLOT_EMPTY);
        EXPECT_EQ(sound_fx[i].id, i);
        EXPECT_EQ(sound_fx[i].rate, 0);
        EXPECT_EQ(sound_fx[i].size, 0);
    }
    EXPECT_NE(lpds, nullptr);
    // Nothing is left to play.
    for (int16_t s : mix(256)) EXPECT_EQ(s, 0);
    // Slot 0 and slot 1 (deleted before) are handed out again.
    EXPECT_EQ(load_voc(constant_samples(10, 128)), 0);
    EXPECT_EQ(load_voc(constant_samples(10, 128)), 1);
}

// The master is loaded with a time constant other than the helper's default 165. The copy takes
// over its rate and size but gets its own buffer and its own id.
TEST_F(SoundTable, ReplicateMakesACopyInTheLowestEmptySlot) {
    const int master = load_voc(constant_samples(500, 150), 211);
    ASSERT_EQ(master, 0);
    const int copy = Replicate_Sound(master);
    ASSERT_EQ(copy, 1);
    EXPECT_EQ(sound_fx[copy].id, copy);
    EXPECT_EQ(sound_fx[copy].state, SOUND_SLOT_IN_USE);
    EXPECT_EQ(sound_fx[copy].rate, sound_fx[master].rate);
    EXPECT_EQ(sound_fx[copy].size, sound_fx[master].size);
    EXPECT_NE(sound_fx[copy].dsbuffer, nullptr);
    EXPECT_NE(sound_fx[copy].dsbuffer, sound_fx[master].dsbuffer);
    EXPECT_EQ(sound_fx[master].id, master);
}

// Two distinct buffers are shown to share samples by locking the same range in each and comparing
// the addresses. Each lock is released before the next one is taken.
TEST_F(SoundTable, CopiesShareOneSetOfSamples) {
    const int master = load_voc(ramp_samples(64));
    const int copy = Replicate_Sound(master);
    void* master_ptr = nullptr;
    void* copy_ptr = nullptr;
    DWORD n = 0;
    ASSERT_TRUE(plat_sound_buffer_lock(sound_fx[master].dsbuffer, 0, 64, &master_ptr, &n, nullptr, nullptr, 0));
    ASSERT_TRUE(plat_sound_buffer_unlock(sound_fx[master].dsbuffer, master_ptr, n, nullptr, 0));
    ASSERT_TRUE(plat_sound_buffer_lock(sound_fx[copy].dsbuffer, 0, 64, &copy_ptr, &n, nullptr, nullptr, 0));
    ASSERT_TRUE(plat_sound_buffer_unlock(sound_fx[copy].dsbuffer, copy_ptr, n, nullptr, 0));
    EXPECT_EQ(master_ptr, copy_ptr);
    // The samples outlive the master's buffer while a copy still plays them.
    Delete_Sound(master);
    EXPECT_EQ(buffer_bytes(copy), ramp_samples(64));
}

// The snapshot is compared after each source, so a refused copy that left a slot half filled would
// be caught at the id that caused it.
TEST_F(SoundTable, ReplicateOfNoSoundTakesNoSlot) {
    load_voc(constant_samples(100, 140));
    Delete_Sound(0);  // slot 0: taken, without a buffer
    const auto before = table_snapshot();
    // -1 (a failed load), ids outside the table, an empty slot and a slot without a buffer.
    for (int source : {-1, -64, 64, 1000, INT_MIN, INT_MAX, 5, 0}) {
        EXPECT_EQ(Replicate_Sound(source), -1) << source;
        EXPECT_TRUE(same_table(before, table_snapshot())) << source;
    }
}

// The refusal stays in force until it is set back to 0. The retry then gets slot 1, which shows
// that the failed attempt used up no slot.
TEST_F(SoundTable, RefusedDuplicationLeavesTheTableAsItWas) {
    const int master = load_voc(constant_samples(100, 140));
    const auto before = table_snapshot();
    plat_test_sound_refuse(PLAT_SOUND_DUPLICATE);
    EXPECT_EQ(Replicate_Sound(master), -1);
    EXPECT_TRUE(same_table(before, table_snapshot()));
    plat_test_sound_refuse(0);
    EXPECT_EQ(Replicate_Sound(master), 1);
}

TEST_F(SoundTable, FullTableRefusesLoadsAndCopies) {
    const int master = load_voc(constant_samples(100, 140));
    // The master sits in slot 0 and the copies fill 1 to MAX_SOUNDS - 1 in order. Asserting each
    // id guarantees a full table before the refusals are tested.
    for (int i = 1; i < MAX_SOUNDS; ++i) ASSERT_EQ(Replicate_Sound(master), i);
    const auto before = table_snapshot();
    EXPECT_EQ(Replicate_Sound(master), -1);
    EXPECT_EQ(load_voc(constant_samples(100, 140)), -1);
    EXPECT_EQ(Load_WAV(write_file("full.wav", wav_file(constant_samples(100, 140))).c_str(), 0), -1);
    EXPECT_TRUE(same_table(before, table_snapshot()));
}

// Deleting drops the buffer but keeps the slot's state in use, so ids are not reused: with 0
// deleted and 1 loaded, the next ones are 2 and 3. Code holding a stale id therefore does not
// reach a newer sound before the next init.
TEST_F(SoundTable, DeletedSlotIsNotHandedOutUntilTheNextInit) {
    ASSERT_EQ(load_voc(constant_samples(100, 140)), 0);
    ASSERT_EQ(load_voc(constant_samples(100, 140)), 1);
    EXPECT_EQ(Delete_Sound(0), 1);
    EXPECT_EQ(sound_fx[0].dsbuffer, nullptr);
    EXPECT_EQ(sound_fx[0].state, SOUND_SLOT_IN_USE);
    EXPECT_EQ(Status_Sound(0), -1);
    EXPECT_EQ(load_voc(constant_samples(100, 140)), 2);
    EXPECT_EQ(Replicate_Sound(1), 3);
    ASSERT_EQ(DSound_Init(), 1);
    EXPECT_EQ(load_voc(constant_samples(100, 140)), 0);
}

TEST_F(SoundTable, DeleteAndStopAllCoverEverySlot) {
    const int master = load_voc(constant_samples(4000, 200));
    for (int i = 0; i < 5; ++i) Replicate_Sound(master);
    for (int id = 0; id < 6; ++id) Play_Sound(id, id % 2 ? DSBPLAY_LOOPING : 0, 0, 0, 0);
    // Some output is mixed first so that the play positions can move; the zeros checked below then
    // show that stopping also rewinds, for looping and one-time sounds alike.
    mix(100);
    EXPECT_EQ(Stop_All_Sounds(), 1);
    for (int id = 0; id < 6; ++id) {
        EXPECT_EQ(Status_Sound(id), 0) << id;
        EXPECT_EQ(play_position(id), 0u) << id;
    }
    EXPECT_EQ(Delete_All_Sounds(), 1);
    for (int id = 0; id < 6; ++id) {
        EXPECT_EQ(sound_fx[id].dsbuffer, nullptr);
        EXPECT_EQ(sound_fx[id].state, SOUND_SLOT_IN_USE);
    }
    // Slot 6 was never filled, and deleting everything must not mark it as taken.
    EXPECT_EQ(sound_fx[6].state, SOUND_SLOT_EMPTY);
}

// Ids outside the table, empty slots and slots without a buffer: nothing happens.
TEST_F(SoundTable, OperationsOnNoSoundDoNothing) {
    load_voc(constant_samples(100, 140));
    load_voc(constant_samples(100, 140));
    Delete_Sound(1);
    const auto before = table_snapshot();
    // Slot 1 is taken without a buffer, while 2 and 63 are empty. These count as no sound just
    // like ids outside the table: play, stop and delete still return 1, the setters return 0 and
    // status returns -1.
    for (int id : {-1, -2, 64, 65, 1 << 20, INT_MIN, INT_MAX, 1, 2, 63}) {
        EXPECT_EQ(Play_Sound(id, 0, 0, 0, 0), 1) << id;
        EXPECT_EQ(Play_Sound(id, DSBPLAY_LOOPING, 0, 0, 0), 1) << id;
        EXPECT_EQ(Stop_Sound(id), 1) << id;
        EXPECT_EQ(Status_Sound(id), -1) << id;
        EXPECT_EQ(Set_Sound_Volume(id, 50), 0) << id;
        EXPECT_EQ(Set_Sound_Freq(id, 22050), 0) << id;
        EXPECT_EQ(Set_Sound_Pan(id, -1000), 0) << id;
        EXPECT_EQ(Delete_Sound(id), 1) << id;
        EXPECT_TRUE(same_table(before, table_snapshot())) << id;
    }
    // Slot 0 holds the one real sound; 0 rather than -1 shows that it is still there and not
    // playing.
    EXPECT_EQ(Status_Sound(0), 0);
}

TEST_F(SoundTable, StatusShowsPlayingAndLooping) {
    const int id = load_voc(constant_samples(100, 140));
    EXPECT_EQ(Status_Sound(id), 0);
    Play_Sound(id, 0, 0, 0, 0);
    EXPECT_EQ(Status_Sound(id), static_cast<int>(DSBSTATUS_PLAYING));
    // Playing again without a stop turns the running sound into a looping one.
    Play_Sound(id, DSBPLAY_LOOPING, 0, 0, 0);
    EXPECT_EQ(Status_Sound(id), static_cast<int>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    EXPECT_EQ(Stop_Sound(id), 1);
    EXPECT_EQ(Status_Sound(id), 0);
}

TEST_F(SoundTable, VolumeIsThirtyHundredthsOfADecibelPerStep) {
    const int id = load_voc(constant_samples(100, 140));
    struct Row {
        int vol;
        int result;
        LONG volume;  // what the buffer holds afterwards
    };
    // The volume is (vol - 100) * 30: 50 gives -1500 and -233 gives -9990. The rows share one
    // buffer and run in order, so a refused row expects the -9990 left by the last accepted one;
    // moving rows changes the expected values.
    const Row rows[] = {
        {100, 1, 0},         {50, 1, -1500},      {0, 1, -3000},
        {99, 1, -30},        {-233, 1, -9990},  // still in the platform's range: not clamped
        {101, 0, -9990},                        // +30: refused, the volume stays
        {-234, 0, -9990},                       // -10020: refused
        {INT_MIN, 0, -9990}, {INT_MAX, 0, -9990},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Set_Sound_Volume(id, r.vol), r.result) << r.vol;
        // Starting from 1, which no row expects, exposes a getter that writes nothing.
        LONG volume = 1;
        plat_sound_buffer_get_volume(sound_fx[id].dsbuffer, &volume);
        EXPECT_EQ(volume, r.volume) << r.vol;
    }
}

TEST_F(SoundTable, PanAndFrequencyPassThroughUnchanged) {
    const int id = load_voc(constant_samples(100, 140));
    struct Row {
        int value;
        int result;
    };
    // Both ends of the range are accepted and one step beyond is refused: 10000 passes, 10001 does
    // not.
    for (const Row& r : {Row{-10000, 1}, {10000, 1}, {0, 1}, {-1000, 1}, {990, 1}, {10001, 0}, {-10001, 0}}) {
        EXPECT_EQ(Set_Sound_Pan(id, r.value), r.result) << r.value;
        if (r.result) {
            LONG pan = 1;
            plat_sound_buffer_get_pan(sound_fx[id].dsbuffer, &pan);
            EXPECT_EQ(pan, r.value);
        }
    }
    // The accepted range is 100 to 100000. The last accepted value must stay 44100, since the
    // check after the loop expects it to survive the refused rows.
    for (const Row& r : {Row{22050, 1}, {100, 1}, {100000, 1}, {44100, 1}, {99, 0}, {100001, 0}, {-1, 0}}) {
        EXPECT_EQ(Set_Sound_Freq(id, r.value), r.result) << r.value;
        if (r.result) {
            EXPECT_EQ(buffer_frequency(id), static_cast<DWORD>(r.value));
        }
    }
    EXPECT_EQ(buffer_frequency(id), 44100u);  // refusals changed nothing
}

TEST_F(SoundTable, PlatformRefusalsInPlayReturnZero) {
    const int id = load_voc(constant_samples(100, 140));
    // Play_Sound needs both the position reset and the play call to succeed; refusing either gives
    // 0 and leaves the sound stopped.
    for (unsigned refusal : {PLAT_SOUND_PLAY, PLAT_SOUND_SET_POSITION}) {
        plat_test_sound_refuse(refusal);
        EXPECT_EQ(Play_Sound(id, 0, 0, 0, 0), 0);
        EXPECT_EQ(Status_Sound(id), 0);
    }
    plat_test_sound_refuse(0);
    EXPECT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
}

TEST_F(SoundTable, ShutdownReleasesEveryBufferAndTheDevice) {
    const int master = load_voc(constant_samples(1000, 140));
    Replicate_Sound(master);
    Play_Sound(master, DSBPLAY_LOOPING, 0, 0, 0);
    EXPECT_EQ(DSound_Shutdown(), 1);
    EXPECT_EQ(lpds, nullptr);
    for (const pcm_sound_typ& slot : sound_fx) EXPECT_EQ(slot.dsbuffer, nullptr);
    for (int16_t s : mix(64)) EXPECT_EQ(s, 0);
    // The engine can be brought up again afterwards.
    EXPECT_EQ(DSound_Init(), 1);
    EXPECT_EQ(load_voc(constant_samples(10, 140)), 0);
}

// This is a plain TEST, so SetUp does not provide the offline device. The failed load's id of -1
// is passed on to the other calls, which must accept it without a device.
TEST(SoundWithoutDevice, InitFailsAndTheGameRunsSilent) {
    test_headless();  // no sound device, and no stand-in either
    EXPECT_EQ(DSound_Init(), 0);
    EXPECT_EQ(lpds, nullptr);
    char path[] = "/tmp/zorblets_nosound_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // The file is a well-formed .voc, so the failed Load_VOC comes from the missing device and not
    // from bad data.
    const Bytes voc = voc_file(constant_samples(100, 140));
    ASSERT_EQ(write(fd, voc.data(), voc.size()), static_cast<ssize_t>(voc.size()));
    close(fd);
    const int id = Load_VOC(path);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(Load_WAV(path, 0), -1);
    for (const pcm_sound_typ& slot : sound_fx) EXPECT_EQ(slot.state, SOUND_SLOT_EMPTY);  // the table stays empty
    EXPECT_EQ(Replicate_Sound(id), -1);
    EXPECT_EQ(Play_Sound(id, 0, 0, 0, 0), 1);
    EXPECT_EQ(Set_Sound_Pan(id, 100), 0);
    EXPECT_EQ(Stop_All_Sounds(), 1);
    EXPECT_EQ(Delete_All_Sounds(), 1);
    // A second call makes no second attempt, and does not claim a device it lacks.
    EXPECT_EQ(DSound_Init(), 0);
    EXPECT_EQ(DSound_Shutdown(), 1);
    unlink(path);
}

}  // namespace
