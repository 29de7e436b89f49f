// Where the pictures and sounds are: the working directory, or data/ beside the executable.
#include <cstdio>
#include <string>

#include "game/game.h"

namespace zorblets {

static std::string data_dir;  // "" for the working directory, else ends with '/'

static bool readable(const std::string& path) {
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return false;
    const bool ok = std::fgetc(fp) != EOF;  // an empty file is as good as missing
    std::fclose(fp);
    return ok;
}

static const char* first_missing(const std::string& dir) {
    for (const AssetFile* file : ASSET_FILES)
        if (!readable(dir + file->name)) return file->name;
    return nullptr;
}

bool find_data_files(char* message, int message_size) {
    const std::string beside = std::string(plat_executable_dir()) + "data/";
    const char* missing_here = first_missing("");
    if (!missing_here) {
        data_dir.clear();
        return true;
    }
    if (!first_missing(beside)) {
        data_dir = beside;
        return true;
    }
    // Name the first file missing from the working directory, and where else we looked.
    std::snprintf(message, static_cast<size_t>(message_size),
                  "cannot read data file \"%s\": looked in the working directory and in %s", missing_here,
                  beside.c_str());
    return false;
}

const char* data_file(const char* name) {
    static std::string path;
    path = data_dir + name;
    return path.c_str();
}

}  // namespace zorblets
