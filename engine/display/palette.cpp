// The display palette: the engine's copy of it, single entries, rotation and palette files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/display/display.h"
#include "engine/platform/platform.h"
#include "engine/platform/util/file.h"

PALETTEENTRY palette[256];

int Set_Palette_Entry(int color_index, LPPALETTEENTRY color) {
    if (color_index < 0 || color_index > 255 || !color) return 0;
    plat_palette_set_entries(lpddpal, color_index, 1, color);
    palette[color_index] = *color;
    return 1;
}

int Get_Palette_Entry(int color_index, LPPALETTEENTRY color) {
    if (color_index < 0 || color_index > 255 || !color) return 0;
    *color = palette[color_index];
    return 1;
}

int Set_Palette(LPPALETTEENTRY set_palette) {
    if (!set_palette) return 0;
    std::memmove(palette, set_palette, sizeof palette);
    plat_palette_set_entries(lpddpal, 0, 256, palette);
    return 1;
}

int Save_Palette(LPPALETTEENTRY sav_palette) {
    if (!sav_palette) return 0;
    std::memmove(sav_palette, palette, sizeof palette);
    return 1;
}

int Rotate_Colors(int start_index, int colors) {
    // A run that does not lie inside the palette is refused rather than read past it.
    if (start_index < 0 || colors < 1 || colors > 256 || start_index + colors > 256) return 0;
    PALETTEENTRY work[256];
    plat_palette_get_entries(lpddpal, start_index, colors, work);
    if (!lpddpal) std::memcpy(work, palette + start_index, sizeof(PALETTEENTRY) * static_cast<size_t>(colors));
    plat_palette_set_entries(lpddpal, start_index + 1, colors - 1, work);
    plat_palette_set_entries(lpddpal, start_index, 1, &work[colors - 1]);
    if (lpddpal) {
        plat_palette_get_entries(lpddpal, 0, 256, palette);
    } else {
        std::memmove(palette + start_index + 1, work, sizeof(PALETTEENTRY) * static_cast<size_t>(colors - 1));
        palette[start_index] = work[colors - 1];
    }
    return 1;
}

int Load_Palette_From_File(const char* filename, LPPALETTEENTRY pal) {
    if (!filename || !pal) return 0;
    // 1024 numbers with generous room between them; a larger file is not a palette.
    constexpr long MAX_PALETTE_FILE = 1 << 20;
    long length = 0;
    FILE* fp = plat_open_regular(filename, MAX_PALETTE_FILE, &length, nullptr);
    if (!fp) return 0;
    std::string text(static_cast<size_t>(length), '\0');
    text.resize(std::fread(text.data(), 1, text.size(), fp));
    std::fclose(fp);
    // Any layout of whitespace-separated integers is accepted, CR LF line ends included;
    // reading stops at the end of the file or at the first thing that is not an integer.
    const char* p = text.c_str();
    for (int i = 0; i < 256; ++i) {
        UCHAR* fields[4] = {&pal[i].peRed, &pal[i].peGreen, &pal[i].peBlue, &pal[i].peFlags};
        for (UCHAR* field : fields) {
            char* end = nullptr;
            const long value = std::strtol(p, &end, 10);
            if (end == p) return 1;
            p = end;
            *field = static_cast<UCHAR>(static_cast<unsigned long>(value) & 0xFF);
        }
    }
    return 1;
}

int Save_Palette_To_File(const char* filename, LPPALETTEENTRY pal) {
    if (!filename || !pal) return 0;
    FILE* fp = std::fopen(filename, "w");
    if (!fp) return 0;
    for (int i = 0; i < 256; ++i)
        std::fprintf(fp, "\n%d %d %d %d", pal[i].peRed, pal[i].peGreen, pal[i].peBlue, pal[i].peFlags);
    std::fclose(fp);
    return 1;
}

int Blink_Colors() { return 1; }
