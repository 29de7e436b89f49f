// The sprite record: creation, frames cut from a bitmap file, drawing, cloning and
// destruction.
#include <cstdlib>
#include <cstring>

#include "engine/platform/platform.h"
#include "engine/sprites/sprites.h"

namespace {

bool frame_in_range(int frame) { return frame >= 0 && frame < MAX_BOB_FRAMES; }

// Releases what the record owns and clears every handle, so that nothing dangles and a
// second destroy releases nothing twice. A clone owns nothing: its handles are its
// source's, and only cleared.
void release_frames_and_sequences(BOB_PTR bob, bool owns) {
    for (LPDIRECTDRAWSURFACE& image : bob->images) {
        if (image && owns) plat_surface_release(image);
        image = nullptr;
    }
    for (int*& sequence : bob->animations) {
        if (sequence && owns) std::free(sequence);
        sequence = nullptr;
    }
}

int draw_frame(BOB_PTR bob, int target_width, int target_height, LPDIRECTDRAWSURFACE dest) {
    if (!bob) return 0;
    if (!(bob->attr & BOB_ATTR_VISIBLE)) return 1;
    if (!frame_in_range(bob->curr_frame)) return 0;
    // The platform excludes right and bottom edges: the frame's last row and column never
    // show. That is how this engine has always drawn, and sprite sheets are made for it.
    const RECT target{bob->x, bob->y, bob->x + target_width - 1, bob->y + target_height - 1};
    const RECT source{0, 0, bob->width - 1, bob->height - 1};
    return plat_surface_blt(dest, &target, bob->images[bob->curr_frame], &source, true) ? 1 : 0;
}

}  // namespace

int Create_BOB(BOB_PTR bob, int x, int y, int width, int height, int num_frames, int attr, int mem_flags) {
    if (!bob || num_frames < 0 || num_frames > MAX_BOB_FRAMES) return 0;
    bob->state = BOB_STATE_ALIVE;
    bob->anim_state = 0;
    bob->attr = attr;
    bob->x = x;
    bob->y = y;
    bob->xv = 0;
    bob->yv = 0;
    bob->width = width;
    bob->height = height;
    bob->counter_1 = bob->counter_2 = 0;
    bob->max_count_1 = bob->max_count_2 = 0;
    bob->curr_frame = 0;
    bob->num_frames = num_frames;
    bob->curr_animation = 0;
    bob->anim_counter = 0;
    bob->anim_index = 0;
    bob->anim_count_max = 0;
    for (int*& sequence : bob->animations) sequence = nullptr;
    for (LPDIRECTDRAWSURFACE& image : bob->images) image = nullptr;

    bob->width_fill = (width % 8) ? 8 - (width % 8) : 0;
    Write_Error("\nCreate BOB %d", bob->width_fill);

    for (int frame = 0; frame < num_frames; ++frame) {
        bob->images[frame] = DD_Create_Surface(width + bob->width_fill, height, mem_flags);
        if (!bob->images[frame]) return 0;
    }
    return 1;
}

int Load_Frame_BOB(BOB_PTR bob, BITMAP_FILE_PTR bitmap, int frame, int cx, int cy, int mode) {
    if (!bob || !frame_in_range(frame) || !bob->images[frame]) return 0;
    const UCHAR* source = Bitmap_Cell(bitmap, bob->width, bob->height, cx, cy, mode);
    if (!source) return 0;
    const size_t sheet_width = static_cast<size_t>(bitmap->bitmapinfoheader.biWidth);

    LPDIRECTDRAWSURFACE surface = bob->images[frame];
    int pitch = 0;
    UCHAR* dest = DD_Lock_Surface(surface, &pitch);
    if (!dest) return 0;
    // The record's size may have been changed since the surface was made.
    if (pitch < bob->width || plat_surface_height(surface) < bob->height) {
        DD_Unlock_Surface(surface, dest);
        return 0;
    }
    for (int row = 0; row < bob->height; ++row)
        std::memcpy(dest + static_cast<size_t>(row) * pitch, source + row * sheet_width,
                    static_cast<size_t>(bob->width));
    DD_Unlock_Surface(surface, dest);
    bob->attr |= BOB_ATTR_LOADED;
    return 1;
}

int Draw_BOB(BOB_PTR bob, LPDIRECTDRAWSURFACE dest) { return bob ? draw_frame(bob, bob->width, bob->height, dest) : 0; }

int Draw_Scaled_BOB(BOB_PTR bob, int swidth, int sheight, LPDIRECTDRAWSURFACE dest) {
    return draw_frame(bob, swidth, sheight, dest);
}

int Clone_BOB(BOB_PTR source, BOB_PTR dest) {
    if (!source || !dest) return 0;
    *dest = *source;
    dest->attr |= BOB_ATTR_CLONE;
    return 1;
}

int Destroy_BOB(BOB_PTR bob) {
    if (!bob) return 0;
    release_frames_and_sequences(bob, !(bob->attr & BOB_ATTR_CLONE));
    return 1;
}

int Destroy_BOB2(BOB_PTR bob) {
    if (!bob) return 0;
    // Any attribute at all marks a record that is not to release anything: the game's
    // records are destroyed at process end, after the display is gone.
    release_frames_and_sequences(bob, bob->attr == 0);
    return 1;
}
