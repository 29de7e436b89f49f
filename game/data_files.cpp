// Where the pictures and sounds are: the working directory, or data/ beside the executable.
#include <climits>
#include <cstdio>
#include <string>

#include "game/game.h"

namespace zorblets {

static std::string data_dir;  // "" for the working directory, else ends with '/'

// Only a regular file with something in it counts: opening a named pipe would wait for a
// writer that never comes.
static bool readable(const std::string& path) {
    long length = 0;
    FILE* fp = plat_open_regular(path.c_str(), LONG_MAX, &length, nullptr);
    if (!fp) return false;
    std::fclose(fp);
    return length > 0;
}

// The first file missing from dir, and how many of the files it does hold.
static const char* first_missing(const std::string& dir, int* present) {
    const char* missing = nullptr;
    *present = 0;
    for (const AssetFile* file : ASSET_FILES) {
        if (readable(dir + file->name))
            ++*present;
        else if (!missing)
            missing = file->name;
    }
    return missing;
}

bool find_data_files(char* message, int message_size) {
    const std::string beside = std::string(plat_executable_dir()) + "data/";
    int here_count = 0, beside_count = 0;
    const char* missing_here = first_missing("", &here_count);
    if (!missing_here) {
        data_dir.clear();
        return true;
    }
    const char* missing_beside = first_missing(beside, &beside_count);
    if (!missing_beside) {
        data_dir = beside;
        return true;
    }
    // Name the first file missing from the directory that holds more of them: that is the one
    // meant as the data directory.
    const bool name_beside = beside_count > here_count;
    std::snprintf(message, static_cast<size_t>(message_size),
                  "cannot read data file \"%s\": looked in the working directory and in %s",
                  name_beside ? missing_beside : missing_here, beside.c_str());
    return false;
}

void use_data_dir(const char* dir) { data_dir = dir ? dir : ""; }

const char* data_file(const char* name) {
    static std::string path;
    path = data_dir + name;
    return path.c_str();
}

}  // namespace zorblets
