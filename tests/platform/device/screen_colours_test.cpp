// The palette's colours as each screen takes them: the core makes the one table in the pixel
// layout the backend declares, so the window's 32-bit formats and the canvas's bytes show the
// same colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/platform/device/device.h"

namespace {

TEST(ScreenColours, EachLayoutGetsThePalettesColoursInItsOwnPlaces) {
    struct Case {
        const char* screen;
        BackendScreen layout;
        std::uint32_t pixel;  // of red 0x12, green 0x34, blue 0x56
    };
    const Case cases[] = {
        {"a window of XRGB8888", {16, 8, 0, 0, false}, 0x00123456u},
        {"a window of ARGB8888", {16, 8, 0, 0xFF000000u, false}, 0xFF123456u},
        {"a window of XBGR8888", {0, 8, 16, 0, false}, 0x00563412u},
        {"the canvas, red first in memory", {0, 8, 16, 0xFF000000u, false}, 0xFF563412u},
    };
    PALETTEENTRY palette[256] = {};
    palette[7] = {0x12, 0x34, 0x56, 0};
    palette[255] = {0xFF, 0xFF, 0xFF, 0};
    for (const Case& c : cases) {
        std::uint32_t colours[256];
        plat_screen_colours(palette, c.layout, colours);
        EXPECT_EQ(colours[7], c.pixel) << c.screen;
        EXPECT_EQ(colours[0], c.layout.opaque) << c.screen << ": black";
        EXPECT_EQ(colours[255], c.layout.opaque | 0xFFFFFFu) << c.screen << ": white";
    }
    // The canvas reads each pixel's bytes in the order red, green, blue, alpha.
    std::uint32_t colours[256];
    plat_screen_colours(palette, cases[3].layout, colours);
    unsigned char bytes[4];
    std::memcpy(bytes, &colours[7], sizeof bytes);
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x56);
    EXPECT_EQ(bytes[3], 0xFF);
}

}  // namespace
