// Bitmap files and images: loading, turning rows upright, palettes, the 24-bit conversion,
// damaged files, cutting images out of a picture and drawing them.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/display.h"
#include "game/game.h"
#include "support/headless.h"
#include "support/le_bytes.h"

namespace {

using Bytes = std::vector<UCHAR>;

// What goes into a test file; the defaults make a well-formed file of the engine's form.
struct BmpSpec {
    // The caller still has to supply the pixels: 4 x 2 at 8 bits a pixel needs 8 bytes.
    int width = 4;
    int height = 2;
    int bits = 8;
    Bytes pixels;         // as stored in the file: bottom row first
    int size_image = -1;  // biSizeImage; -1: the size of pixels
    int compression = 0;
    // make_bmp writes header fields up to byte 37 whatever this says, so in a file without a
    // palette it must be at least 24.
    int info_size = 40;
    Bytes gap;  // bytes between the palette and the pixel data
};

// File header, information header, for 8 bits a palette whose entry i is stored as blue i,
// green i + 1, red i + 2, then the pixel data at the very end.
Bytes make_bmp(const BmpSpec& s) {
    // 256 entries of 4 bytes. Other depths get no palette, so their pixel data follows the headers
    // directly.
    const size_t palette_bytes = s.bits == 8 ? 1024 : 0;
    // The vector starts zeroed, so header fields not written below are 0 in the file.
    Bytes b(14 + static_cast<size_t>(s.info_size) + palette_bytes);
    // Little-endian, so the file begins with the bytes 'B', 'M'.
    put_le16(b, 0, 0x4D42);
    // Where the pixel data starts. The gap is not yet in b, so its size is added; with the
    // defaults this is 14 + 40 + 1024 = 1078.
    put_le32(b, 10, static_cast<unsigned>(b.size() + s.gap.size()));
    put_le32(b, 14, static_cast<unsigned>(s.info_size));
    put_le32(b, 18, static_cast<unsigned>(s.width));
    put_le32(b, 22, static_cast<unsigned>(s.height));
    put_le16(b, 26, 1);
    put_le16(b, 28, static_cast<unsigned>(s.bits));
    put_le32(b, 30, static_cast<unsigned>(s.compression));
    // An explicit size_image lets a test claim a size that differs from the bytes really appended.
    put_le32(b, 34, static_cast<unsigned>(s.size_image < 0 ? static_cast<int>(s.pixels.size()) : s.size_image));
    // Values wrap at a byte: entry 255 is stored as 255, 0, 1. The fourth byte of each entry stays
    // 0.
    for (size_t i = 0; i < palette_bytes / 4; ++i) {
        const size_t at = 14 + static_cast<size_t>(s.info_size) + 4 * i;
        b[at] = static_cast<UCHAR>(i);
        b[at + 1] = static_cast<UCHAR>(i + 1);
        b[at + 2] = static_cast<UCHAR>(i + 2);
    }
    b.insert(b.end(), s.gap.begin(), s.gap.end());
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    // The total size is known only now, after everything is appended: 1078 + 8 = 1086 for a 4 x 2
    // picture of 8 bits.
    put_le32(b, 2, static_cast<unsigned>(b.size()));
    return b;
}

// A file of its own for each test and process, as tests run side by side.
std::string write_temp(const Bytes& bytes) {
    // current_test_info() is null outside a running test, so this may be called only from within
    // one. A second call in the same test reuses the same path.
    const std::string path = testing::TempDir() + "zorblets_" +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                             std::to_string(getpid()) + ".bmp";
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // caller opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A loaded-file record that releases its pixels when the test ends.
struct LoadedFile {
    // Zeroed, so that if no load succeeds the destructor passes on a null buffer, which
    // Unload_Bitmap_File accepts.
    BITMAP_FILE file{};
    ~LoadedFile() { Unload_Bitmap_File(&file); }
    // Can be called repeatedly on one record, which is how the tests check what a second load does
    // to pixels already held. The temporary file is removed before the result is returned, so a
    // failing assertion leaves none behind.
    int load(const Bytes& bytes) {
        const std::string path = write_temp(bytes);
        const int result = Load_Bitmap_File(&file, path.c_str());
        std::remove(path.c_str());
        return result;
    }
    // Reads n bytes without a check, so call it only after a successful load and with n no larger
    // than the converted picture.
    Bytes pixels(size_t n) const { return Bytes(file.buffer, file.buffer + n); }
};

TEST(BitmapFile, EightBitRowsAreTurnedUprightAndThePaletteConverted) {
    BmpSpec s;
    s.width = 2;
    s.height = 2;
    // Rows are packed with no padding to 4 bytes: 2 x 2 pixels are exactly 4 bytes.
    s.pixels = {1, 2, 3, 4};  // bottom row 1 2, top row 3 4
    LoadedFile f;
    ASSERT_EQ(f.load(make_bmp(s)), 1);
    EXPECT_EQ(f.pixels(4), (Bytes{3, 4, 1, 2}));
    // The headers are byte-packed as in the file: compare copies (+), not references.
    EXPECT_EQ(+f.file.bitmapinfoheader.biWidth, 2);
    EXPECT_EQ(+f.file.bitmapinfoheader.biBitCount, 8);
    // Stored blue 10, green 11, red 12 at entry 10.
    const PALETTEENTRY& e = f.file.palette[10];
    EXPECT_EQ(e.peRed, 12);
    EXPECT_EQ(e.peGreen, 11);
    EXPECT_EQ(e.peBlue, 10);
    EXPECT_EQ(e.peFlags, PC_NOCOLLAPSE);
    EXPECT_EQ(f.file.palette[255].peRed, 1);  // 257 as a byte
}

TEST(BitmapFile, PixelDataIsTheLastSizeImageBytesWhateverTheOffsetSays) {
    BmpSpec s;
    s.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    // The file is 1078 + 10 + 8 bytes, so the pixels start at 1088. Reading straight after the
    // palette would bring in the 99s.
    s.gap = Bytes(10, 99);
    Bytes bytes = make_bmp(s);
    put_le32(bytes, 10, 0);  // a useless pixel-data offset
    LoadedFile f;
    ASSERT_EQ(f.load(bytes), 1);
    EXPECT_EQ(f.pixels(8), (Bytes{5, 6, 7, 8, 1, 2, 3, 4}));
}

TEST(BitmapFile, TwentyFourBitPixelsBecomeFiveFiveFive) {
    BmpSpec s;
    s.bits = 24;
    s.width = 4;
    s.height = 2;
    // Bottom row: (b 255, g 0, r 8) then three others; top row: white, black, pure red, pure green.
    s.pixels = {255, 0, 8, 0, 0, 248, 0, 248, 0, 248, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0};
    LoadedFile f;
    ASSERT_EQ(f.load(make_bmp(s)), 1);
    // The header is changed along with the pixels, so it describes the converted buffer and not
    // the file.
    EXPECT_EQ(+f.file.bitmapinfoheader.biBitCount, 16);
    std::vector<USHORT> got(8);
    std::memcpy(got.data(), f.file.buffer, 16);
    // Each colour keeps its top 5 bits, red highest. Blue 255, green 0, red 8 gives 1 << 10 | 0 <<
    // 5 | 31 = 0x041F. The file's second row comes first, as the rows are turned upright.
    EXPECT_EQ(got, (std::vector<USHORT>{0x7FFF, 0x0000, 0x7C00, 0x03E0, 0x041F, 0x7C00, 0x03E0, 0x001F}));
}

TEST(BitmapFile, SixteenBitPixelsAreTakenAsTheyAre) {
    BmpSpec s;
    s.bits = 16;
    s.width = 2;
    s.height = 2;
    s.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    LoadedFile f;
    ASSERT_EQ(f.load(make_bmp(s)), 1);
    // Only whole rows of 4 bytes change places; the two bytes of a pixel keep their order.
    EXPECT_EQ(f.pixels(8), (Bytes{5, 6, 7, 8, 1, 2, 3, 4}));
}

TEST(BitmapFile, LongerInformationHeaderIsSkippedToThePalette) {
    BmpSpec s;
    s.info_size = 124;
    s.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    LoadedFile f;
    ASSERT_EQ(f.load(make_bmp(s)), 1);
    // The palette starts at 14 + 124 = 138. Taken from byte 54, as with a 40-byte header, entry 0
    // would be read from the zeroed rest of the header and its red would be 0, not 2.
    EXPECT_EQ(f.file.palette[0].peRed, 2);
    EXPECT_EQ(f.pixels(8), (Bytes{5, 6, 7, 8, 1, 2, 3, 4}));
}

TEST(BitmapFile, LoadingAgainReplacesThePixels) {
    BmpSpec s;
    s.pixels = Bytes(8, 1);
    LoadedFile f;
    ASSERT_EQ(f.load(make_bmp(s)), 1);
    // The second picture is 8 x 2, 16 bytes, so the buffer of the first would be too small for it.
    s.width = 8;
    s.pixels = Bytes(16, 2);
    ASSERT_EQ(f.load(make_bmp(s)), 1);
    EXPECT_EQ(+f.file.bitmapinfoheader.biWidth, 8);
    EXPECT_EQ(f.pixels(16), Bytes(16, 2));
}

TEST(BitmapFile, NotABmpLeavesThePixelsAsTheyWere) {
    BmpSpec s;
    s.pixels = Bytes(8, 5);
    LoadedFile f;
    ASSERT_EQ(f.load(make_bmp(s)), 1);
    // The pointer itself is compared below, to show that the buffer was neither released nor
    // replaced.
    UCHAR* held = f.file.buffer;
    Bytes other = make_bmp(s);
    other[0] = 'P';
    EXPECT_EQ(f.load(other), 0);
    EXPECT_EQ(f.file.buffer, held);
    EXPECT_EQ(+f.file.bitmapinfoheader.biWidth, 4);
    // Called directly because load() would first create the file.
    EXPECT_EQ(Load_Bitmap_File(&f.file, (testing::TempDir() + "no-such-file.bmp").c_str()), 0);
    EXPECT_EQ(f.file.buffer, held);
}

TEST(BitmapFile, UnloadReleasesOnceAndAlwaysSucceeds) {
    BmpSpec s;
    s.pixels = Bytes(8, 5);
    LoadedFile f;
    ASSERT_EQ(f.load(make_bmp(s)), 1);
    EXPECT_EQ(Unload_Bitmap_File(&f.file), 1);
    EXPECT_EQ(f.file.buffer, nullptr);
    // A null buffer counts as success too. The destructor of f relies on this, as it unloads a
    // third time.
    EXPECT_EQ(Unload_Bitmap_File(&f.file), 1);
}

// Damaged and hostile files: each is refused, and the record holds no pixels afterwards.
struct Damage {
    const char* what;
    Bytes bytes;
};

// n must not be larger than b, as the range is not checked.
Bytes truncated(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); }
// Takes the bytes by value, so the caller's good file stays intact and calls can be nested to
// change two fields.
Bytes with32(Bytes b, size_t at, unsigned v) {
    put_le32(b, at, v);
    return b;
}
Bytes with16(Bytes b, size_t at, unsigned v) {
    put_le16(b, at, v);
    return b;
}

std::vector<Damage> damaged_files() {
    BmpSpec s;
    s.pixels = Bytes(8, 7);
    const Bytes good = make_bmp(s);  // 4 x 2, 8 bits, 1086 bytes
    BmpSpec odd;                     // 3 pixels a row: padded to 4 in a proper BMP
    odd.width = 3;
    // 3 x 2 pixels need 6 bytes; with a padding byte in each row the file holds 8.
    odd.pixels = Bytes(8, 7);
    BmpSpec rle = s;
    rle.compression = 1;
    BmpSpec short_header = s;
    // The palette now starts at byte 26 and overwrites the fields from there on, the bit depth
    // among them.
    short_header.info_size = 12;
    BmpSpec deep = s;
    deep.bits = 32;
    // 4 x 2 x 4 bytes, so the data has the right size and the depth alone is at fault.
    deep.pixels = Bytes(32, 7);
    BmpSpec shallow = s;
    shallow.bits = 4;
    shallow.pixels = Bytes(4, 7);
    BmpSpec wide24;
    wide24.bits = 24;
    wide24.width = 2;
    wide24.height = 1;
    wide24.pixels = Bytes(6, 7);
    wide24.size_image = 8;  // its single row padded to 8 bytes
    // Two pixels take 6 bytes; the two bytes added are zeros that fill the row up to a multiple of
    // 4.
    wide24.pixels.resize(8);
    BmpSpec deep24;
    deep24.bits = 24;
    deep24.pixels = Bytes(24, 7);
    const Bytes good24 = make_bmp(deep24);
    // Sizes refer to the good file, whose palette ends at byte 1078 of 1086. A pixel size of 40
    // would start at 1046, inside the palette. 0x10000 x 0x10000 is 2^32, which is 0 in 32 bits
    // and would pass for a tiny picture. 0x7FFFFFFC x 0x7FFFFFFF x 3 is about 1.4 x 10^19, above
    // the signed 64-bit limit of about 9.2 x 10^18.
    return {
        {"empty file", {}},
        {"shorter than the file header", truncated(good, 10)},
        {"shorter than the information header", truncated(good, 30)},
        {"shorter than the palette", truncated(good, 500)},
        {"size of the pixel data 0", with32(good, 34, 0)},
        {"pixel data larger than the file", with32(good, 34, 5000)},
        {"pixel data reaching back into the palette", with32(good, 34, 40)},
        {"pixel data smaller than the rows", with32(good, 34, 4)},
        {"width 0", with32(good, 18, 0)},
        {"height 0", with32(good, 22, 0)},
        {"negative width", with32(good, 18, static_cast<unsigned>(-4))},
        {"top-down rows (negative height)", with32(good, 22, static_cast<unsigned>(-2))},
        {"width x height overflows 32 bits", with32(with32(good, 18, 0x10000), 22, 0x10000)},
        {"huge width, small data", with32(good, 18, 0x7FFFFFFC)},
        {"width x height x 3 overflows 64 bits", with32(with32(good24, 18, 0x7FFFFFFC), 22, 0x7FFFFFFF)},
        {"rows with padding", make_bmp(odd)},
        {"24-bit rows with padding", make_bmp(wide24)},
        {"run-length compression", make_bmp(rle)},
        {"information header shorter than 40 bytes", make_bmp(short_header)},
        {"information header longer than the file", with32(good, 14, 100000)},
        {"32 bits a pixel", make_bmp(deep)},
        {"4 bits a pixel", make_bmp(shallow)},
        {"0 bits a pixel", with16(good, 28, 0)},
        {"absurd size of the pixel data", with32(good, 34, 0xFFFFFFF0)},
    };
}

TEST(BitmapFile, DamagedFilesAreRefused) {
    BmpSpec s;
    s.pixels = Bytes(8, 5);
    for (const Damage& d : damaged_files()) {
        SCOPED_TRACE(d.what);
        LoadedFile f;
        ASSERT_EQ(f.load(make_bmp(s)), 1);  // something held before
        // Only the empty file and the one cut to 10 bytes are below 14 bytes, the length of the
        // file header, and so count as not being a BMP.
        EXPECT_EQ(f.load(d.bytes), 0);
        // A file that is not a BMP leaves the pixels held; any other refusal leaves none,
        // never old pixels under new headers.
        if (d.bytes.size() >= 14)
            EXPECT_EQ(f.file.buffer, nullptr);
        else
            EXPECT_NE(f.file.buffer, nullptr);
        EXPECT_EQ(Load_Image_Bitmap(nullptr, &f.file, 0, 0, BITMAP_EXTRACT_MODE_ABS), 0);
    }
}

TEST(BitmapFile, FlipTurnsRowsOver) {
    Bytes rows = {1, 1, 2, 2, 3, 3};
    // The second argument is the length of a row in bytes, the third the number of rows.
    EXPECT_EQ(Flip_Bitmap(rows.data(), 2, 3), 1);
    EXPECT_EQ(rows, (Bytes{3, 3, 2, 2, 1, 1}));
    // A single row of 6 bytes has nothing to change places with.
    EXPECT_EQ(Flip_Bitmap(rows.data(), 6, 1), 1);
    EXPECT_EQ(rows, (Bytes{3, 3, 2, 2, 1, 1}));
    EXPECT_EQ(Flip_Bitmap(nullptr, 2, 3), 0);
    EXPECT_EQ(Flip_Bitmap(rows.data(), -2, 3), 0);
}

// ---------------------------------------------------------------------------------------
// Images.

// An image record that releases its pixels when the test ends.
struct Image {
    BITMAP_IMAGE image{};
    // Also runs after a failed create, when the record is still zeroed; Destroy_Bitmap then
    // returns 0.
    ~Image() { Destroy_Bitmap(&image); }
    Bytes pixels() const { return Bytes(image.buffer, image.buffer + image.num_bytes); }
};

// A loaded 8-bit picture built in memory, pixel (x, y) holding (x + 7 y) mod 256.
struct Picture {
    // The vector owns the pixels and file.buffer only points into it, so file must not go to
    // Unload_Bitmap_File and the vector must not be resized.
    Bytes pixels;
    BITMAP_FILE file{};
    Picture(int width, int height) : pixels(static_cast<size_t>(width) * height) {
        // Rows are filled from the top down, as in a picture already turned upright by loading.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = static_cast<UCHAR>(x + 7 * y);
        file.bitmapinfoheader.biWidth = width;
        file.bitmapinfoheader.biHeight = height;
        file.bitmapinfoheader.biBitCount = 8;
        file.buffer = pixels.data();
    }
    // The same formula as in the constructor; change both together. One step right adds 1 and one
    // step down adds 7, so a cut that starts one pixel off shows different values. Example: (102,
    // 103) holds 102 + 721 = 823, which is 55 as a byte.
    static UCHAR at(int x, int y) { return static_cast<UCHAR>(x + 7 * y); }
};

TEST(BitmapImage, CreateGivesAClearedLiveImage) {
    Image im;
    ASSERT_EQ(Create_Bitmap(&im.image, 5, 6, 3, 2), 1);
    EXPECT_EQ(im.image.state, BITMAP_STATE_ALIVE);
    EXPECT_EQ(im.image.attr, 0);
    EXPECT_EQ(im.image.x, 5);
    EXPECT_EQ(im.image.y, 6);
    EXPECT_EQ(im.image.width, 3);
    EXPECT_EQ(im.image.height, 2);
    EXPECT_EQ(im.image.num_bytes, 6);
    EXPECT_EQ(im.pixels(), Bytes(6, 0));
}

TEST(BitmapImage, CreateRefusesEmptyAndAbsurdSizesLeavingTheRecord) {
    // The last pair multiplies to 2^32, which would wrap to 0 in 32 bits.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}, {4, -3}, {0x10000, 0x10000}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        BITMAP_IMAGE image{};
        // A marker: it would be overwritten if the record were filled in before the size is
        // checked.
        image.x = 42;
        EXPECT_EQ(Create_Bitmap(&image, 1, 1, w, h), 0);
        EXPECT_EQ(image.x, 42);
        EXPECT_EQ(image.buffer, nullptr);
    }
    EXPECT_EQ(Create_Bitmap(nullptr, 0, 0, 4, 4), 0);
}

