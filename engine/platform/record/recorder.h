// The recorder's side of the read hooks.
#pragma once

#include "engine/platform/record/session.h"

// Keeps a read, result 0 or 1.
void demo_record_read(DemoStream stream, const UCHAR* value, int result);
// The first tick count is known (the seed): the header is written.
void demo_record_header();
