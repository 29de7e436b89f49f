// The recorder's new file: its temporary name, its lock, its first appearance in the folder
// holding a header, and the removal of those left by games that are gone.
#include "engine/platform/record/recording_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* TEMP_PREFIX = ".rogue-zorblets-";
constexpr const char* TEMP_SUFFIX = ".part";

// The folder of path, and its last part.
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
std::string name_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part of a temporary name shared by every game recording to path: the folder, the
// prefix and a fingerprint of the recording's name.
std::string temp_stem(const std::string& path) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : name_of(path)) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return folder_of(path) + "/" + TEMP_PREFIX + hex + "-";
}

// Removes a file left by a game that is gone: nobody holds its lock. The lock is held while
// the name is removed, and the name must still be the file locked, so a game that made a new
// file under that name meanwhile keeps it.
void remove_if_abandoned(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat held {
    }, named{};
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        unlink(path.c_str());
    close(fd);
}

}  // namespace

std::string recording_temp_path(const std::string& path, long pid, int attempt) {
    const std::string again = attempt > 0 ? "-" + std::to_string(attempt) : "";
    return temp_stem(path) + std::to_string(pid) + again + TEMP_SUFFIX;
}

bool recording_name_fits(const std::string& path) {
    const long name_max = pathconf(folder_of(path).c_str(), _PC_NAME_MAX);
    if (path.size() >= PATH_MAX || (name_max > 0 && name_of(path).size() > static_cast<std::size_t>(name_max))) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

void recording_remove_stale(const std::string& path) {
    const std::string stem = temp_stem(path);
    const std::string folder = folder_of(path);
    const std::string name_stem = name_of(stem);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const std::size_t suffix = std::strlen(TEMP_SUFFIX);
        if (name.size() <= name_stem.size() + suffix || name.compare(0, name_stem.size(), name_stem) != 0 ||
            name.compare(name.size() - suffix, suffix, TEMP_SUFFIX) != 0)
            continue;
        remove_if_abandoned(folder + "/" + name);
    }
    closedir(dir);
}

bool recording_open(const std::string& path, long pid, int* fd) {
    *fd = -1;
#ifdef O_TMPFILE
    // Unnamed until it holds its header: no one can see it empty.
    *fd = open(folder_of(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (*fd >= 0) {
        if (flock(*fd, LOCK_EX) == 0) return true;
        const int err = errno;
        close(*fd);
        *fd = -1;
        errno = err;
        return false;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
#endif
    // No unnamed files in this folder: made and removed again to ask whether it takes one;
    // it is made for good when its header is due.
    for (int attempt = 0; attempt < RECORDING_TEMP_ATTEMPTS; ++attempt) {
        const std::string name = recording_temp_path(path, pid, attempt);
        const int probe = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (probe >= 0) {
            unlink(name.c_str());
            close(probe);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool recording_publish(const std::string& path, long pid, int* fd, const UCHAR* header, std::size_t size,
                       std::string* temp_path) {
    temp_path->clear();
    if (*fd >= 0) {
        if (!recording_write_all(*fd, header, size) || fsync(*fd) != 0) return false;
        const std::string self = "/proc/self/fd/" + std::to_string(*fd);
        for (int attempt = 0; attempt < RECORDING_TEMP_ATTEMPTS; ++attempt) {
            const std::string name = recording_temp_path(path, pid, attempt);
            if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                *temp_path = name;
                recording_sync_folder(name);
                return true;
            }
            if (errno != EEXIST) break;
        }
        if (errno == EEXIST) return false;
        // No /proc to name it by: a named file instead.
        close(*fd);
        *fd = -1;
    }
    for (int attempt = 0; attempt < RECORDING_TEMP_ATTEMPTS; ++attempt) {
        const std::string name = recording_temp_path(path, pid, attempt);
        *fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (*fd < 0 && errno == EEXIST) continue;  // another game's: never taken
        if (*fd < 0) return false;
        *temp_path = name;
        if (flock(*fd, LOCK_EX) != 0 || !recording_write_all(*fd, header, size) || fsync(*fd) != 0) return false;
        recording_sync_folder(name);
        return true;
    }
    return false;
}

void recording_sync_folder(const std::string& path) {
    const int fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}