TEST(BitmapImage, DestroyClearsTheRecordOnce) {
    // A bare record instead of Image, as the test itself destroys it and then compares every byte
    // with zero.
    BITMAP_IMAGE image{};
    ASSERT_EQ(Create_Bitmap(&image, 5, 6, 3, 2), 1);
    EXPECT_EQ(Destroy_Bitmap(&image), 1);
    const BITMAP_IMAGE zero{};
    EXPECT_EQ(std::memcmp(&image, &zero, sizeof image), 0);
    EXPECT_EQ(Destroy_Bitmap(&image), 0);
    EXPECT_EQ(Destroy_Bitmap(nullptr), 0);
}

struct Cut {
    int width, height, cx, cy, mode;
    // Left out, and so 0, in the cuts that are expected to be refused.
    int source_x, source_y;  // the pixel the image starts at
};

TEST(BitmapImage, CellsAndAbsolutePositionsStartWhereTheyShould) {
    Picture picture(204, 160);
    // Cells are separated by lines one pixel wide, with one more along the top and left edges, so
    // a cell starts at 1 + c * (size + 1). For 100 x 50 at cell 1, 2 that is 1 + 101 = 102 and 1 +
    // 2 * 51 = 103.
    const Cut cuts[] = {
        {100, 50, 1, 2, BITMAP_EXTRACT_MODE_CELL, 102, 103},
        {100, 50, 0, 0, BITMAP_EXTRACT_MODE_CELL, 1, 1},
        {32, 32, 5, 3, BITMAP_EXTRACT_MODE_CELL, 166, 100},
        {10, 4, 7, 9, BITMAP_EXTRACT_MODE_ABS, 7, 9},
        {10, 4, 7, 9, 5, 7, 9},  // any mode other than a cell is absolute
        {204, 160, 0, 0, BITMAP_EXTRACT_MODE_ABS, 0, 0},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.cx << ", " << c.cy);
        Image im;
        ASSERT_EQ(Create_Bitmap(&im.image, 0, 0, c.width, c.height), 1);
        ASSERT_EQ(Load_Image_Bitmap(&im.image, &picture.file, c.cx, c.cy, c.mode), 1);
        EXPECT_TRUE(im.image.attr & BITMAP_ATTR_LOADED);
        // Gathered into one flag so that a wrong cut reports one failure, not one for each pixel.
        bool same = true;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                same = same && im.image.buffer[y * c.width + x] == Picture::at(c.source_x + x, c.source_y + y);
        EXPECT_TRUE(same);
    }
}

