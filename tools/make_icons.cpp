// Writes the game's icon as rogue-zorblets-N.png (N = 32, 64, 128, 256) into the directory
// given as the argument.
#include <cstdio>
#include <string>

#include "tools/assets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    const Picture icon = make_icon();
    for (int scale : ICON_SCALES) {
        const std::string path = std::string(argv[1]) + "/rogue-zorblets-" + std::to_string(ICON_SIZE * scale) + ".png";
        const Bytes bytes = png_file(icon, scale);
        FILE* fp = std::fopen(path.c_str(), "wb");
        if (!fp) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
        if (std::fclose(fp) != 0 || !written) {
            std::fprintf(stderr, "make_icons: error writing %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
