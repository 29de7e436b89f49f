// Writes the game's icon as rogue-zorblets-N.png (N = 32, 64, 128, 256, and 48),
// rogue-zorblets.svg and, all the PNG sizes in one, the Windows icon file rogue-zorblets.ico
// into the directory given as the argument.
#include <cstdio>
#include <string>

#include "tools/assets.h"

namespace {

// Succeeds only if every byte is written and the close succeeds too; any failure is reported on
// stderr with the path, and whatever reached the disk stays there.
bool write_file(const std::string& path, const void* data, std::size_t size) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(data, 1, size, fp) == size;
    // The close comes first in the test so that it runs even after a short write; it also flushes
    // buffered data, so a full disk may show up only here.
    if (std::fclose(fp) != 0 || !written) {
        std::fprintf(stderr, "make_icons: error writing %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        // Status 2 marks wrong usage, while 1 means that a file could not be written.
        return 2;
    }
    const std::string dir = argv[1];
    const Picture icon = make_icon();
    for (int scale : ICON_SCALES) {
        const Bytes bytes = png_file(icon, scale);
        if (!write_file(dir + "/rogue-zorblets-" + std::to_string(ICON_SIZE * scale) + ".png", bytes.data(),
                        bytes.size()))
            return 1;
    }
    // Scale 1 keeps the drawing's own pixels; the larger canvas adds the extra size.
    const Bytes margin = png_file(centred_on(icon, ICON_MARGIN_SIZE), 1);
    if (!write_file(dir + "/rogue-zorblets-" + std::to_string(ICON_MARGIN_SIZE) + ".png", margin.data(), margin.size()))
        return 1;
    const std::string svg = svg_file(icon);
    if (!write_file(dir + "/rogue-zorblets.svg", svg.data(), svg.size())) return 1;
    const Bytes ico = ico_file(icon);
    // Each earlier failure has already returned, so 0 means that all the files were written.
    return write_file(dir + "/rogue-zorblets.ico", ico.data(), ico.size()) ? 0 : 1;
}