TEST(BitmapImage, CutsReachingOutsideThePictureAreRefused) {
    Picture picture(64, 40);
    // The picture is 64 x 40. An absolute start of 55 with width 10 ends at 65, and 31 with height
    // 10 ends at 41. Cell row -5 starts at 1 - 5 * 11 = -54. For cell 0x7FFFFFFF the start no
    // longer fits in 32 bits, so a wrapped value could look like a valid position.
    const Cut cuts[] = {
        {32, 32, 1, 0, BITMAP_EXTRACT_MODE_CELL},  // starts at x 34, ends past 64
        {32, 32, 0, 1, BITMAP_EXTRACT_MODE_CELL},  {10, 10, 55, 0, BITMAP_EXTRACT_MODE_ABS},
        {10, 10, 0, 31, BITMAP_EXTRACT_MODE_ABS},  {10, 10, -1, 0, BITMAP_EXTRACT_MODE_ABS},
        {10, 10, 0, -5, BITMAP_EXTRACT_MODE_CELL}, {10, 10, 0x7FFFFFFF, 0x7FFFFFFF, BITMAP_EXTRACT_MODE_CELL},
        {65, 1, 0, 0, BITMAP_EXTRACT_MODE_ABS},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.cx << ", " << c.cy);
        Image im;
        ASSERT_EQ(Create_Bitmap(&im.image, 0, 0, c.width, c.height), 1);
        EXPECT_EQ(Load_Image_Bitmap(&im.image, &picture.file, c.cx, c.cy, c.mode), 0);
        EXPECT_FALSE(im.image.attr & BITMAP_ATTR_LOADED);
        // The image is still all zeros as created: a refused cut copies no part of the picture.
        EXPECT_EQ(im.pixels(), Bytes(static_cast<size_t>(c.width) * c.height, 0));
    }
}

