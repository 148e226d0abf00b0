// The main window the game's dialog lives in: one SDL window that is not resizable, with
// the client area the game's click ranges were made for and an OpenGL context (compatibility
// profile, no depth buffer of its own: the d3d9 stand-in draws into buffers of its own and
// copies each frame here). Its form is the host's choice (host.h): on the desktop, or hidden
// for headless runs. Leaves out every other window: there is only ever one. Main thread only.
#pragma once

#include "platform/win/win_types.h"

inline constexpr int kMainClientWidth = 894;
inline constexpr int kMainClientHeight = 567;

// Creates the window (starting SDL video on first use) and its context; the caption is
// UTF-8. Null, with the reason on standard error, when no display can be had (desktop), no
// window opens, or a main window exists already. The caller owns the window until
// DestroyMainWindow; on a high-resolution desktop it is enlarged (see GetClientSize).
HWND CreateMainWindow(const char* captionUtf8, int clientWidth, int clientHeight);
// Destroys the main window and its context, after letting whoever drew into it let go of
// its OpenGL objects. Any other handle (null, or one already destroyed) is left alone.
void DestroyMainWindow(HWND window);
// The window created by CreateMainWindow, or null.
HWND MainWindow();
// Client size in the game's pixels; 0 x 0 for a handle that is not the main window. On a
// high-resolution screen the window shows each of them as a square of screen pixels; the
// size here stays the same.
void GetClientSize(HWND window, int* width, int* height);
