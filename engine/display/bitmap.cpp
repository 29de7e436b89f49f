// Bitmap files and images: .bmp files read into a loaded-file record, and 8-bit images cut
// out of one and copied into a page.
//
// Every file is treated as hostile: it is checked against what the loader will do with it
// before anything is allocated or read, and refused with 0 when the pixel data it claims
// would not be where, or as large as, the loader needs it.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/display/display.h"
#include "engine/platform/util/bytes.h"
#include "engine/platform/util/file.h"

BITMAP_FILE bitmap8bit;
BITMAP_FILE bitmap16bit;

namespace {

constexpr long FILE_HEADER_BYTES = 14;
constexpr long INFO_HEADER_BYTES = 40;
constexpr long PALETTE_BYTES = 256 * 4;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Bytes = std::unique_ptr<UCHAR[], FreeDeleter>;

Bytes allocate(long long bytes) {
    if (bytes <= 0 || bytes > INT_MAX) return nullptr;
    return Bytes(static_cast<UCHAR*>(std::malloc(static_cast<size_t>(bytes))));
}

struct FileCloser {
    void operator()(std::FILE* fp) const { std::fclose(fp); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool read_exactly(std::FILE* fp, void* into, long bytes) {
    return std::fread(into, 1, static_cast<size_t>(bytes), fp) == static_cast<size_t>(bytes);
}

// The headers are little-endian in the file whatever the machine.
BITMAPFILEHEADER decode_file_header(const UCHAR (&p)[FILE_HEADER_BYTES]) {
    return {le16(p, 0), le32(p, 2), le16(p, 6), le16(p, 8), le32(p, 10)};
}

BITMAPINFOHEADER decode_info_header(const UCHAR (&p)[INFO_HEADER_BYTES]) {
    return {le32(p, 0),
            static_cast<LONG>(le32(p, 4)),
            static_cast<LONG>(le32(p, 8)),
            le16(p, 12),
            le16(p, 14),
            le32(p, 16),
            le32(p, 20),
            static_cast<LONG>(le32(p, 24)),
            static_cast<LONG>(le32(p, 28)),
            le32(p, 32),
            le32(p, 36)};
}

// Whether the loader can read the picture the headers describe out of a file of file_bytes,
// of which headers_end bytes are taken by the headers and the palette. Only the layouts the
// loader turns over correctly pass: uncompressed, bottom row first, 8, 16 or 24 bits, rows
// without padding, and pixel data (the last biSizeImage bytes) that holds every row and
// does not reach back into the headers.
bool readable_layout(const BITMAPINFOHEADER& info, long file_bytes, long headers_end) {
    if (info.biCompression != 0) return false;
    if (info.biBitCount != 8 && info.biBitCount != 16 && info.biBitCount != 24) return false;
    if (info.biWidth <= 0 || info.biHeight <= 0) return false;
    if (info.biSizeImage == 0 || info.biSizeImage > INT_MAX / 2) return false;
    const long long row_bytes = static_cast<long long>(info.biWidth) * (info.biBitCount / 8);
    if (row_bytes > info.biSizeImage) return false;  // and so the product below cannot overflow
    const long long image_bytes = row_bytes * info.biHeight;
    if (image_bytes > info.biSizeImage) return false;
    // Rows of a length that is not a multiple of 4 are padded in a standard file: only a
    // file holding exactly the unpadded rows is read.
    if (row_bytes % 4 != 0 && image_bytes != info.biSizeImage) return false;
    // In 64 bits: long has 32 on some targets, where a DWORD comparison would wrap.
    return headers_end <= file_bytes &&
           static_cast<long long>(info.biSizeImage) <= static_cast<long long>(file_bytes) - headers_end;
}

}  // namespace

int Load_Bitmap_File(BITMAP_FILE_PTR bitmap, const char* filename) {
    if (!bitmap || !filename) return 0;
    long file_bytes = 0;
    File fp(plat_open_regular(filename, LONG_MAX, &file_bytes, nullptr));
    if (!fp) return 0;

    UCHAR header[FILE_HEADER_BYTES];
    if (!read_exactly(fp.get(), header, FILE_HEADER_BYTES)) return 0;
    bitmap->bitmapfileheader = decode_file_header(header);
    if (bitmap->bitmapfileheader.bfType != BITMAP_ID) return 0;

    // A BMP file: the pixels held so far are given up now, so that whatever happens next
    // the record never pairs new headers with old pixels.
    Unload_Bitmap_File(bitmap);

    UCHAR info_bytes[INFO_HEADER_BYTES];
    if (!read_exactly(fp.get(), info_bytes, INFO_HEADER_BYTES)) return 0;
    BITMAPINFOHEADER& info = bitmap->bitmapinfoheader;
    info = decode_info_header(info_bytes);
    // Later header versions are longer; their palette follows the whole header.
    if (info.biSize < INFO_HEADER_BYTES || static_cast<long long>(info.biSize) > file_bytes) return 0;
    long headers_end = FILE_HEADER_BYTES + static_cast<long>(info.biSize);
    if (std::fseek(fp.get(), headers_end, SEEK_SET) != 0) return 0;

    if (info.biBitCount == 8) {
        UCHAR entries[PALETTE_BYTES];
        if (!read_exactly(fp.get(), entries, PALETTE_BYTES)) return 0;
        // Stored blue, green, red, reserved.
        for (int i = 0; i < 256; ++i)
            bitmap->palette[i] = {entries[4 * i + 2], entries[4 * i + 1], entries[4 * i], PC_NOCOLLAPSE};
        headers_end += PALETTE_BYTES;
    }

    if (!readable_layout(info, file_bytes, headers_end)) return 0;
    const long data_bytes = static_cast<long>(info.biSizeImage);
    if (std::fseek(fp.get(), -data_bytes, SEEK_END) != 0) return 0;

    const int width = info.biWidth;
    const int height = info.biHeight;
    Bytes pixels;
    if (info.biBitCount == 8 || info.biBitCount == 16) {
        pixels = allocate(data_bytes);
        if (!pixels || !read_exactly(fp.get(), pixels.get(), data_bytes)) return 0;
    } else {
        Bytes raw = allocate(data_bytes);
        pixels = allocate(2LL * width * height);
        if (!raw || !pixels || !read_exactly(fp.get(), raw.get(), data_bytes)) return 0;
        // Blue, green, red to 5 bits each, red highest.
        for (long i = 0; i < static_cast<long>(width) * height; ++i) {
            const UCHAR* bgr = raw.get() + 3 * i;
            const USHORT pixel = static_cast<USHORT>((bgr[0] >> 3) + ((bgr[1] >> 3) << 5) + ((bgr[2] >> 3) << 10));
            std::memcpy(pixels.get() + 2 * i, &pixel, sizeof pixel);
        }
        info.biBitCount = 16;
    }
    fp.reset();

    if (!Flip_Bitmap(pixels.get(), width * (info.biBitCount / 8), height)) return 0;
    bitmap->buffer = pixels.release();
    return 1;
}

int Unload_Bitmap_File(BITMAP_FILE_PTR bitmap) {
    if (bitmap && bitmap->buffer) {
        std::free(bitmap->buffer);
        bitmap->buffer = nullptr;
    }
    return 1;
}

int Flip_Bitmap(UCHAR* image, int bytes_per_line, int height) {
    if (!image || bytes_per_line < 0 || height < 0) return 0;
    const long long total = static_cast<long long>(bytes_per_line) * height;
    if (total == 0) return 1;
    Bytes work = allocate(total);
    if (!work) return 0;
    std::memcpy(work.get(), image, static_cast<size_t>(total));
    for (int i = 0; i < height; ++i)
        std::memcpy(image + static_cast<size_t>(height - 1 - i) * bytes_per_line,
                    work.get() + static_cast<size_t>(i) * bytes_per_line, static_cast<size_t>(bytes_per_line));
    return 1;
}

int Create_Bitmap(BITMAP_IMAGE_PTR image, int x, int y, int width, int height) {
    if (!image || width <= 0 || height <= 0) return 0;
    const long long bytes = static_cast<long long>(width) * height;
    if (bytes > INT_MAX) return 0;
    auto* pixels = static_cast<UCHAR*>(std::calloc(static_cast<size_t>(bytes), 1));
    if (!pixels) return 0;
    image->buffer = pixels;
    image->state = BITMAP_STATE_ALIVE;
    image->attr = 0;
    image->x = x;
    image->y = y;
    image->width = width;
    image->height = height;
    image->num_bytes = static_cast<int>(bytes);
    return 1;
}

int Destroy_Bitmap(BITMAP_IMAGE_PTR image) {
    if (!image || !image->buffer) return 0;
    std::free(image->buffer);
    std::memset(image, 0, sizeof *image);
    return 1;
}

const UCHAR* Bitmap_Cell(BITMAP_FILE_PTR bitmap, int width, int height, int cx, int cy, int mode) {
    // Only an 8-bit picture can be cut into 8-bit pieces, and only where they lie wholly
    // inside the picture.
    if (!bitmap || !bitmap->buffer || bitmap->bitmapinfoheader.biBitCount != 8) return nullptr;
    if (width <= 0 || height <= 0) return nullptr;
    long long x = cx, y = cy;
    if (mode == BITMAP_EXTRACT_MODE_CELL) {
        x = x * (width + 1) + 1;
        y = y * (height + 1) + 1;
    }
    const long long file_width = bitmap->bitmapinfoheader.biWidth;
    const long long file_height = bitmap->bitmapinfoheader.biHeight;
    if (x < 0 || y < 0 || x + width > file_width || y + height > file_height) return nullptr;
    return bitmap->buffer + y * file_width + x;
}

int Load_Image_Bitmap(BITMAP_IMAGE_PTR image, BITMAP_FILE_PTR bitmap, int cx, int cy, int mode) {
    if (!image || !image->buffer) return 0;
    const UCHAR* source = Bitmap_Cell(bitmap, image->width, image->height, cx, cy, mode);
    if (!source) return 0;
    const size_t file_width = static_cast<size_t>(bitmap->bitmapinfoheader.biWidth);
    for (int row = 0; row < image->height; ++row)
        std::memcpy(image->buffer + static_cast<size_t>(row) * image->width, source + row * file_width,
                    static_cast<size_t>(image->width));
    image->attr |= BITMAP_ATTR_LOADED;
    return 1;
}

int Draw_Bitmap(BITMAP_IMAGE_PTR source_bitmap, UCHAR* dest_buffer, int lpitch, int transparent) {
    if (!source_bitmap || !(source_bitmap->attr & BITMAP_ATTR_LOADED) || !source_bitmap->buffer || !dest_buffer)
        return 0;
    const BITMAP_IMAGE& image = *source_bitmap;
    // Only the part inside the clip rectangle is drawn, so an image placed partly off the
    // page never writes outside it.
    const long long left = std::max<long long>(image.x, min_clip_x);
    const long long right = std::min<long long>(static_cast<long long>(image.x) + image.width - 1, max_clip_x);
    const long long top = std::max<long long>(image.y, min_clip_y);
    const long long bottom = std::min<long long>(static_cast<long long>(image.y) + image.height - 1, max_clip_y);
    if (left > right || top > bottom) return 1;
    const size_t run = static_cast<size_t>(right - left + 1);
    for (long long y = top; y <= bottom; ++y) {
        const UCHAR* src = image.buffer + (y - image.y) * image.width + (left - image.x);
        UCHAR* dest = dest_buffer + y * lpitch + left;
        if (!transparent) {
            std::memcpy(dest, src, run);
        } else {
            for (size_t i = 0; i < run; ++i)
                if (src[i]) dest[i] = src[i];
        }
    }
    return 1;
}

int Scroll_Bitmap() { return 1; }
int Copy_Bitmap() { return 1; }