TEST(BitmapImage, OnlyAnEightBitPictureWithPixelsCanBeCut) {
    Picture picture(8, 8);
    Image im;
    ASSERT_EQ(Create_Bitmap(&im.image, 0, 0, 4, 4), 1);
    EXPECT_EQ(Load_Image_Bitmap(nullptr, &picture.file, 0, 0, 0), 0);
    EXPECT_EQ(Load_Image_Bitmap(&im.image, nullptr, 0, 0, 0), 0);
    picture.file.bitmapinfoheader.biBitCount = 16;
    EXPECT_EQ(Load_Image_Bitmap(&im.image, &picture.file, 0, 0, BITMAP_EXTRACT_MODE_ABS), 0);
    // Put back so that the missing pixels are the only reason left to refuse.
    picture.file.bitmapinfoheader.biBitCount = 8;
    picture.file.buffer = nullptr;
    EXPECT_EQ(Load_Image_Bitmap(&im.image, &picture.file, 0, 0, BITMAP_EXTRACT_MODE_ABS), 0);
    EXPECT_FALSE(im.image.attr & BITMAP_ATTR_LOADED);
}

// A 640-wide page to draw into, every pixel 9.
struct Page {
    static constexpr int pitch = 640;
    // 9 does not occur in the images drawn below, so an untouched pixel can be told from a drawn
    // one.
    Bytes pixels = Bytes(static_cast<size_t>(pitch) * 480, 9);
    UCHAR at(int x, int y) const { return pixels[static_cast<size_t>(y) * pitch + x]; }
};

