// What the sound engine's files share: the loaders' common steps.
#pragma once

#include "engine/sound/sound.h"

// The lowest slot that may be handed out, or -1 when the table is full.
int find_empty_sound_slot();

// The loaders' last steps: records rate and size and marks the slot taken, fills the
// scratch records, creates the slot's buffer with the given capability bits and copies the
// samples into it. Returns the slot's index, or -1 (the slot then stays taken).
int make_sound_buffer(int index, int rate, int size, DWORD caps, const UCHAR* samples, DWORD bytes);
