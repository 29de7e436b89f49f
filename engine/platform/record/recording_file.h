// The recorder's new file: made beside the recording under a short temporary name, locked by
// its game for as long as the game lives, and seen in the folder only once it holds a header
// (a replay takes it from then on). A temporary file whose game is gone is removed by the
// next recording to the same path; a name another game holds is never taken nor removed.
#pragma once

#include <cstddef>
#include <string>

#include "engine/platform/types.h"

// The temporary names of a new recording at path for the process pid, tried in turn from
// attempt 0 while the name is taken: in the same folder, short whatever the recording's name,
// and telling which recording they are for.
std::string recording_temp_path(const std::string& path, long pid, int attempt);
constexpr int RECORDING_TEMP_ATTEMPTS = 16;
// Whether the folder of path can hold a file of path's name; false, with errno
// (ENAMETOOLONG), when it cannot, so that the recording is refused before the game starts.
bool recording_name_fits(const std::string& path);
// Removes the temporary files of earlier recordings to path whose game is gone (no longer
// holds its lock); a living game's file stays.
void recording_remove_stale(const std::string& path);
// Opens the new file for a recording at path, not yet in the folder where the system allows
// it. False, with errno, when the folder cannot take it.
bool recording_open(const std::string& path, long pid, int* fd);
// Writes the header into the new file, makes it durable and puts it in the folder under a
// temporary name of its own, *temp_path. False, with errno, on failure: *temp_path is then ""
// or a file of this game's to remove, and fd may be -1.
bool recording_publish(const std::string& path, long pid, int* fd, const UCHAR* header, std::size_t size,
                       std::string* temp_path);
// Writes all of data to fd, going on after interruptions. False, with errno, when it cannot.
bool recording_write_all(int fd, const UCHAR* data, std::size_t size);
// Makes a name just given in the folder of path durable.
void recording_sync_folder(const std::string& path);
