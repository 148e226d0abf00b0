// Internal to platform/: Direct3D's narrow way into the frame pacer and the rest
// (frame_pacer.cpp). The pace keeps Present at 60 frames a second where the display does
// not (a swap interval that is ignored, as under Xvfb, or a faster display), so the game's
// per-frame speeds hold; it is the process's, one grid of 1/60 s slots, so that a rest
// (rest.h) can pass frames on it. Main thread only.
#pragma once

#include <chrono>

// Every Present, once the frame was shown or left as it was: drawn is false for a frame
// that repeated what the window shows already. Only after such a repeat may the loop rest.
void FramePresented(bool drawn);

// In a paced run, right after each buffer swap (or a frame that was not drawn): sleeps to
// the next 1/60 s slot when the frame came early; a frame that was late starts the slots
// afresh.
void PaceFrame();

// The slot the frame being shown is paced to, where it came early: true with *slot set
// (steady clock), false before the first slot or when the frame is late. A present that
// can wait for the slot itself (at the X server) saves PaceFrame its sleep.
bool EarlyForSlot(std::chrono::steady_clock::time_point* slot);
