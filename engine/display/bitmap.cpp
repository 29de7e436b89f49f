// Placeholder until the bitmap loader is built.
#include "engine/display/display.h"

BITMAP_FILE bitmap8bit;
BITMAP_FILE bitmap16bit;

int Load_Bitmap_File(BITMAP_FILE_PTR, const char*) { return 0; }
int Unload_Bitmap_File(BITMAP_FILE_PTR) { return 1; }
int Create_Bitmap(BITMAP_IMAGE_PTR, int, int, int, int) { return 0; }
int Destroy_Bitmap(BITMAP_IMAGE_PTR) { return 0; }
int Load_Image_Bitmap(BITMAP_IMAGE_PTR, BITMAP_FILE_PTR, int, int, int) { return 0; }
int Draw_Bitmap(BITMAP_IMAGE_PTR, UCHAR*, int, int) { return 0; }
