// The two file forms the engine reads, written byte by byte (little-endian on every host).
#include "tools/assets.h"

static void put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

static void put24(Bytes& out, uint32_t v) {
    put16(out, v);
    out.push_back(static_cast<uint8_t>(v >> 16));
}

static void put32(Bytes& out, uint32_t v) {
    put16(out, v);
    put16(out, v >> 16);
}

Bytes bmp_file(const Picture& pic) {
    constexpr uint32_t HEADERS = 14 + 40 + 256 * 4;
    const uint32_t image_size = static_cast<uint32_t>(pic.width) * pic.height;
    Bytes out;
    out.reserve(HEADERS + image_size);
    out.push_back('B');
    out.push_back('M');
    put32(out, HEADERS + image_size);  // bfSize
    put32(out, 0);                     // bfReserved1, bfReserved2
    put32(out, HEADERS);               // bfOffBits
    put32(out, 40);                    // biSize
    put32(out, static_cast<uint32_t>(pic.width));
    put32(out, static_cast<uint32_t>(pic.height));  // positive: bottom row first
    put16(out, 1);                                  // biPlanes
    put16(out, 8);                                  // biBitCount
    put32(out, 0);                                  // biCompression: none
    put32(out, image_size);                         // biSizeImage: the engine reads the last this many bytes
    put32(out, 2835);                               // biXPelsPerMeter (72 dpi)
    put32(out, 2835);                               // biYPelsPerMeter
    put32(out, 256);                                // biClrUsed
    put32(out, 0);                                  // biClrImportant: all
    for (const Rgb& c : master_palette()) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = pic.height - 1; y >= 0; --y) {
        const auto row = pic.pixels.begin() + static_cast<std::ptrdiff_t>(y) * pic.width;
        out.insert(out.end(), row, row + pic.width);
    }
    return out;
}

Bytes voc_file(const std::vector<uint8_t>& samples) {
    static constexpr char SIGNATURE[] = "Creative Voice File\x1A";
    constexpr uint32_t VERSION = 0x010A;
    Bytes out(SIGNATURE, SIGNATURE + 20);
    put16(out, 26);  // offset of the first block
    put16(out, VERSION);
    put16(out, ~VERSION + 0x1234);  // the version's check value
    out.push_back(1);               // sound data
    put24(out, static_cast<uint32_t>(samples.size()) + 2);
    out.push_back(VOC_TIME_CONSTANT);
    out.push_back(0);  // unpacked 8-bit
    out.insert(out.end(), samples.begin(), samples.end());
    out.push_back(0);  // terminator
    return out;
}

template <Picture (*make)()>
static Bytes picture_file() {
    return bmp_file(make());
}

template <std::vector<uint8_t> (*make)()>
static Bytes sound_file() {
    return voc_file(make());
}

constexpr std::array<Asset, zorblets::ASSET_FILES.size()> assets = {{
    {zorblets::BACKDROP_FILE, picture_file<make_backdrop>},
    {zorblets::BASE_SHIP_FILE, picture_file<make_base_ship_sheet>},
    {zorblets::BASE_FIRE_FILE, picture_file<make_base_fire_sheet>},
    {zorblets::SPIDER_FILE, picture_file<make_spider_sheet>},
    {zorblets::SPIDER_FIRE_FILE, picture_file<make_spider_fire_sheet>},
    {zorblets::BASE_HIT_SOUND_FILE, sound_file<make_base_hit_sound>},
    {zorblets::EXTRA_LIFE_SOUND_FILE, sound_file<make_extra_life_sound>},
    {zorblets::BASE_FIRE_SOUND_FILE, sound_file<make_base_fire_sound>},
    {zorblets::SPIDER_START_SOUND_FILE, sound_file<make_spider_start_sound>},
    {zorblets::SPIDER_LAUNCH_SOUND_FILE, sound_file<make_spider_launch_sound>},
    {zorblets::SPIDER_FIRE_SOUND_FILE, sound_file<make_spider_fire_sound>},
    {zorblets::SPIDER_HIT_SOUND_FILE, sound_file<make_spider_hit_sound>},
}};

// Entry i makes file i of the game's table: a file added to one and not the other stops the
// build.
static_assert([] {
    for (size_t i = 0; i < assets.size(); ++i)
        if (&assets[i].file != zorblets::ASSET_FILES[i]) return false;
    return true;
}());
