// Internal to platform/: the SDL side of the main window, for the other stand-ins' .cpp
// files (events, input, the OpenGL device). Nothing above platform/ includes this.
#pragma once

#include <SDL.h>

#include "platform/win/win_types.h"

// Every lookup by handle here answers only for the live main window: a handle that is null,
// gone, or never made here has no SDL window, no context and scale 1, and is never looked
// into.

// The SDL window behind a window handle, or null.
SDL_Window* SdlWindowOf(HWND window);
// The OpenGL context made with the window (compatibility profile), or null when none could
// be had. The window owns it; it lives until DestroyMainWindow.
SDL_GLContext SdlGlContextOf(HWND window);
// Screen pixels per client pixel, each way (1 for others): the window on screen is this many
// times the client area the game sees, and whatever maps between the two multiplies or
// divides by it. The drawable is scale × the client size; window events, the pointer and
// SDL sizes are in screen pixels.
int WindowScaleOf(HWND window);
// The handle of the window with this SDL window id, or null.
HWND WindowOfSdlId(Uint32 windowId);
// Something outside the program may have spoiled what the window shows (exposed, shown,
// restored, moved to another output, resized): the count goes up, and whoever draws into
// the window draws its next frame in full instead of trusting what is there.
void MarkWindowSpoiled();
unsigned WindowSpoiledCount();
// The depth buffer the next window's context asks for: 0 the designed 16 bits (a test
// asks for 24 or 32 through the OpenGL device's seam, d3d9_test_seam.h).
void SetWindowDepthRequest(int bits);
// Called by DestroyMainWindow while the window and its context still exist, so whoever
// drew into it can let go of its OpenGL objects. One hook; null removes it.
void SetWindowGoneHook(void (*hook)(HWND window));
