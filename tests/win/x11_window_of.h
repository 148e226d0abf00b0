// The X11 window behind a window of the window layer, for the tests that look at it from the
// X server's side (its owner, its focus). Include after GoogleTest, as tests/support/x_window.h.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "platform/win/internal/sdl_window.h"

// 0 where the window is not an X11 one.
inline Window X11WindowOf(HWND window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SdlWindowOf(window), &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return info.info.x11.window;
}
