#include "support/headless.h"

#include <string>

#include "engine/display/display.h"

#ifndef ZORBLETS_DATA_DIR
#define ZORBLETS_DATA_DIR "data"
#endif

void test_headless() {
    plat_test_headless();
    plat_test_use_virtual_clock(1000, 1);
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
    path = std::string(ZORBLETS_DATA_DIR) + "/" + name;
    return path.c_str();
}
