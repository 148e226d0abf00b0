// Internal to platform/d3d9: showing part of the window's back buffer, where the window
// system can (GLX with GLX_MESA_copy_sub_buffer: a copy of that part to the window, the
// back buffer left as it is), and showing part of a frame enlarged straight in the window
// (X11). Kept apart so that no X11 header meets the Windows names.
#pragma once

#include <chrono>
#include <cstdint>

namespace d3d9 {

// True when the current context draws a GLX window that can show part of its back buffer.
bool CanCopySubBuffer();
// Shows the rectangle (pixels from the bottom left) of the current window's back buffer.
void CopySubBuffer(int x, int y, int width, int height);

// Shows width x height frame pixels in the current GLX window, each a scale x scale square,
// the first at (x, y) of the window counted from the top left. pixels: rows of R, G, B, A
// bytes, top row first, or bottom row first with bottomUp. The pixels are
// doubled on the processor and put to the window by shared memory, which costs the
// software renderer far less than enlarging through GL. False, with nothing shown, where
// the window's pixels are laid out otherwise or X refuses: the caller enlarges through GL.
// The put is sent without waiting for the server; the next one into the same memory waits,
// if it must, until the server has read this one.
bool PutEnlarged(const std::uint32_t* pixels, int width, int height, bool bottomUp, int scale, int x, int y);
// False where PutEnlarged would refuse the current GLX window whatever its pixels: its
// layout is not x R G B words of this machine's order.
bool CanPutToWindow();
// The same put to any window of an X display (a Display*), for the tests.
bool PutEnlargedTo(void* display, unsigned long window, const std::uint32_t* pixels, int width, int height,
                   bool bottomUp, int scale, int x, int y);
// Asks the X server of the current GLX window to take no further request of ours before
// the steady clock reads at least `until` (at most a frame's time ahead), so that the
// reply a copy of the back buffer waits for comes at the frame's slot: the wait for X and
// the frame's pacing become one. False, with nothing asked, where the server cannot (no
// SYNC extension, or a clock other than ours, as a server on another machine has).
bool HoldRequestsUntil(std::chrono::steady_clock::time_point until);
// The same for any X display (a Display*), for the tests.
bool HoldRequestsOf(void* display, std::chrono::steady_clock::time_point until);
// Lets go of what PutEnlarged holds for the window (its image and drawing context).
void ReleaseEnlarging();

}  // namespace d3d9
