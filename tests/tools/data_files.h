// The generated files as the tests read them: raw bytes, and pictures decoded by our own
// reading of the BMP form (independent of the engine's loader).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/util/bytes.h"
#include "tools/art.h"

std::vector<uint8_t> read_data_file(const std::string& name);

// Width, height and palette indices top row first, taken from the file's headers and its
// last biSizeImage bytes, as the engine takes them. An empty picture when the file is short.
Picture decode_bmp(const std::vector<uint8_t>& file);

// The samples of a .voc file's first block.
std::vector<uint8_t> voc_samples(const std::vector<uint8_t>& file);

// WCAG relative luminance (0 .. 1) and the contrast ratio of two colours (1 .. 21).
double luminance(Rgb c);
double contrast(Rgb a, Rgb b);
