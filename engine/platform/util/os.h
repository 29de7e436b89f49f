// The few services where the operating systems differ, each one call: POSIX (Linux, and the
// browser's emscripten) in posix.cpp, Windows in windows.cpp (with Windows' own opener of
// file.h). File names are UTF-8 on both.
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

// At the program's start: the arguments in UTF-8 (Windows gives them in UTF-16, so argv is
// replaced there), and on Windows the console of the command prompt that started the game.
void os_program_start(int* argc, char*** argv);
// An error that stops the program, already written to stderr: where nobody sees stderr (a
// Windows program started from its icon), it is shown in a message box as well.
void os_show_error(const char* title, const char* message);
// The user's pictures folder with a trailing separator, or "" where the system names none.
std::string os_pictures_dir();

std::FILE* os_fopen(const char* path, const char* mode);
int os_remove(const char* path);
// A new file at path for writing, in place of whatever stood there: a file left by a crash
// goes, and a link planted there is removed, never followed.
std::FILE* os_create_replacing(const char* path);
// Renames from over to, replacing it. False with errno set on failure.
bool os_rename_over(const char* from, const char* to);
void os_unset_env(const char* name);
bool os_local_time(std::time_t t, std::tm* out);
// Calls handler on a hang-up or quit signal; Windows has neither.
void os_on_hangup(void (*handler)(int));

// The recorder's file, by descriptor (written with write, ftruncate and close).
enum class OsFileKind { missing, regular, directory, device, other };
OsFileKind os_file_kind(const char* path);
int os_open_device(const char* path);  // for writing; -1 with errno set
int os_create_new(const char* path);   // a new file for writing, never an existing one
bool os_sync(int fd);                  // on disk before it is renamed into place
int os_unlink(const char* path);
long os_process_id();
// Whether path names the very file open as fd: false once it was removed or replaced (true
// where the system cannot tell).
bool os_names_file(const char* path, int fd);
