// The display engine: display set-up, pages and frame clock, palette, bitmaps, drawing
// primitives and text, screen transitions and the error log.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/platform/types.h"

// ---------------------------------------------------------------------------------------
// Display set-up, pages and frame clock.

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int SCREEN_BPP = 8;

extern LPDIRECTDRAW lpdd;
extern LPDIRECTDRAWSURFACE lpddsprimary;
extern LPDIRECTDRAWSURFACE lpddsback;
extern LPDIRECTDRAWPALETTE lpddpal;
extern LPDIRECTDRAWCLIPPER lpddclipper;
extern UCHAR* primary_buffer;
extern UCHAR* back_buffer;
extern int primary_lpitch;
extern int back_lpitch;
extern DWORD start_clock_count;
extern int min_clip_x, max_clip_x, min_clip_y, max_clip_y;
extern int screen_width, screen_height, screen_bpp;
extern DDSURFACEDESC ddsd;
extern DDSCAPS ddscaps;

int DD_Init(int width, int height, int bpp);
int DD_Shutdown();
LPDIRECTDRAWCLIPPER DD_Attach_Clipper(LPDIRECTDRAWSURFACE lpdds, int num_rects, LPRECT clip_list);
LPDIRECTDRAWSURFACE DD_Create_Surface(int width, int height, int mem_flags);
int DD_Flip();
int DD_Wait_For_Vsync();
int DD_Fill_Surface(LPDIRECTDRAWSURFACE lpdds, int color);
UCHAR* DD_Lock_Surface(LPDIRECTDRAWSURFACE lpdds, int* lpitch);
int DD_Unlock_Surface(LPDIRECTDRAWSURFACE lpdds, UCHAR* surface_buffer);
UCHAR* DD_Lock_Primary_Surface();
int DD_Unlock_Primary_Surface();
UCHAR* DD_Lock_Back_Surface();
int DD_Unlock_Back_Surface();

DWORD Get_Clock();
DWORD Start_Clock();
DWORD Wait_Clock(DWORD count);

// ---------------------------------------------------------------------------------------
// Palette.

constexpr UCHAR PC_NOCOLLAPSE = 4;

extern PALETTEENTRY palette[256];

int Set_Palette_Entry(int color_index, LPPALETTEENTRY color);
int Get_Palette_Entry(int color_index, LPPALETTEENTRY color);
int Set_Palette(LPPALETTEENTRY set_palette);
int Save_Palette(LPPALETTEENTRY sav_palette);
int Rotate_Colors(int start_index, int colors);
int Load_Palette_From_File(const char* filename, LPPALETTEENTRY palette);
int Save_Palette_To_File(const char* filename, LPPALETTEENTRY palette);
int Blink_Colors();

// ---------------------------------------------------------------------------------------
// Bitmap files and images.

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// The two headers lie back to back exactly as in the file.
typedef struct BITMAP_FILE_TAG {
    BITMAPFILEHEADER bitmapfileheader;
    BITMAPINFOHEADER bitmapinfoheader;
    PALETTEENTRY palette[256];
    UCHAR* buffer;
} BITMAP_FILE, *BITMAP_FILE_PTR;

constexpr int BITMAP_ID = 0x4D42;
constexpr int BITMAP_STATE_DEAD = 0;
constexpr int BITMAP_STATE_ALIVE = 1;
constexpr int BITMAP_STATE_DYING = 2;
constexpr int BITMAP_ATTR_LOADED = 128;
constexpr int BITMAP_EXTRACT_MODE_CELL = 0;
constexpr int BITMAP_EXTRACT_MODE_ABS = 1;

typedef struct BITMAP_IMAGE_TYP {
    int state;
    int attr;
    int x, y;
    int width, height;
    int num_bytes;
    UCHAR* buffer;
} BITMAP_IMAGE, *BITMAP_IMAGE_PTR;

extern BITMAP_FILE bitmap8bit;
extern BITMAP_FILE bitmap16bit;

int Load_Bitmap_File(BITMAP_FILE_PTR bitmap, const char* filename);
int Unload_Bitmap_File(BITMAP_FILE_PTR bitmap);
int Flip_Bitmap(UCHAR* image, int bytes_per_line, int height);
int Create_Bitmap(BITMAP_IMAGE_PTR image, int x, int y, int width, int height);
int Destroy_Bitmap(BITMAP_IMAGE_PTR image);
// The top-left pixel of a width x height piece of a loaded 8-bit picture, found by cell or
// absolute position as in Load_Image_Bitmap; null when the piece does not lie inside it.
const UCHAR* Bitmap_Cell(BITMAP_FILE_PTR bitmap, int width, int height, int cx, int cy, int mode);
int Load_Image_Bitmap(BITMAP_IMAGE_PTR image, BITMAP_FILE_PTR bitmap, int cx, int cy, int mode);
int Draw_Bitmap(BITMAP_IMAGE_PTR source_bitmap, UCHAR* dest_buffer, int lpitch, int transparent);
int Scroll_Bitmap();
int Copy_Bitmap();

// ---------------------------------------------------------------------------------------
// Drawing primitives and text.

int Draw_Pixel(int x, int y, int color, UCHAR* video_buffer, int lpitch);
void HLine(int x1, int x2, int y, int color, UCHAR* vbuffer, int lpitch);
void VLine(int y1, int y2, int x, int color, UCHAR* vbuffer, int lpitch);
int Draw_Line(int xo, int yo, int x1, int y1, UCHAR color, UCHAR* vb_start, int lpitch);
int Clip_Line(int& x1, int& y1, int& x2, int& y2);
int Draw_Clip_Line(int x0, int y0, int x1, int y1, UCHAR color, UCHAR* dest_buffer, int lpitch);
int Draw_Rectangle(int x1, int y1, int x2, int y2, int color, LPDIRECTDRAWSURFACE lpdds);
int Draw_Text_GDI(const char* text, int x, int y, DWORD color, LPDIRECTDRAWSURFACE lpdds);
int Draw_Text_GDI(const char* text, int x, int y, int color, LPDIRECTDRAWSURFACE lpdds);
int Color_Scan(int x1, int y1, int x2, int y2, UCHAR scan_start, UCHAR scan_end, UCHAR* scan_buffer, int scan_lpitch);

// ---------------------------------------------------------------------------------------
// Screen transitions.

constexpr int TRANSITION_FADE_BLACK = 0;
constexpr int TRANSITION_FADE_WHITE = 1;
constexpr int TRANSITION_WIPE_SIDES = 2;
constexpr int TRANSITION_WIPE_TOP_BOTTOM = 3;
constexpr int TRANSITION_DISSOLVE = 4;
constexpr int TRANSITION_WIPE_EDGES = 5;
constexpr int TRANSITION_FADE_BLUE = 6;
constexpr int TRANSITION_FADE_RED = 7;
constexpr int TRANSITION_FADE_GREEN = 8;

void Screen_Transitions(int effect, UCHAR* vbuffer, int lpitch);
int Screen_Transition();

// ---------------------------------------------------------------------------------------
// Error log.

extern std::FILE* fp_error;  // the open log; null while none is open

int Open_Error_File(const char* filename);
int Close_Error_File();
int Write_Error(const char* string, ...);
