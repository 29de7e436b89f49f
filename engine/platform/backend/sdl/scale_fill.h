// The picture filling a rectangle of any size (the page's shape kept by the caller): each page
// pixel first becomes a k x k block, k the smallest whole number whose picture covers the final
// size, and that picture is then resized smoothly (bilinear) down to the final size. Edges stay crisp, a blend
// only where two page pixels meet, and every page pixel keeps its width to within one output
// pixel. Plain memory in and out, like scale_page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/backend/sdl/scale_page.h"

// Writes out_w x out_h 32-bit pixels at out, out_pitch bytes from one row to the next;
// colours[i] is the pixel for index i (any 32-bit format of 8-bit channels). Nothing for an
// empty page or output.
void scale_fill(const ScaleSource& page, const std::uint32_t colours[256], void* out, std::ptrdiff_t out_pitch,
                int out_w, int out_h);

// The whole-number scale of the first step for a page n pixels long shown out pixels long.
int scale_fill_prescale(int n, int out);
