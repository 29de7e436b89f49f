/*
 * Starts the engine without a real screen or clock, opens and closes the display around each test,
 * and gives tests their data paths and a common way to release input.
 */
#include "support/headless.h"

#include <string>

#include "engine/display/display.h"
#include "engine/input/input.h"

#ifndef ZORBLETS_DATA_DIR
#define ZORBLETS_DATA_DIR "data"
#endif

void test_headless() {
    plat_test_headless();
    plat_test_use_virtual_clock(1000, 1);
}

void distinct_palette() {
    PALETTEENTRY p[256];
    for (int i = 0; i < 256; ++i)
        p[i] = {static_cast<UCHAR>(i), static_cast<UCHAR>(255 - i), static_cast<UCHAR>(i / 2), PC_NOCOLLAPSE};
    Set_Palette(p);
}

void DisplayTest::SetUp() {
    test_headless();
    ASSERT_EQ(DD_Init(640, 480, 8), 1);
}

void DisplayTest::TearDown() {
    DD_Unlock_Back_Surface();
    DD_Unlock_Primary_Surface();
    DD_Shutdown();
}

const char* test_data_file(const char* name) {
    static std::string path;
    // The string is static, so the returned pointer lasts only until the next call, which
    // overwrites it; copy the path to keep two.
    path = std::string(ZORBLETS_DATA_DIR) + "/" + name;
    return path.c_str();
}

void release_input() {
    DI_Release_Keyboard();
    DI_Release_Mouse();
    DI_Release_Joystick();
    DInput_Shutdown();
    plat_test_set_input_tap(nullptr);
    plat_test_use_real_input();
}
