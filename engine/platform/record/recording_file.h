// The recorder's new file: made beside the recording under a short temporary name, locked by
// its game for as long as the game lives, and seen in the folder only once it holds a header
// (a replay takes it from then on). A temporary file whose game is gone is removed by the
// next recording to the same path.
#pragma once

#include <cstddef>
#include <string>

#include "engine/platform/types.h"

// The temporary name of a new recording at path for the process pid: in the same folder,
// short whatever the recording's name, and telling which recording it is for.
std::string recording_temp_path(const std::string& path, long pid);
// Removes the temporary files of earlier recordings to path whose game is gone (no longer
// holds its lock); a living game's file stays.
void recording_remove_stale(const std::string& path);
// Opens the new file for temp_path, not yet in the folder where the system allows it. False,
// with errno, when the folder cannot take it.
bool recording_open(const std::string& temp_path, int* fd);
// Writes the header into the new file, makes it durable and puts it in the folder under
// temp_path. False, with errno, on failure (fd may then be -1 or a file to remove).
bool recording_publish(const std::string& temp_path, int* fd, const UCHAR* header, std::size_t size);
// Writes all of data to fd, going on after interruptions. False, with errno, when it cannot.
bool recording_write_all(int fd, const UCHAR* data, std::size_t size);
// Makes a name just given in the folder of path durable.
void recording_sync_folder(const std::string& path);
