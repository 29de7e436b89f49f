// Which rows of the page changed since it was last shown.
#include "engine/platform/device/page_changes.h"

#include <cstring>

namespace {

// Changed rows this close together are sent as one span: a span's own cost to hand over
// outweighs a few rows.
constexpr int JOIN_GAP = 4;

}  // namespace

void page_forget(ShownPage& shown) {
    shown.pixels.clear();
    shown.width = shown.height = 0;
}

int page_changed_rows(const BackendPage& page, ShownPage& shown, BackendRows* spans, int max_spans) {
    if (page.width <= 0 || page.height <= 0 || max_spans < 1) return 0;
    const auto width = static_cast<std::size_t>(page.width);
    bool all = false;
    if (shown.width != page.width || shown.height != page.height || shown.pixels.empty()) {
        shown.pixels.assign(width * static_cast<std::size_t>(page.height), 0);
        shown.width = page.width;
        shown.height = page.height;
        all = true;
    }
    int n = 0;
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* row = page.pixels + static_cast<std::ptrdiff_t>(y) * page.pitch;
        std::uint8_t* copy = shown.pixels.data() + static_cast<std::size_t>(y) * width;
        if (!all && std::memcmp(row, copy, width) == 0) continue;
        std::memcpy(copy, row, width);
        BackendRows* last = n > 0 ? &spans[n - 1] : nullptr;
        if (last && (y - (last->first + last->count) < JOIN_GAP || n == max_spans)) {
            last->count = y + 1 - last->first;
        } else {
            spans[n++] = {y, 1};
        }
    }
    return n;
}