// A loaded 2 x 2 image holding 0 5 / 6 0, placed at (x, y).
void make_checker(Image& im, int x, int y) {
    // A failed ASSERT returns only from this helper, not from the test that called it.
    ASSERT_EQ(Create_Bitmap(&im.image, x, y, 2, 2), 1);
    const UCHAR pixels[] = {0, 5, 6, 0};
    std::memcpy(im.image.buffer, pixels, 4);
    // The pixels were written directly, without Load_Image_Bitmap, so the flag is set by hand;
    // Draw_Bitmap returns 0 without it.
    im.image.attr |= BITMAP_ATTR_LOADED;
}

TEST(BitmapDraw, OpaqueCopiesZerosTransparentLeavesTheTarget) {
    for (int transparent : {0, 1}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        Image im;
        make_checker(im, 10, 20);
        Page page;
        EXPECT_EQ(Draw_Bitmap(&im.image, page.pixels.data(), Page::pitch, transparent), 1);
        // Pixel value 0 is the transparent one: the 9 of the page shows through it, while an
        // opaque draw writes the 0.
        const UCHAR hole = transparent ? 9 : 0;
        EXPECT_EQ(page.at(10, 20), hole);
        EXPECT_EQ(page.at(11, 20), 5);
        EXPECT_EQ(page.at(10, 21), 6);
        EXPECT_EQ(page.at(11, 21), hole);
        // The neighbours to the right, left and below must be untouched.
        EXPECT_EQ(page.at(12, 20), 9);
        EXPECT_EQ(page.at(9, 21), 9);
        EXPECT_EQ(page.at(10, 22), 9);
    }
}

