// The picture at a whole-number scale: the 8-bit page converted through a colour table into
// 32-bit pixels, each page pixel becoming a k x k block. Plain memory in and out, so any
// backend that shows the page can use it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/backend/backend.h"

using ScaleSource = BackendPage;

// Writes width * k x height * k pixels at out, out_pitch bytes from one row to the next;
// colours[i] is the 32-bit pixel for index i. k < 1 writes nothing.
void scale_page(const ScaleSource& page, const std::uint32_t colours[256], void* out, std::ptrdiff_t out_pitch, int k);

// The same through the loop for any k, unspecialised: what scale_page must match.
void scale_page_any(const ScaleSource& page, const std::uint32_t colours[256], void* out, std::ptrdiff_t out_pitch,
                    int k);
