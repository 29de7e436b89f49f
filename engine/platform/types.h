// The plain types the engine's public headers are written in: numbers, colours, rectangles,
// and the display's handles and surface description.
#pragma once

#include <cstddef>
#include <cstdint>

using UCHAR = unsigned char;
using USHORT = std::uint16_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using HWND = void*;
using HINSTANCE = void*;

struct PALETTEENTRY {
    UCHAR peRed;
    UCHAR peGreen;
    UCHAR peBlue;
    UCHAR peFlags;
};
using LPPALETTEENTRY = PALETTEENTRY*;

// Right and bottom edges are excluded, as in every rectangle handed to the display.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECT = RECT*;

// A rectangle-list region: a 32-byte header followed by count RECTs.
struct RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};
struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};
using LPRGNDATA = RGNDATA*;
constexpr DWORD RDH_RECTANGLES = 1;

struct DDDevice;
struct DDSurface;
struct DDPalette;
struct DDClipper;
struct DDDrawContext;
using LPDIRECTDRAW = DDDevice*;
using LPDIRECTDRAWSURFACE = DDSurface*;
using LPDIRECTDRAWPALETTE = DDPalette*;
using LPDIRECTDRAWCLIPPER = DDClipper*;
using HDC = DDDrawContext*;

// Surface capability bits (only placement and kind matter to this layer).
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x00000040;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x00000200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x00000800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x00004000;

// Surface description shared by the display set-up and the lock functions.
struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    void* lpSurface;
    DWORD ddsCaps;
};
struct DDSCAPS {
    DWORD dwCaps;
};
