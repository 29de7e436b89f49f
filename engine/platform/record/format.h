// The recording file's format, pure: no file, no clock, no state. A recording: an 8-byte
// magic, a version, the first tick count, how far apart the blocking screens' keyboard polls
// were (from version 3 on), then segments; a segment holds one list per kind of read
// (keyboard, mouse, joystick, calendar) of runs of identical reads, and at most
// DEMO_SEGMENT_READS reads, four times what the busiest screen reads between two writes of
// the recorder (a keyboard poll and a calendar read each millisecond for two seconds, as the
// screens once polled), so a replay's work is bounded by its file's length, as a game's
// would be. Values are held as in the file: a keyboard run's value is its held keys (code,
// value pairs), any other run's the whole snapshot. The recorder, the replay, the tools and
// the fuzzers share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/demo.h"
#include "engine/platform/input_types.h"

// The recorder writes a segment when it fills, so a recording made on any clock keeps to it.
constexpr std::uint32_t DEMO_SEGMENT_READS = 1u << 14;
// Longer files are refused unread: some ten hours of the busiest play.
constexpr long DEMO_MAX_FILE_BYTES = 32L << 20;
// The magic, the version, the first tick count and the poll spacing: the longest header. A
// version 2 header ends before the spacing.
constexpr std::size_t DEMO_HEADER_BYTES = 20;
// No recorder spaces its polls further apart than this (microseconds): a header that says
// more is refused.
constexpr std::uint32_t DEMO_MAX_POLL_SPACING_US = 1000000;
// The keyboard's snapshot is stored as its held keys, each with its one-byte code.
constexpr std::size_t DEMO_MAX_KEYBOARD_BYTES = 256;

struct DemoRun {
    std::uint32_t count;
    std::uint32_t offset;  // of its value in the stream's values
    std::uint16_t bytes;   // of its value
    UCHAR result;
};
struct DemoFile {
    DWORD first_tick = 0;
    // Microseconds between two keyboard polls of a blocking screen as recorded; 0 when the
    // header does not say (version 2) or they were not spaced (an unpaced clock).
    std::uint32_t poll_spacing_us = 0;
    std::vector<DemoRun> streams[DEMO_STREAMS];
    std::vector<UCHAR> values[DEMO_STREAMS];
};

// Parses a whole recording held in memory, made at the given snapshot sizes. Never throws;
// false with the reason, also for a held key past the keyboard snapshot.
bool plat_demo_parse(const UCHAR* data, std::size_t size, const DemoSnapshotSizes& sizes, DemoFile* out,
                     std::string* error);
// The file's bytes: the header and as many segments as the runs need.
std::vector<UCHAR> plat_demo_serialize(const DemoFile& file);

// Appends a run of count reads of value (bytes long, as held in the file) to a stream.
void demo_push_run(DemoFile& file, int stream, std::uint32_t count, UCHAR result, const UCHAR* value,
                   std::size_t bytes);
// Bytes of each stream's values as the engine reads them: its snapshots, and the calendar's.
std::size_t demo_value_bytes(const DemoSnapshotSizes& sizes, int stream);
// Whether the format can hold snapshots of these sizes; false with the reason.
bool demo_sizes_fit(const DemoSnapshotSizes& sizes, std::string* error);
// The held keys of a keyboard snapshot as code, value pairs, codes rising; their byte count.
std::size_t demo_held_keys(const UCHAR* keys, std::size_t size, UCHAR* pairs);
// The header, from the first bytes alone (at most DEMO_HEADER_BYTES): the magic, a version
// this build reads and, when held, a poll spacing a recorder writes. False with the reason;
// else *bytes (when given) is the header's length.
bool demo_check_header(const UCHAR* data, std::size_t size, std::string* error, std::size_t* bytes = nullptr);
// The header (of the newest version), then the runs of file as segments (nothing for a file
// without runs).
void demo_put_header(std::vector<UCHAR>& out, DWORD first_tick, std::uint32_t poll_spacing_us);
void demo_put_segments(std::vector<UCHAR>& out, const DemoFile& file);
// How far apart (microseconds) a recording's blocking-screen polls were, judged from its
// calendar reads, one a poll on the title screen: a second the calendar read all through
// holds a second's polls. Without such a second, its longest run of one second's reads is
// taken for a whole second (never a slower pace than it had), and never slower than a
// millisecond, the widest spacing of the recorders that wrote no spacing; 0 with no calendar
// read at all.
std::uint32_t demo_calendar_poll_spacing(const DemoFile& file);