TEST(BitmapDraw, AnImageNeverLoadedDrawsNothing) {
    Image im;
    ASSERT_EQ(Create_Bitmap(&im.image, 0, 0, 4, 4), 1);
    Page page;
    EXPECT_EQ(Draw_Bitmap(&im.image, page.pixels.data(), Page::pitch, 0), 0);
    // Drawing the zeroed pixels would have changed 9s to 0s, so the page is compared with a fresh
    // one.
    EXPECT_EQ(page.pixels, Page().pixels);
    EXPECT_EQ(Draw_Bitmap(nullptr, page.pixels.data(), Page::pitch, 0), 0);
}

TEST(BitmapDraw, OnlyThePartOnThePageIsDrawn) {
    struct Place {
        int x, y;
        int drawn;  // pixels of the 2 x 2 image that land on the page
    };
    // At (-1, -1) only the bottom right pixel lands, at (0, 0); at (639, 479) only the top left
    // one does. At (10, -2) the rows are -2 and -1, just above the page.
    for (const Place& p : {Place{-1, -1, 1}, Place{639, 479, 1}, Place{638, 0, 4}, Place{640, 10, 0}, Place{10, -2, 0},
                           Place{-100000, 0x7FFFFFF0, 0}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        Image im;
        make_checker(im, p.x, p.y);
        // All four pixels are made equal and nonzero, so counting 3s gives the number drawn.
        std::memset(im.image.buffer, 3, 4);
        Bytes guarded(Page().pixels.size() + 2 * 640, 9);  // one spare row before and after
        // The page starts after the spare row. An image wholly outside still returns 1: clipping
        // everything away is not a failure.
        EXPECT_EQ(Draw_Bitmap(&im.image, guarded.data() + 640, Page::pitch, 0), 1);
        // A pixel running past x 639 would land at the start of the next row, mostly within the
        // page, so the total is checked as well as the spare rows.
        EXPECT_EQ(std::count(guarded.begin(), guarded.end(), 3), p.drawn);
        EXPECT_EQ(std::count(guarded.begin(), guarded.begin() + 640, 3), 0);
        EXPECT_EQ(std::count(guarded.end() - 640, guarded.end(), 3), 0);
    }
}

TEST(BitmapDraw, Placeholders) {
    EXPECT_EQ(Scroll_Bitmap(), 1);
    EXPECT_EQ(Copy_Bitmap(), 1);
}

// ---------------------------------------------------------------------------------------
// The game's backdrop: a 640 x 480 picture loaded at start-up and copied into the back
// page at the start of every frame.

using Backdrop = DisplayTest;

TEST_F(Backdrop, LoadedAsAtStartUpAndCopiedIntoTheBackPage) {
    BmpSpec s;
    s.width = 640;
    s.height = 480;
    s.pixels.resize(640 * 480);
    // Turned upright, pixel (x, y) then holds the low byte of x ^ y, which is what the page is
    // compared with below.
    for (int y = 0; y < 480; ++y)  // stored bottom row first: file row y is picture row 479 - y
        for (int x = 0; x < 640; ++x) s.pixels[static_cast<size_t>(y) * 640 + x] = static_cast<UCHAR>(x ^ (479 - y));
    const std::string path = write_temp(make_bmp(s));

    using zorblets::backdrop;
    ASSERT_EQ(Load_Bitmap_File(&bitmap8bit, path.c_str()), 1);
    std::remove(path.c_str());
    Set_Palette(bitmap8bit.palette);
    ASSERT_EQ(Create_Bitmap(&backdrop, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), 1);
    ASSERT_EQ(Load_Image_Bitmap(&backdrop, &bitmap8bit, 0, 0, BITMAP_EXTRACT_MODE_ABS), 1);
    // The backdrop has its own copy of the pixels, so the file's can go before anything is drawn.
    Unload_Bitmap_File(&bitmap8bit);
    // Entry 10 is stored with red 10 + 2, so this shows that the file's palette became the current
    // one.
    EXPECT_EQ(palette[10].peRed, 12);

    zorblets::display_backdrop();
    EXPECT_EQ(back_buffer, nullptr);  // unlocked again
    int pitch = 0;
    const UCHAR* page = DD_Lock_Surface(lpddsback, &pitch);
    ASSERT_NE(page, nullptr);
    bool same = true;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) same = same && page[y * pitch + x] == static_cast<UCHAR>(x ^ y);
    DD_Unlock_Surface(lpddsback, nullptr);
    EXPECT_TRUE(same);
    // The backdrop is a global that outlives the test, so its pixels are released here by hand.
    Destroy_Bitmap(&backdrop);
}

}  // namespace
