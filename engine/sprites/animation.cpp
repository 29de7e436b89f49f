// Sprite animation: sequences of frames, their selection and speed, and one step of
// animation per call.
#include <cstdlib>

#include "engine/sprites/sprites.h"

namespace {

bool sequence_in_range(int anim_index) { return anim_index >= 0 && anim_index < MAX_BOB_ANIMATIONS; }

// Entries before the closing -1.
int sequence_length(const int* sequence) {
    int length = 0;
    while (sequence[length] != -1) ++length;
    return length;
}

int step_sequence(BOB_PTR bob) {
    if (!sequence_in_range(bob->curr_animation)) return 0;
    const int* sequence = bob->animations[bob->curr_animation];
    if (!sequence) return 0;
    // A position left over from a longer sequence (or set by hand) would read past the end.
    const int length = sequence_length(sequence);
    if (bob->anim_index < 0 || bob->anim_index >= length) return 0;

    if (++bob->anim_counter < bob->anim_count_max) return 1;
    bob->anim_counter = 0;
    bob->curr_frame = sequence[++bob->anim_index];
    if (bob->curr_frame != -1) return 1;
    if (bob->attr & BOB_ATTR_ANIM_ONE_SHOT) {
        bob->anim_state = BOB_STATE_ANIM_DONE;
        bob->curr_frame = sequence[--bob->anim_index];
    } else {
        bob->anim_index = 0;
        bob->curr_frame = sequence[0];
    }
    return 1;
}

}  // namespace

int Load_Animation_BOB(BOB_PTR bob, int anim_index, int num_frames, const int* sequence) {
    if (!bob || !sequence_in_range(anim_index) || num_frames < 0 || (num_frames > 0 && !sequence)) return 0;
    // The old array is not freed: clones may still be playing it.
    int*& slot = bob->animations[anim_index];
    slot = static_cast<int*>(std::malloc(sizeof(int) * (static_cast<size_t>(num_frames) + 1)));
    if (!slot) return 0;
    for (int i = 0; i < num_frames; ++i) slot[i] = sequence[i];
    slot[num_frames] = -1;
    return 1;
}

int Set_Animation_BOB(BOB_PTR bob, int anim_index) {
    if (!bob || !sequence_in_range(anim_index)) return 0;
    bob->curr_animation = anim_index;
    bob->anim_index = 0;
    return 1;
}

int Set_Anim_Speed_BOB(BOB_PTR bob, int speed) {
    if (!bob) return 0;
    bob->anim_count_max = speed;
    return 1;
}

int Animate_BOB(BOB_PTR bob) {
    if (!bob) return 0;
    if (bob->attr & BOB_ATTR_SINGLE_FRAME) {
        bob->curr_frame = 0;
    } else if (bob->attr & BOB_ATTR_MULTI_FRAME) {
        if (++bob->anim_counter >= bob->anim_count_max) {
            bob->anim_counter = 0;
            if (++bob->curr_frame >= bob->num_frames) bob->curr_frame = 0;
        }
    } else if (bob->attr & BOB_ATTR_MULTI_ANIM) {
        return step_sequence(bob);
    }
    return 1;
}
