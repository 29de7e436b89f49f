// Recorded games. The game is a pure function of its pseudo-random seed (the first tick
// count it reads), the input snapshots it reads and the calendar seconds it reads; the
// recorder keeps all three, and a replay gives them back in the same order, so the same
// frames follow. A recording file: an 8-byte magic, a version, the first tick count, then
// one stream per kind of read (keyboard, mouse, joystick, calendar), each a list of runs of
// identical reads, so the blocking screens' thousands of polls a second cost a few bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/input_types.h"

enum class DemoMode { off, record, play, timedemo };

// The kinds of read that a recording replays.
enum DemoStream { DEMO_KEYBOARD = 0, DEMO_MOUSE = 1, DEMO_JOYSTICK = 2, DEMO_CALENDAR = 3, DEMO_STREAMS = 4 };

// The snapshot sizes are the engine's reads' (DI_SNAPSHOT_SIZES); a recording must be
// replayed with the sizes it was made with.

// Starts recording into path (written by plat_demo_finish). False when the file cannot be
// created; nothing is recorded then.
bool plat_demo_record(const char* path, const DemoSnapshotSizes& sizes);
// Loads a recording for replay at normal speed (play) or as fast as possible (timedemo).
// False, with a reason in error, for a missing, damaged, truncated or foreign file.
bool plat_demo_play(const char* path, bool timedemo, const DemoSnapshotSizes& sizes, std::string* error);
DemoMode plat_demo_mode();
// Writes the recording (when recording) and ends the mode. False when the write failed.
bool plat_demo_finish();

// Called when a replay runs out of recorded reads: the run ends there.
void plat_demo_set_end_handler(void (*handler)());

// The engine's reads pass through these. While recording they are stored; while replaying
// the recorded value replaces what the device said.
void plat_demo_input(DemoStream stream, void* snapshot, std::size_t bytes, int* result);
long plat_demo_calendar(long seconds);
// Every tick-count read: the replay's clock is shifted to start at the recorded first tick.
DWORD plat_demo_ticks(DWORD ticks);

// Counts and fingerprints of what was shown: every page put on the screen by a flip, and the
// front page as it stood when a screen transition took hold of it.
std::uint64_t plat_demo_page_hash();
unsigned long plat_demo_frames();
void plat_demo_note_page(const UCHAR* pixels, int width, int height, int pitch, bool flip);

// The file format, for tools and the fuzzer: parse a whole recording held in memory.
struct DemoRun {
    std::uint32_t count;
    int result;
    std::vector<UCHAR> value;
};
struct DemoFile {
    DWORD first_tick = 0;
    std::vector<DemoRun> streams[DEMO_STREAMS];
};
bool plat_demo_parse(const UCHAR* data, std::size_t size, const DemoSnapshotSizes& sizes, DemoFile* out,
                     std::string* error);
std::vector<UCHAR> plat_demo_serialize(const DemoFile& file);
