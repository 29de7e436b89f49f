// The two file forms the engine reads, written byte by byte (little-endian on every host).
#include "engine/platform/util/bmp8.h"
#include "tools/assets.h"

Bytes bmp_file(const Picture& pic) {
    const Palette& palette = master_palette();
    return bmp8_file(pic.pixels.data(), pic.width, pic.height, static_cast<std::size_t>(pic.width), [&](int i) {
        return std::array<uint8_t, 3>{palette[i].r, palette[i].g, palette[i].b};
    });
}

Bytes voc_file(const std::vector<uint8_t>& samples) {
    static constexpr char SIGNATURE[] = "Creative Voice File\x1A";
    constexpr uint32_t VERSION = 0x010A;
    Bytes out(SIGNATURE, SIGNATURE + 20);
    append_le16(out, 26);  // offset of the first block
    append_le16(out, VERSION);
    append_le16(out, ~VERSION + 0x1234);  // the version's check value
    out.push_back(1);                     // sound data
    append_le24(out, static_cast<uint32_t>(samples.size()) + 2);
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
