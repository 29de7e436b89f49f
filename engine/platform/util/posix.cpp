// The operating system's services on POSIX systems (Linux, and emscripten's for the browser).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/util/os.h"

// Forwards each service of os.h to one or two POSIX calls and keeps no state of its own. Start-up,
// error display and the pictures folder do nothing here. Failures come back as null, false or -1,
// with errno as the system call left it.
void os_program_start(int*, char***) {}
void os_show_error(const char*, const char*) {}
std::string os_pictures_dir() { return ""; }

std::FILE* os_fopen(const char* path, const char* mode) { return std::fopen(path, mode); }
int os_remove(const char* path) { return std::remove(path); }
std::FILE* os_create_replacing(const char* path) {
    // The result is ignored: if the old name survives, O_EXCL makes the open below fail.
    unlink(path);
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    std::FILE* f = fdopen(fd, "wb");
    // fdopen owns the descriptor only on success.
    if (!f) close(fd);
    return f;
}

bool os_rename_over(const char* from, const char* to) { return std::rename(from, to) == 0; }
void os_unset_env(const char* name) { unsetenv(name); }
bool os_local_time(std::time_t t, std::tm* out) { return localtime_r(&t, out) != nullptr; }

void os_on_hangup(void (*handler)(int)) {
    std::signal(SIGHUP, handler);
    std::signal(SIGQUIT, handler);
}

OsFileKind os_file_kind(const char* path) {
    struct stat st {};
    // stat follows links, so a dangling link counts as missing.
    if (stat(path, &st) != 0) return OsFileKind::missing;
    if (S_ISREG(st.st_mode)) return OsFileKind::regular;
    if (S_ISDIR(st.st_mode)) return OsFileKind::directory;
    return S_ISCHR(st.st_mode) ? OsFileKind::device : OsFileKind::other;
}

// Without O_NOCTTY, opening a terminal could make it the process's controlling one.
int os_open_device(const char* path) { return open(path, O_WRONLY | O_CLOEXEC | O_NOCTTY); }
int os_create_new(const char* path) { return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
bool os_sync(int fd) { return fsync(fd) == 0; }
int os_unlink(const char* path) { return unlink(path); }
long os_process_id() { return static_cast<long>(getpid()); }

bool os_names_file(const char* path, int fd) {
    struct stat named {
    }, held{};
    // Inode numbers are unique only within one device, so both must match.
    return stat(path, &named) == 0 && fstat(fd, &held) == 0 && named.st_dev == held.st_dev &&
           named.st_ino == held.st_ino;
}
