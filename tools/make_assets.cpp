// Writes the game's twelve pictures and sounds into the directory given as the argument.
#include <cstdio>
#include <string>

#include "tools/assets.h"

// Files are made and written one at a time; the first failure ends the run and leaves the earlier
// ones in place. The directory must exist, as fopen creates none.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    for (const Asset& asset : assets) {
        const std::string path = std::string(argv[1]) + "/" + asset.file.name;
        const Bytes bytes = asset.make();
        FILE* fp = std::fopen(path.c_str(), "wb");
        if (!fp) {
            std::fprintf(stderr, "make_assets: cannot write %s\n", path.c_str());
            return 1;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
        // fclose is called first, so the file is closed even after a short write and a failed
        // flush is noticed.
        if (std::fclose(fp) != 0 || !written) {
            std::fprintf(stderr, "make_assets: error writing %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
