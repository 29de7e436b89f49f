// Opening the files the program reads: every one is opened the same way, so a directory, a
// pipe, a device or a file without a real size is refused before a byte is read, and the
// reader always knows how many bytes it may read.
#pragma once

#include <cstdio>
#include <string>

// Opens path for reading when it is a regular file of at most max_bytes, and gives its
// length. Otherwise returns null with the reason in why (when given): the system's reason
// for a file that cannot be opened, "not a regular file", or "too large". A pipe is never
// waited on. A file whose system size is 0 (as /proc's are) reads as empty.
std::FILE* plat_open_regular(const char* path, long max_bytes, long* length, std::string* why);

// Puts /dev/null on any of the standard streams (0, 1, 2) the program was started without,
// so that no file it opens later takes that number and has messages written into it.
// Returns the streams that were closed, bit n for stream n.
int plat_guard_standard_streams();
