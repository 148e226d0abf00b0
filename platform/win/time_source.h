// The seam of the millisecond timer: timeGetTime() reads a steady clock, or the source a
// test or a scripted run puts in its place, so frame-rate samples can be driven exactly
// (including across the wrap-around at 2^32 ms).
#pragma once

#include "platform/win/win_types.h"

// From now on timeGetTime() returns what source returns; null puts the steady clock back.
// The source is called on the thread that asks for the time (the main thread, for the game).
void SetTimeSource(DWORD (*source)());
