// The start-up check over a data folder with one fuzzed file among the generated ones: the
// first byte of the input chooses which file, the rest is its content. The check never
// reads past a buffer, and whatever it says names the file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/testing/test_support.h"
#include "game/game.h"

using namespace zorblets;

namespace {

std::string folder;  // the scratch data folder, ending in '/'

bool write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && written;
}

bool copy_file(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) return false;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(in);
    return write_file(to, bytes.data(), bytes.size());
}

void remove_folder() {
    for (const AssetFile* file : ASSET_FILES) std::remove((folder + file->name).c_str());
    rmdir(folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat_test_headless();
    plat_test_use_virtual_clock(0, 1);
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    folder = std::string(dir) + "/zorblets_data_check_" + std::to_string(getpid()) + "/";
    mkdir(folder.c_str(), 0700);
    for (const AssetFile* file : ASSET_FILES)
        if (!copy_file(std::string(ZORBLETS_DATA_DIR) + file->name, folder + file->name)) std::abort();
    std::atexit(remove_folder);
    use_data_dir(folder.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char* name = ASSET_FILES[data[0] % ASSET_FILES.size()]->name;
    const std::string path = folder + name;
    if (!write_file(path, data + 1, size - 1)) std::abort();
    std::string why;
    if (!check_data_files(&why) && why.find(name) == std::string::npos) std::abort();
    if (!copy_file(std::string(ZORBLETS_DATA_DIR) + name, path)) std::abort();
    return 0;
}
