// Shared test fixtures: the engine brought up headless on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include "engine/platform/testing/test_support.h"

// Headless SDL and the virtual clock (1 ms per tick read), before any platform call.
void test_headless();

// The display opened headless at 640 x 480 x 8 on the virtual clock; closed again by
// TearDown. Derive test fixtures from it.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Sets a palette in which every entry has its own colour, entry i being (i, 255 - i, i / 2),
// so that every colour index draws as exactly that index.
void distinct_palette();

// Releases every input device and the input object, drops any input tap and goes back to
// real devices: what each test that brought input up does afterwards.
void release_input();

// Path of a generated data file (backdrop.bmp, spider.voc, ...) in the build's data directory.
const char* test_data_file(const char* name);
