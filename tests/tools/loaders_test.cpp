// Every generated file read through the engine's own loaders gives exactly what the
// generator made: the pictures' pixels and palette, the sounds' samples and rate.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data_files.h"
#include "engine/display/display.h"
#include "engine/platform/audio.h"
#include "engine/sound/sound.h"
#include "support/headless.h"
#include "tools/assets.h"

namespace {

using zorblets::AssetKind;

// The expected pixels come from the generator in memory, the actual ones from the file on disk
// through Load_Bitmap_File. Each picture reuses the global bitmap8bit, so it is unloaded before
// the next one is loaded.
TEST(EngineLoaders, ReadEveryPicture) {
    const Palette& pal = master_palette();
    for (const Asset& asset : assets) {
        if (asset.file.kind == AssetKind::sound) continue;
        SCOPED_TRACE(asset.file.name);
        const Picture pic = decode_bmp(asset.make());
        ASSERT_GT(pic.width, 0);
        ASSERT_EQ(Load_Bitmap_File(&bitmap8bit, test_data_file(asset.file.name)), 1);
        // The unary plus makes a temporary value, so the macro binds its reference to a copy and
        // not to the header's own field.
        EXPECT_EQ(+bitmap8bit.bitmapinfoheader.biWidth, pic.width);
        EXPECT_EQ(+bitmap8bit.bitmapinfoheader.biHeight, pic.height);
        EXPECT_EQ(+bitmap8bit.bitmapinfoheader.biBitCount, 8);
        for (int i = 0; i < 256; ++i) {
            const PALETTEENTRY& e = bitmap8bit.palette[i];
            EXPECT_TRUE(e.peRed == pal[i].r && e.peGreen == pal[i].g && e.peBlue == pal[i].b) << "colour " << i;
        }
        ASSERT_NE(bitmap8bit.buffer, nullptr);
        // One memcmp over the whole picture works because both sides must hold rows top first with
        // no padding.
        EXPECT_EQ(std::memcmp(bitmap8bit.buffer, pic.pixels.data(), pic.pixels.size()), 0) << "pixels differ";
        Unload_Bitmap_File(&bitmap8bit);
    }
}

class EngineSoundLoader : public ::testing::Test {
protected:
    void SetUp() override {
        test_headless();
        plat_test_sound_offline(SAMPLE_RATE);
        ASSERT_EQ(DSound_Init(), 1);
    }
    void TearDown() override {
        DSound_Shutdown();
        plat_test_sound_offline(0);
    }

    // Copies out the whole buffer. A lock can return two spans, so the second is appended to the
    // first. A failed call gives an empty vector, which never equals the non-empty samples.
    static std::vector<uint8_t> buffer_bytes(int id) {
        LPDIRECTSOUNDBUFFER b = sound_fx[id].dsbuffer;
        DWORD size = 0;
        if (!plat_sound_buffer_get_caps(b, nullptr, &size)) return {};
        void *p1 = nullptr, *p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        if (!plat_sound_buffer_lock(b, 0, size, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER)) return {};
        std::vector<uint8_t> out(static_cast<uint8_t*>(p1), static_cast<uint8_t*>(p1) + n1);
        if (n2) out.insert(out.end(), static_cast<uint8_t*>(p2), static_cast<uint8_t*>(p2) + n2);
        // The copy is taken before this call because the spans belong to the caller only while the
        // lock is held.
        plat_sound_buffer_unlock(b, p1, n1, p2, n2);
        return out;
    }
};

TEST_F(EngineSoundLoader, ReadsEverySound) {
    // Counts sounds only, as pictures are skipped before the increment. Nothing is unloaded in the
    // loop, so ids must run 0, 1, 2 and so on.
    int expected_id = 0;
    for (const Asset& asset : assets) {
        if (asset.file.kind != AssetKind::sound) continue;
        SCOPED_TRACE(asset.file.name);
        const std::vector<uint8_t> samples = voc_samples(asset.make());
        ASSERT_FALSE(samples.empty());
        const int id = Load_VOC(test_data_file(asset.file.name));
        ASSERT_EQ(id, expected_id++) << "loaded into the next free slot";
        // A VOC time constant t means 1000000 / (256 - t) samples a second: 1000000 / 91 is 10989.
        EXPECT_EQ(sound_fx[id].rate, 10989) << "time constant 165";
        // The block length also counts the two bytes for rate and packing ahead of the samples, so
        // 100 samples give 102.
        EXPECT_EQ(sound_fx[id].size, static_cast<int>(samples.size()) + 2) << "the block length";
        EXPECT_TRUE(buffer_bytes(id) == samples) << "samples differ";
    }
}

}  // namespace
