// Which rows of the page changed since it was last shown, so that a present converts and
// hands over only those: a paused game changes a banner's rows, a title screen often
// nothing. The same for every backend: it is handed only the rows that changed.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/backend/backend.h"

// A copy of the page last shown, without row padding; empty until the first present.
struct ShownPage {
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

// Compares the page with the copy, row by row, and brings the copy up to date. Writes the
// spans of changed rows in order (rows a few apart joined into one span, the last span
// taking in the rest when there would be more than max_spans) and returns how many: 0 when
// nothing changed. A copy of another size, or a cleared one, counts every row as changed.
int page_changed_rows(const BackendPage& page, ShownPage& shown, BackendRows* spans, int max_spans);

// Forgets the copy: the next comparison finds every row changed.
void page_forget(ShownPage& shown);
