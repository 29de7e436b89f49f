// Text on a surface, through the platform's drawing context: glyphs only, the background
// left as it is, (x, y) the top-left of the text.
#include "engine/display/display.h"
#include "engine/platform/platform.h"

int Draw_Text_GDI(const char* text, int x, int y, DWORD color, LPDIRECTDRAWSURFACE lpdds) {
    HDC dc = plat_surface_get_dc(lpdds);
    if (!dc) return 0;
    plat_dc_set_text_color(dc, color);
    plat_dc_text_out(dc, x, y, text);
    plat_surface_release_dc(lpdds, dc);
    return 1;
}

int Draw_Text_GDI(const char* text, int x, int y, int color, LPDIRECTDRAWSURFACE lpdds) {
    // Only the low 8 bits name a palette entry, as for every other colour index.
    const PALETTEENTRY& entry = palette[color & 0xFF];
    const DWORD rgb = entry.peRed + (entry.peGreen << 8) + (entry.peBlue << 16);
    return Draw_Text_GDI(text, x, y, rgb, lpdds);
}
