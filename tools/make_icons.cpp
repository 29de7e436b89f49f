// Writes the game's icon as rogue-zorblets-N.png (N = 32, 64, 128, 256), and all of them as the
// Windows icon file rogue-zorblets.ico, into the directory given as the argument.
#include <cstdio>
#include <string>

#include "tools/assets.h"

static bool write_file(const std::string& path, const Bytes& bytes) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    if (std::fclose(fp) != 0 || !written) {
        std::fprintf(stderr, "make_icons: error writing %s\n", path.c_str());
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const Picture icon = make_icon();
    for (int scale : ICON_SCALES) {
        if (!write_file(dir + "/rogue-zorblets-" + std::to_string(ICON_SIZE * scale) + ".png", png_file(icon, scale)))
            return 1;
    }
    return write_file(dir + "/rogue-zorblets.ico", ico_file(icon)) ? 0 : 1;
}
