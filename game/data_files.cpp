// Where the pictures and sounds are. The folders are tried in this order, and the first that
// holds every file is used:
//   1. a folder the player names (--data DIR), else the ZORBLETS_DATA environment variable;
//      when one is named, it is the only folder searched;
//   2. data/ beside the executable (the build tree);
//   3. the install's data folder, at the path from the executable fixed when the build was
//      configured (so that /usr/bin and /usr/games layouts alike find their data);
//   4. rogue-zorblets/ in each folder of $XDG_DATA_DIRS (/usr/local/share:/usr/share if unset).
// The working directory is never searched unless named: a stray file there must not replace
// the game's own.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/services.h"
#include "game/game.h"

#ifndef ZORBLETS_INSTALL_DATA_FROM_BIN
#define ZORBLETS_INSTALL_DATA_FROM_BIN "../share/rogue-zorblets"
#endif

namespace zorblets {

static std::string data_dir;  // ends with '/'

// Only a regular file with something in it counts: opening a named pipe would wait for a
// writer that never comes. why: the system's reason when it does not.
static bool readable(const std::string& path, std::string* why) {
    long length = 0;
    FILE* fp = plat_open_regular(path.c_str(), LONG_MAX, &length, why);
    if (!fp) return false;
    std::fclose(fp);
    if (length == 0) *why = "empty";
    return length > 0;
}

static std::string as_folder(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::vector<std::string> data_search_dirs(const char* chosen_dir) {
    if (!chosen_dir || !*chosen_dir) chosen_dir = std::getenv("ZORBLETS_DATA");
    if (chosen_dir && *chosen_dir) return {as_folder(chosen_dir)};

    const std::string exe_dir = plat_executable_dir();
    std::vector<std::string> dirs;
    if (!exe_dir.empty()) {
        dirs.push_back(exe_dir + "data/");
        const std::string installed = ZORBLETS_INSTALL_DATA_FROM_BIN;
        dirs.push_back(as_folder(!installed.empty() && installed.front() == '/' ? installed : exe_dir + installed));
    }
    const char* xdg = std::getenv("XDG_DATA_DIRS");
    const std::string list = xdg && *xdg ? xdg : "/usr/local/share:/usr/share";
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(start, end - start);
        if (!entry.empty() && entry.front() == '/')
            dirs.push_back(as_folder(entry) + "rogue-zorblets/");  // relative entries are invalid
        start = end + 1;
    }
    return dirs;
}

bool find_data_files(std::string* why, const char* chosen_dir) {
    const std::vector<std::string> dirs = data_search_dirs(chosen_dir);
    // Remember, for the message, the folder that came closest, the file it lacked first and why.
    const char* lacking = ASSET_FILES[0]->name;
    std::string lacking_why = "no folder to look in";
    int best_present = -1;
    for (const std::string& dir : dirs) {
        const char* first_missing = nullptr;
        std::string missing_why;
        int present = 0;
        for (const AssetFile* file : ASSET_FILES) {
            std::string reason;
            if (readable(dir + file->name, &reason)) {
                ++present;
            } else if (!first_missing) {
                first_missing = file->name;
                missing_why = reason;
            }
        }
        if (!first_missing) {
            data_dir = dir;
            return true;
        }
        if (present > best_present) {
            best_present = present;
            lacking = first_missing;
            lacking_why = missing_why;
        }
    }
    std::string where;
    for (const std::string& dir : dirs) where += (where.empty() ? "" : ", ") + dir;
    if (why) *why = std::string("cannot read data file \"") + lacking + "\": " + lacking_why + "; looked in " + where;
    return false;
}

void use_data_dir(const char* dir) { data_dir = dir ? dir : ""; }

const char* data_file(const char* name) {
    static std::string path;
    path = data_dir + name;
    return path.c_str();
}

}  // namespace zorblets
