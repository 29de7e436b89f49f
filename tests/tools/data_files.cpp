/*
 * Reads generated files whole and decodes them for the tests, and measures colours. A missing file
 * gives an empty vector and an unusable picture a 0 x 0 one, so callers check sizes before they
 * compare.
 */
#include "data_files.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "support/headless.h"

std::vector<uint8_t> read_data_file(const std::string& name) {
    std::ifstream in(test_data_file(name.c_str()), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Picture decode_bmp(const std::vector<uint8_t>& file) {
    if (file.size() < 54) return Picture(0, 0);
    const int width = static_cast<int>(le32(file, 18)), height = static_cast<int>(le32(file, 22));
    const size_t image_size = le32(file, 34);
    if (width <= 0 || height <= 0 || image_size != static_cast<size_t>(width) * height || image_size > file.size())
        return Picture(0, 0);
    Picture pic(width, height);
    // The pixels are the last image_size bytes, bottom row first, so file row 0 of a 480-row
    // picture lands in row 479.
    const size_t start = file.size() - image_size;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pic.set(x, height - 1 - y, file[start + static_cast<size_t>(y) * width + x]);
    return pic;
}

std::vector<uint8_t> voc_samples(const std::vector<uint8_t>& file) {
    const size_t block = le16(file, 20);
    const size_t length = le24(file, block + 1);
    // The length counts two bytes that stand before the samples, so these start at block + 6: a
    // length of 102 gives 100 samples.
    if (length < 2 || block + 4 + length > file.size()) return {};
    return {file.begin() + static_cast<std::ptrdiff_t>(block + 6),
            file.begin() + static_cast<std::ptrdiff_t>(block + 4 + length)};
}

static double linear(uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Rgb c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }

double contrast(Rgb a, Rgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
