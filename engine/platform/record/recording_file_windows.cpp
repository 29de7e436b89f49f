// The recorder's new file on Windows: made beside the recording under the same short temporary
// name as elsewhere, written with its header and put on disk before it replaces the
// recording. Windows keeps no unnamed files, and a file a game still writes cannot be told by
// a lock here, so an abandoned temporary file is left for the player to remove.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "engine/platform/record/recording_file.h"
#include "engine/platform/util/os.h"

namespace {

// The folder of path (either separator), and its last part.
std::size_t last_separator(const std::string& path) { return path.find_last_of("/\\"); }
std::string folder_of(const std::string& path) {
    const std::size_t at = last_separator(path);
    return at == std::string::npos ? "." : path.substr(0, at);
}
std::string name_of(const std::string& path) {
    const std::size_t at = last_separator(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace

std::string recording_temp_path(const std::string& path, long pid, int attempt) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : name_of(path)) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    const std::string again = attempt > 0 ? "-" + std::to_string(attempt) : "";
    return folder_of(path) + "/.rogue-zorblets-" + hex + "-" + std::to_string(pid) + again + ".part";
}

bool recording_name_fits(const std::string& path) {
    // The longest name a Windows folder holds: 255 UTF-16 units (a letter beyond the BMP
    // takes two), counted from the UTF-8 name.
    std::size_t units = 0;
    for (const char c : name_of(path)) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
    }
    if (units > 255) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
}

void recording_remove_stale(const std::string&) {}

bool recording_open(const std::string& path, long pid, int* fd) {
    // Made and removed again to ask whether the folder takes it; made for good with its header.
    *fd = -1;
    for (int attempt = 0; attempt < RECORDING_TEMP_ATTEMPTS; ++attempt) {
        const std::string name = recording_temp_path(path, pid, attempt);
        const int probe = os_create_new(name.c_str());
        if (probe >= 0) {
            close(probe);
            os_unlink(name.c_str());
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool recording_publish(const std::string& path, long pid, int* fd, const UCHAR* header, std::size_t size,
                       std::string* temp_path) {
    temp_path->clear();
    for (int attempt = 0; attempt < RECORDING_TEMP_ATTEMPTS; ++attempt) {
        const std::string name = recording_temp_path(path, pid, attempt);
        *fd = os_create_new(name.c_str());
        if (*fd < 0 && errno == EEXIST) continue;  // another game's: never taken
        if (*fd < 0) return false;
        *temp_path = name;
        return recording_write_all(*fd, header, size) && os_sync(*fd);
    }
    return false;
}

void recording_sync_folder(const std::string&) {}
