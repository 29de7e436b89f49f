// Recordings of the engine's reads: the file format keeps each input stream's snapshots at
// the sizes the engine gives, and never writes a key past the keyboard snapshot's end.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/platform/demo.h"
#include "engine/platform/record/format.h"
#include "engine/platform/record/recording_file.h"
#include "engine/platform/util/bytes.h"
#include "support/headless.h"

namespace {

// Adds a run whose value is as the file holds it: held keys as code, value pairs for the
// keyboard, the whole snapshot for the others.
void add_run(DemoFile& file, int stream, std::uint32_t count, UCHAR result, const std::vector<UCHAR>& value) {
    demo_push_run(file, stream, count, result, value.data(), value.size());
}

// A stream's runs share one byte array, and a run finds its own part by offset and length. The
// bytes are copied out so that two files can be compared by content, wherever each of them keeps a
// run.
std::vector<UCHAR> value_of(const DemoFile& file, int stream, const DemoRun& run) {
    const UCHAR* v = file.values[stream].data() + run.offset;
    return {v, v + run.bytes};
}

// Serializes a file, parses it back and compares the two run by run. The three sizes differ from
// each other and from the engine's 256-key keyboard, so a size fixed in the parser or taken from
// the wrong stream would show.
TEST(Recording, KeepsSnapshotsAtTheSizesTheEngineGives) {
    const DemoSnapshotSizes sizes{12, 5, 3};
    DemoFile file;
    file.first_tick = 0x1234567;
    // Two held keys, codes 2 and 9, as code and value pairs: four bytes stand for the twelve of
    // the snapshot. Both codes are below 12, as the parser demands for this keyboard size.
    add_run(file, DEMO_KEYBOARD, 7, 1, {2, 0x80, 9, 0x80});
    // The count does not fit in one byte, and the empty value means no key held: such a run must
    // still come back, with its count and its result 0.
    add_run(file, DEMO_KEYBOARD, 300, 0, {});
    add_run(file, DEMO_MOUSE, 2, 1, {9, 8, 7, 6, 5});
    add_run(file, DEMO_JOYSTICK, 41, 0, {3, 2, 1});
    // A calendar value takes eight bytes, lowest first, and has no entry in the snapshot sizes.
    // This one is 0x2010, second 8208.
    add_run(file, DEMO_CALENDAR, 5, 1, {0x10, 0x20, 0, 0, 0, 0, 0, 0});

    const std::vector<UCHAR> bytes = plat_demo_serialize(file);
    DemoFile back;
    std::string why;
    ASSERT_TRUE(plat_demo_parse(bytes.data(), bytes.size(), sizes, &back, &why)) << why;
    EXPECT_EQ(back.first_tick, file.first_tick);
    for (int s = 0; s < DEMO_STREAMS; ++s) {
        SCOPED_TRACE(s);
        // Fatal on a mismatch, because the loop below indexes the runs of back by the number of
        // runs in file.
        ASSERT_EQ(back.streams[s].size(), file.streams[s].size());
        for (size_t r = 0; r < file.streams[s].size(); ++r) {
            EXPECT_EQ(back.streams[s][r].count, file.streams[s][r].count);
            EXPECT_EQ(back.streams[s][r].result, file.streams[s][r].result);
            EXPECT_EQ(value_of(back, s, back.streams[s][r]), value_of(file, s, file.streams[s][r]));
        }
    }
    // The same bytes read at the engine's sizes are the wrong length for its mouse.
    EXPECT_FALSE(plat_demo_parse(bytes.data(), bytes.size(), DemoSnapshotSizes{12, 16, 3}, &back, &why));
}

// Goes through the live calls instead of the parser: three snapshots are recorded, the recording
// is finished, then the same three reads are made of the replay in the same stream order.
TEST(Recording, ReplaysWhatWasRecordedAtTheCallersSizes) {
    const DemoSnapshotSizes sizes{12, 5, 3};
    const std::string path = ::testing::TempDir() + "caller_sizes.zdemo";
    std::remove(path.c_str());
    std::string why;
    ASSERT_TRUE(plat_demo_record(path.c_str(), sizes, &why)) << why;
    UCHAR keys[12] = {};
    // Code 11 is the last one a twelve-key snapshot has, so a bound that is off by one would lose
    // it.
    keys[11] = 0x80;
    UCHAR mouse[5] = {0xF1, 0xF2, 0xF3, 0xF4, 0xF5};
    UCHAR joystick[3] = {0x33, 0x44, 0x55};
    int result = 1;
    plat_demo_input(DEMO_KEYBOARD, keys, sizeof keys, &result);
    plat_demo_input(DEMO_MOUSE, mouse, sizeof mouse, &result);
    plat_demo_input(DEMO_JOYSTICK, joystick, sizeof joystick, &result);
    ASSERT_TRUE(plat_demo_finish(&why)) << why;

    // The second argument asks for a timed replay; false would give the plain play mode.
    ASSERT_TRUE(plat_demo_play(path.c_str(), true, sizes, &why)) << why;
    UCHAR keys_back[12];
    UCHAR mouse_back[5] = {};
    UCHAR joystick_back[3] = {};
    // The buffer starts full of a value that was not recorded, so the comparison also proves that
    // the replay writes zeros for the eleven keys not held.
    std::memset(keys_back, 0x7E, sizeof keys_back);
    // Cleared so that the 1 expected below can come only from the recording.
    result = 0;
    plat_demo_input(DEMO_KEYBOARD, keys_back, sizeof keys_back, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(std::vector<UCHAR>(keys_back, keys_back + 12), std::vector<UCHAR>(keys, keys + 12));
    plat_demo_input(DEMO_MOUSE, mouse_back, sizeof mouse_back, &result);
    EXPECT_EQ(std::vector<UCHAR>(mouse_back, mouse_back + 5), std::vector<UCHAR>(mouse, mouse + 5));
    plat_demo_input(DEMO_JOYSTICK, joystick_back, sizeof joystick_back, &result);
    EXPECT_EQ(std::vector<UCHAR>(joystick_back, joystick_back + 3), std::vector<UCHAR>(joystick, joystick + 3));
    plat_demo_finish();
    std::remove(path.c_str());
}

// Another game's temporary files beside the recording: one whose game lives (its lock held),
// under the very name this game would take first (two games with one process id, in two
// containers sharing the folder), and one whose game is gone. The live one is never taken
// nor removed; the abandoned one goes; the recording is made under a name of its own.
TEST(Recording, NeverTakesNorRemovesAnotherLiveGamesTemporaryFile) {
    const std::string path = ::testing::TempDir() + "shared_name.zdemo";
    std::remove(path.c_str());
    const long pid = getpid();
    // The last argument numbers the attempt, 0 being the first name tried. What marks the second
    // file as abandoned is that nobody holds a lock on it, not the process id in its name.
    const std::string live = recording_temp_path(path, pid, 0), gone = recording_temp_path(path, pid + 1, 0);
    const int live_fd = open(live.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(live_fd, 0) << live;
    // A flock lock belongs to the open file description, not to the process. This test can
    // therefore play the other game: a second open of the same file in this process still finds it
    // locked.
    ASSERT_EQ(flock(live_fd, LOCK_EX), 0);
    ASSERT_EQ(write(live_fd, "another game", 12), 12);
    std::FILE* stale = std::fopen(gone.c_str(), "wb");
    ASSERT_NE(stale, nullptr) << gone;
    std::fclose(stale);

    std::string why;
    ASSERT_TRUE(plat_demo_record(path.c_str(), DI_SNAPSHOT_SIZES, &why)) << why;
    // Checked by name, because live_fd would go on reading the old contents even after the name
    // had been removed. The contents are checked apart, further down.
    EXPECT_EQ(access(live.c_str(), F_OK), 0) << "the live file is still there";
    EXPECT_EQ(access(gone.c_str(), F_OK), -1) << "the abandoned file is removed";
    plat_demo_ticks(0x2468);
    UCHAR keys[256] = {};
    int result = 1;
    plat_demo_input(DEMO_KEYBOARD, keys, sizeof keys, &result);
    EXPECT_TRUE(plat_demo_finish(&why)) << why;

    // Larger than the text and zeroed, so the 12 bytes read leave a terminator for the string
    // comparison, and a file that had grown would return more than 12.
    char held[32] = {};
    // pread takes its own offset; the write above left the descriptor's position at 12, where a
    // plain read would find nothing.
    EXPECT_EQ(pread(live_fd, held, sizeof held, 0), 12);
    EXPECT_STREQ(held, "another game");
    EXPECT_EQ(access(live.c_str(), F_OK), 0) << "the live file is kept";
    // Closing the descriptor gives up the lock, so it waits until the checks on the live file are
    // done.
    close(live_fd);
    ASSERT_TRUE(plat_demo_play(path.c_str(), true, DI_SNAPSHOT_SIZES, &why)) << why;
    plat_demo_finish();
    std::remove(live.c_str());
    std::remove(path.c_str());
}

// While recording, plat_demo_calendar hands back the second it is given; in a replay it ignores
// its argument and returns the recorded one. Three recordings in one process show that the
// position reached in one replay does not carry over to the next.
TEST(Recording, ReplaysTheCalendarReadByReadAndAfreshInTheNextReplay) {
    const std::string path = ::testing::TempDir() + "calendar.zdemo";
    // One recording after another: a standing calendar, then runs of it, a step back, a
    // leap and a return to an earlier value.
    const std::vector<std::vector<long>> recordings = {
        {-5, -5},
        {1700000007, 1700000007, 1700000007, 1700000008, 1700000006, -5, -5, 2000000000, 1700000007},
        {1700000007},
    };
    for (const std::vector<long>& seconds : recordings) {
        SCOPED_TRACE(seconds.front());
        std::remove(path.c_str());
        std::string why;
        ASSERT_TRUE(plat_demo_record(path.c_str(), DI_SNAPSHOT_SIZES, &why)) << why;
        for (long s : seconds) EXPECT_EQ(plat_demo_calendar(s), s);
        ASSERT_TRUE(plat_demo_finish(&why)) << why;

        ASSERT_TRUE(plat_demo_play(path.c_str(), true, DI_SNAPSHOT_SIZES, &why)) << why;
        std::vector<long> back;
        // 99 is in none of the lists, so an argument passed straight through would be noticed.
        for (std::size_t i = 0; i < seconds.size(); ++i) back.push_back(plat_demo_calendar(99));
        EXPECT_EQ(back, seconds);
        plat_demo_finish();
    }
    std::remove(path.c_str());
}

TEST(Recording, RefusesAHeldKeyBeyondTheKeyboardSnapshot) {
    // Made with the engine's 256-byte keyboard, read back by one that has only 100 keys.
    DemoFile file;
    // DIK_UP is code 200: inside a keyboard of 256 keys, past the end of one of 100. The same
    // bytes are thus accepted at the first sizes and refused at the second.
    add_run(file, DEMO_KEYBOARD, 3, 1, {DIK_UP, 0x80});  // 0xC8: past the smaller snapshot
    const std::vector<UCHAR> bytes = plat_demo_serialize(file);

    DemoFile back;
    std::string why;
    EXPECT_TRUE(plat_demo_parse(bytes.data(), bytes.size(), DI_SNAPSHOT_SIZES, &back, &why)) << why;
    EXPECT_FALSE(plat_demo_parse(bytes.data(), bytes.size(), DemoSnapshotSizes{100, 16, 80}, &back, &why));
    EXPECT_EQ(why, "truncated or damaged recording");
    // A keyboard the format cannot index is refused before anything is read.
    why.clear();
    // Held keys are stored with a one-byte code, 0 to 255, so 256 keys is the most a recording can
    // hold and 257 is the first size refused.
    EXPECT_FALSE(plat_demo_parse(bytes.data(), bytes.size(), DemoSnapshotSizes{257, 16, 80}, &back, &why));
    EXPECT_EQ(why, "a keyboard snapshot too large to record");
}

TEST(Recording, CannotStartForAKeyboardTooLargeToStore) {
    const std::string path = ::testing::TempDir() + "too_large.zdemo";
    // A file left by an earlier run would make the check that nothing was created fail.
    std::remove(path.c_str());
    std::string why;
    EXPECT_FALSE(plat_demo_record(path.c_str(), DemoSnapshotSizes{300, 16, 80}, &why));
    EXPECT_EQ(why, "a keyboard snapshot too large to record");
    // A refused start must leave the mode off, so there is no recording to finish here.
    EXPECT_EQ(plat_demo_mode(), DemoMode::off);
    std::FILE* fp = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(fp, nullptr);  // nothing created
    if (fp) std::fclose(fp);
}

// Every mode counts the frames shown; only a timed replay fingerprints the pages, the one
// mode that reports the fingerprint.
TEST(Recording, OnlyATimedReplayFingerprintsThePages) {
    const std::string empty = ::testing::TempDir() + "empty.zdemo";
    {
        // A recording with no runs is enough for the two replay modes, since this test makes no
        // input reads.
        const std::vector<UCHAR> bytes = plat_demo_serialize(DemoFile{});
        std::FILE* fp = std::fopen(empty.c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), fp);
        std::fclose(fp);
    }
    const std::string recorded = ::testing::TempDir() + "recorded.zdemo";
    // Three rows of 64 bytes, of which the calls below show 60: width 60, height 3, pitch 64.
    std::vector<UCHAR> page(64 * 3, 0);
    for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<UCHAR>(i * 7 + 3);

    struct Case {
        DemoMode mode;
        bool fingerprinted;
    };
    for (const Case& c : {Case{DemoMode::record, false}, Case{DemoMode::play, false}, Case{DemoMode::timedemo, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        std::string why;
        if (c.mode == DemoMode::record)
            ASSERT_TRUE(plat_demo_record(recorded.c_str(), DI_SNAPSHOT_SIZES, &why)) << why;
        else
            ASSERT_TRUE(plat_demo_play(empty.c_str(), c.mode == DemoMode::timedemo, DI_SNAPSHOT_SIZES, &why)) << why;
        // The hash is compared with its value at the start of the same mode, so the test depends
        // on no particular fingerprint.
        const std::uint64_t before = plat_demo_page_hash();
        plat_demo_note_page(page.data(), 60, 3, 64, true);
        plat_demo_note_page(page.data(), 60, 3, 64, true);
        plat_demo_note_page(page.data(), 60, 3, 64, false);  // a transition's page: no frame
        // Three pages are noted and two count. Expecting 2 in all three modes also shows that the
        // count starts again with each; carried over, it would be 4 in the second.
        EXPECT_EQ(plat_demo_frames(), 2u);
        EXPECT_EQ(plat_demo_page_hash() != before, c.fingerprinted);
        // Ends the mode before the loop starts the next one.
        EXPECT_TRUE(plat_demo_finish());
    }
    std::remove(empty.c_str());
    std::remove(recorded.c_str());
}

// A header of the given version: the magic, the version, the first tick count and, when the
// list is not empty, what follows.
std::vector<UCHAR> header_of(std::uint32_t version, std::uint32_t first_tick, std::vector<std::uint32_t> rest) {
    // The magic fills bytes 0 to 7, the version starts at 8, the first tick count at 12 and the
    // spacing, if given, at 16. A version 2 header is thus 16 bytes long and a version 3 header
    // 20.
    std::vector<UCHAR> b = {'Z', 'O', 'R', 'B', 'D', 'E', 'M', 'O'};
    append_le32(b, version);
    append_le32(b, first_tick);
    for (std::uint32_t v : rest) append_le32(b, v);
    return b;
}

TEST(RecordingHeader, BothVersionsAreReadAndTheNewestWritten) {
    DemoFile file;
    add_run(file, DEMO_KEYBOARD, 9, 1, {DIK_SPACE, 0x80});
    std::vector<UCHAR> segments;
    // The segments without a header: the same body is put behind the headers of both versions, so
    // only the header differs between cases.
    demo_put_segments(segments, file);
    struct Case {
        const char* what;
        std::vector<UCHAR> header;
        std::uint32_t spacing;
    };
    const Case cases[] = {
        {"version 2, which says nothing of its polls", header_of(2, 0xBEEF01, {}), 0},
        {"version 3, polls 16667 us apart", header_of(3, 0xBEEF01, {16667}), 16667},
        {"version 3, polls not spaced", header_of(3, 0xBEEF01, {0}), 0},
        {"version 3, the widest spacing", header_of(3, 0xBEEF01, {DEMO_MAX_POLL_SPACING_US}), DEMO_MAX_POLL_SPACING_US},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<UCHAR> bytes = c.header;
        bytes.insert(bytes.end(), segments.begin(), segments.end());
        std::size_t header_bytes = 0;
        std::string why;
        ASSERT_TRUE(demo_check_header(bytes.data(), bytes.size(), &why, &header_bytes)) << why;
        // The segments begin where the header ends, at 16 or 20. A wrong length would make the
        // parser read the spacing as a segment, or skip the first four bytes of one.
        EXPECT_EQ(header_bytes, c.header.size());
        DemoFile back;
        ASSERT_TRUE(plat_demo_parse(bytes.data(), bytes.size(), DI_SNAPSHOT_SIZES, &back, &why)) << why;
        EXPECT_EQ(back.first_tick, 0xBEEF01u);
        EXPECT_EQ(back.poll_spacing_us, c.spacing);
        ASSERT_EQ(back.streams[DEMO_KEYBOARD].size(), 1u);
        EXPECT_EQ(back.streams[DEMO_KEYBOARD][0].count, 9u);
        // Written again, it is the newest version's, with the same spacing.
        const std::vector<UCHAR> again = plat_demo_serialize(back);
        EXPECT_EQ(le32(again, 8), 3u);
        // For the version 2 case this is 0: an unknown spacing is written as 0, the same as polls
        // not spaced.
        EXPECT_EQ(le32(again, 16), c.spacing);
    }
}

TEST(RecordingHeader, HostileHeadersAreRefused) {
    struct Case {
        const char* what;
        std::vector<UCHAR> bytes;
        const char* reason;
    };
    std::vector<UCHAR> cut = header_of(3, 5, {16667});
    // Two bytes short of the full 20, so the cut falls inside the spacing at 16 to 19. The 13-byte
    // case below ends inside the first tick count, at 12 to 15.
    cut.resize(18);
    std::vector<UCHAR> foreign = header_of(3, 5, {16667});
    // The rest of the header stays valid, so only the magic can be the reason for the refusal.
    foreign[0] = 'X';
    const Case cases[] = {
        {"polls further apart than any recorder keeps them", header_of(3, 5, {DEMO_MAX_POLL_SPACING_US + 1}),
         "a recording whose keyboard polls are further apart than any recorder keeps them"},
        {"the largest spacing", header_of(3, 5, {0xFFFFFFFFu}),
         "a recording whose keyboard polls are further apart than any recorder keeps them"},
        {"version 3 cut inside its spacing", cut, "too short to be a recording"},
        {"cut before the first tick count", std::vector<UCHAR>(cut.begin(), cut.begin() + 13),
         "too short to be a recording"},
        {"version 1", header_of(1, 5, {}), "a recording in an older format, which this version cannot replay"},
        {"version 4", header_of(4, 5, {16667}), "a recording of an unknown version"},
        {"another magic", foreign, "not a Rogue Zorblets recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(demo_check_header(c.bytes.data(), c.bytes.size(), &why));
        // The exact reason is compared because these bytes have no segments after the header; a
        // refusal for another cause would otherwise pass unnoticed.
        EXPECT_EQ(why, c.reason);
        DemoFile back;
        // Emptied so that the reason checked next has to come from plat_demo_parse itself, which
        // must give the same one as the header check.
        why.clear();
        EXPECT_FALSE(plat_demo_parse(c.bytes.data(), c.bytes.size(), DI_SNAPSHOT_SIZES, &back, &why));
        EXPECT_EQ(why, c.reason);
    }
}

// A recording's calendar reads, one run of count reads per (second, count).
DemoFile calendar_of(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& runs) {
    DemoFile file;
    for (const auto& [second, count] : runs) {
        std::vector<UCHAR> value;
        // Eight bytes, lowest first, as the calendar stream stores a second; the unsigned type
        // lets a case give a negative second as its two's complement.
        append_le(value, 8, second);
        add_run(file, DEMO_CALENDAR, count, 1, value);
    }
    return file;
}

// A second counts as whole when the reads go on from the second before it and into the one after
// it. The spacing is a million microseconds for each whole second, divided by the reads made in
// them; seconds at the edge of a visit may have been cut short and are left out.
TEST(RecordingHeader, WithoutASpacingTheCalendarTellsHowFarApartThePollsWere) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint64_t, std::uint32_t>> runs;
        std::uint32_t spacing_us;
    };
    // In the first case seconds 11 and 12 are whole: 2,000,000 us over 1000 reads is 2000. In the
    // third, 101, 901 and 902 are whole, 1500 reads in three seconds, again 2000. With none whole
    // the longest second stands in: 4000 reads give 250, while 300 would give 3333 and are held to
    // 1000. Going backwards, 3000 reads give 333, rounded down. In the last but one, second -1 is
    // whole and its 20 reads give 50000, so stepping from -1 to 0 must count as consecutive.
    const Case cases[] = {
        {"the whole seconds averaged, not the first and last", {{10, 100}, {11, 400}, {12, 600}, {13, 50}}, 2000},
        {"a second split between two segments", {{10, 5}, {11, 250}, {11, 250}, {12, 7}}, 2000},
        {"two visits to the title, far apart",
         {{100, 10}, {101, 500}, {102, 3}, {900, 2}, {901, 500}, {902, 500}, {903, 9}},
         2000},
        {"no whole second: the longest taken for one", {{50, 4000}, {51, 2500}}, 250},
        {"no whole second, and few reads: a millisecond at most", {{50, 40}, {51, 300}}, 1000},
        {"seconds going backwards are never whole", {{12, 300}, {11, 3000}, {10, 300}}, 333},
        {"seconds -2, -1 and 0", {{~std::uint64_t{0} - 1, 10}, {~std::uint64_t{0}, 20}, {0, 30}}, 50000},
        {"no calendar read at all", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(demo_calendar_poll_spacing(calendar_of(c.runs)), c.spacing_us);
    }
}

}  // namespace
