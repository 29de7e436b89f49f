// Drawing primitives: pixels, clipped horizontal and vertical lines, general lines with an
// endpoint clipper, filled rectangles and a colour-range scan.
#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/display/display.h"
#include "engine/platform/platform.h"

// The pixel and line writers clip only where said: callers keep coordinates inside the
// buffer. A missing buffer (a lock that failed) draws nothing.

int Draw_Pixel(int x, int y, int color, UCHAR* video_buffer, int lpitch) {
    if (video_buffer) video_buffer[x + static_cast<long long>(y) * lpitch] = static_cast<UCHAR>(color);
    return 1;
}

void HLine(int x1, int x2, int y, int color, UCHAR* vbuffer, int lpitch) {
    if (!vbuffer || y < min_clip_y || y > max_clip_y) return;
    if (x2 < x1) std::swap(x1, x2);
    if (x1 > max_clip_x || x2 < min_clip_x) return;
    x1 = std::max(x1, min_clip_x);
    x2 = std::min(x2, max_clip_x);
    std::memset(vbuffer + static_cast<long long>(y) * lpitch + x1, static_cast<UCHAR>(color),
                static_cast<size_t>(x2 - x1 + 1));
}

void VLine(int y1, int y2, int x, int color, UCHAR* vbuffer, int lpitch) {
    if (!vbuffer || x < min_clip_x || x > max_clip_x) return;
    if (y2 < y1) std::swap(y1, y2);
    if (y1 > max_clip_y || y2 < min_clip_y) return;
    y1 = std::max(y1, min_clip_y);
    y2 = std::min(y2, max_clip_y);
    UCHAR* p = vbuffer + static_cast<long long>(y1) * lpitch + x;
    for (int y = y1; y <= y2; ++y, p += lpitch) *p = static_cast<UCHAR>(color);
}

int Draw_Line(int xo, int yo, int x1, int y1, UCHAR color, UCHAR* vb_start, int lpitch) {
    if (!vb_start) return 1;
    UCHAR* p = vb_start + xo + static_cast<long long>(yo) * lpitch;
    int dx = x1 - xo, dy = y1 - yo;
    int x_step = 1, y_step = lpitch;
    if (dx < 0) {
        x_step = -1;
        dx = -dx;
    }
    if (dy < 0) {
        y_step = -lpitch;
        dy = -dy;
    }
    int error = 0;
    if (dx > dy) {
        for (int i = 0; i <= dx; ++i) {
            *p = color;
            error += dy;
            if (error > 0) {
                error -= dx;
                p += y_step;
            }
            p += x_step;
        }
    } else {
        for (int i = 0; i <= dy; ++i) {
            *p = color;
            error += dx;
            if (error > 0) {
                error -= dy;
                p += x_step;
            }
            p += y_step;
        }
    }
    return 1;
}

namespace {

enum : int { CODE_W = 1, CODE_E = 2, CODE_S = 4, CODE_N = 8 };

int region_code(long long x, long long y) {
    int code = 0;
    if (y < min_clip_y) {
        code |= CODE_N;
    } else if (y > max_clip_y) {
        code |= CODE_S;
    }
    if (x < min_clip_x) {
        code |= CODE_W;
    } else if (x > max_clip_x) {
        code |= CODE_E;
    }
    return code;
}

// Adds one half and truncates toward zero: moves a negative value one step up.
long long round_half(long long v) { return v < 0 ? v + 1 : v; }

// One endpoint (x, y) of the segment, clipped to the edges its code names; (ox, oy) is the
// other endpoint as passed in. A single edge is rounded only for the first endpoint; both
// endpoints round at the corners. Worked in 64 bits, so no coordinates can overflow.
void clip_endpoint(int code, bool first, long long x, long long y, long long ox, long long oy, long long& cx,
                   long long& cy) {
    auto on_row = [&](long long row, bool round) {
        cy = row;
        const long long v = x + (row - y) * (ox - x) / (oy - y);
        cx = round ? round_half(v) : v;
    };
    auto on_column = [&](long long column, bool round) {
        cx = column;
        const long long v = y + (column - x) * (oy - y) / (ox - x);
        cy = round ? round_half(v) : v;
    };
    auto outside_columns = [&] { return cx < min_clip_x || cx > max_clip_x; };
    cx = x;
    cy = y;
    switch (code) {
        case CODE_N:
            on_row(min_clip_y, first);
            break;
        case CODE_S:
            on_row(max_clip_y, first);
            break;
        case CODE_W:
            on_column(min_clip_x, first);
            break;
        case CODE_E:
            on_column(max_clip_x, first);
            break;
        case CODE_N | CODE_E:
            on_row(min_clip_y, true);
            if (outside_columns()) on_column(max_clip_x, true);
            break;
        case CODE_S | CODE_E:
            on_row(max_clip_y, true);
            if (outside_columns()) on_column(max_clip_x, true);
            break;
        case CODE_N | CODE_W:
            on_row(min_clip_y, true);
            if (outside_columns()) on_column(min_clip_x, true);
            break;
        case CODE_S | CODE_W:
            on_row(max_clip_y, true);
            if (outside_columns()) on_column(min_clip_x, true);
            break;
        default:
            break;
    }
}

bool inside_clip(long long x, long long y) {
    return x >= min_clip_x && x <= max_clip_x && y >= min_clip_y && y <= max_clip_y;
}

}  // namespace

int Clip_Line(int& x1, int& y1, int& x2, int& y2) {
    const int code1 = region_code(x1, y1), code2 = region_code(x2, y2);
    if (code1 & code2) return 0;
    if (code1 == 0 && code2 == 0) return 1;
    long long cx1, cy1, cx2, cy2;
    clip_endpoint(code1, true, x1, y1, x2, y2, cx1, cy1);
    clip_endpoint(code2, false, x2, y2, x1, y1, cx2, cy2);
    if (!inside_clip(cx1, cy1) || !inside_clip(cx2, cy2)) return 0;
    x1 = static_cast<int>(cx1);
    y1 = static_cast<int>(cy1);
    x2 = static_cast<int>(cx2);
    y2 = static_cast<int>(cy2);
    return 1;
}

int Draw_Clip_Line(int x0, int y0, int x1, int y1, UCHAR color, UCHAR* dest_buffer, int lpitch) {
    int cx0 = x0, cy0 = y0, cx1 = x1, cy1 = y1;
    if (Clip_Line(cx0, cy0, cx1, cy1)) Draw_Line(cx0, cy0, cx1, cy1, color, dest_buffer, lpitch);
    return 1;
}

int Draw_Rectangle(int x1, int y1, int x2, int y2, int color, LPDIRECTDRAWSURFACE lpdds) {
    const RECT rect{x1, y1, x2, y2};
    plat_surface_fill(lpdds, &rect, static_cast<UCHAR>(color));
    return 1;
}

int Color_Scan(int x1, int y1, int x2, int y2, UCHAR scan_start, UCHAR scan_end, UCHAR* scan_buffer, int scan_lpitch) {
    if (!scan_buffer || screen_width <= 0 || screen_height <= 0) return 0;
    x1 = std::clamp(x1, 0, screen_width - 1);
    x2 = std::clamp(x2, 0, screen_width - 1);
    y1 = std::clamp(y1, 0, screen_height - 1);
    y2 = std::clamp(y2, 0, screen_height - 1);
    for (int y = y1; y <= y2; ++y) {
        const UCHAR* row = scan_buffer + static_cast<long long>(y) * scan_lpitch;
        for (int x = x1; x <= x2; ++x)
            if (row[x] >= scan_start && row[x] <= scan_end) return 1;
    }
    return 0;
}
