// Recorded games. The game is a pure function of its pseudo-random seed (the first tick
// count it reads), the input snapshots it reads and the calendar seconds it reads; the
// recorder keeps all three, and a replay gives them back in the same order, so the same
// frames follow. The file's format is record/format.h's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/input_types.h"

enum class DemoMode { off, record, play, timedemo };
// The kinds of read that a recording replays.
enum DemoStream { DEMO_KEYBOARD = 0, DEMO_MOUSE = 1, DEMO_JOYSTICK = 2, DEMO_CALENDAR = 3, DEMO_STREAMS = 4 };

// Starts recording into path, at the snapshot sizes the engine's reads have
// (DI_SNAPSHOT_SIZES); a recording must be replayed with the sizes it was made with. The
// recording is written into a new file beside path, under a short temporary name, which
// appears holding the header (as soon as the first tick count is read) and replaces path at
// the first segment: an earlier file at path is kept until then. Every two seconds of play
// the reads so far are appended and made durable, and at the end (and at exit, however it
// comes), so a game killed at any moment leaves a recording that replays up to the last
// write. A temporary file left by a game that is gone is removed by the next recording to
// the same path. A file-size limit fails a write as a full disk does. False, with the reason, when the file cannot be
// created or the sizes cannot be recorded; nothing is recorded then.
bool plat_demo_record(const char* path, const DemoSnapshotSizes& sizes, std::string* why);
// Loads a recording for replay at normal speed (play) or as fast as possible (timedemo).
// False, with a reason in error, for a missing, damaged, truncated or foreign file.
bool plat_demo_play(const char* path, bool timedemo, const DemoSnapshotSizes& sizes, std::string* error);
DemoMode plat_demo_mode();
// Writes what is left of the recording (when recording) and ends the mode. False, with the
// reason, when a write failed, now or earlier.
bool plat_demo_finish(std::string* why = nullptr);
// A write that fails while the game goes on is reported at once through this (by default
// to the standard error), with the system's reason; the game then goes on unrecorded.
void plat_demo_set_report_handler(void (*report)(const char* message));

// How far apart, in microseconds, the blocking screens' keyboard polls are kept live (0: not
// spaced, on an unpaced clock or with spinning waits): the shell tells the recorder, which
// writes it in the header of each recording it starts.
void plat_demo_set_poll_spacing(std::uint32_t us);
// The replay under way's spacing of a blocking screen's polls, which a replay at normal speed
// keeps so its screens last as long as they did: the header's, or judged from the recorded
// calendar (demo_calendar_poll_spacing) when the header does not say; 0: not spaced.
std::uint32_t plat_demo_poll_spacing_us();

// Called when a replay runs out of recorded reads: the run ends there.
void plat_demo_set_end_handler(void (*handler)());

// The engine's reads pass through these. While recording they are stored; while replaying
// the recorded value replaces what the device said.
void plat_demo_input(DemoStream stream, void* snapshot, std::size_t bytes, int* result);
long plat_demo_calendar(long seconds);
// Every tick-count read: the replay's clock is shifted to start at the recorded first tick.
DWORD plat_demo_ticks(DWORD ticks);

// How many recordings and replays have been started: what was shown is counted afresh from
// each.
unsigned plat_demo_sessions();

// Counts and fingerprints of what was shown (kept by the display, next to its flip): every
// page put on the screen by a flip, and the front page as it stood when a screen transition
// took hold of it, from the start of the recording or replay under way. The frames are
// counted in every mode; the fingerprint is taken in a timed replay only.
std::uint64_t plat_demo_page_hash();
unsigned long plat_demo_frames();
void plat_demo_note_page(const UCHAR* pixels, int width, int height, int pitch, bool flip);
