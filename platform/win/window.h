// The main window: a real SDL window that is not resizable, with the client area the
// game's click ranges were made for; hidden when the host is headless (SDL's offscreen
// driver, needing no display). The window owns an OpenGL context (compatibility profile,
// 16-bit depth) that the d3d9 stand-in draws with; see sdl_window.h.
#pragma once

#include "platform/win/win_types.h"

inline constexpr int kMainClientWidth = 894;
inline constexpr int kMainClientHeight = 567;

// Creates the window (initialising SDL video on first use). Null on failure, with the
// reason on standard error. The caption is UTF-8.
HWND CreateMainWindow(const char* captionUtf8, int clientWidth, int clientHeight);
void DestroyMainWindow(HWND window);
// The window created by CreateMainWindow, or null.
HWND MainWindow();
// Client size in the game's pixels. On a high-resolution screen the window shows each of
// them as a square of screen pixels (display_scale.h); the size here stays the same.
void GetClientSize(HWND window, int* width, int* height);
