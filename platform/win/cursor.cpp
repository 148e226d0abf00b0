// GetCursorPos and ScreenToClient through the chosen pointer form, and the desktop's own:
// the desktop's pointer against the window's client origin, in the game's client pixels
// however much the window is enlarged on screen. The script's form is in win_script.cpp.
#include <SDL.h>

#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/message_queue.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/windows_api.h"

namespace {

BOOL DesktopCursorPos(POINT* point)
{
    int x = 0, y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetGlobalMouseState(&x, &y);
    *point = POINT{x, y};
    return TRUE;
}

BOOL DesktopScreenToClient(HWND window, POINT* point)
{
    SDL_Window* sdlWindow = SdlWindowOf(window);
    if (!sdlWindow) return FALSE;
    int left = 0, top = 0;
    SDL_GetWindowPosition(sdlWindow, &left, &top);
    // Rounded down, also left of and above the window: screen pixels 2x and 2x + 1 are
    // client pixel x at scale 2, and -1 stays outside the client area.
    const auto client = [scale = WindowScaleOf(window)](LONG offset) {
        return offset >= 0 ? offset / scale : -((-offset + scale - 1) / scale);
    };
    point->x = client(point->x - left);
    point->y = client(point->y - top);
    return TRUE;
}

}  // namespace

const PointerForm kDesktopPointer{DesktopCursorPos, DesktopScreenToClient};

BOOL GetCursorPos(POINT* point)
{
    if (!point) return FALSE;
    // Frames that passed at rest saw the pointer where it was before; asking the desktop
    // for every one of them would cost a round trip to the X server each.
    static POINT lastRead{0, 0};
    if (PassingRestFrames()) {
        *point = lastRead;
        return TRUE;
    }
    const BOOL read = Backends().pointer->cursorPos(point);
    if (read) lastRead = *point;
    return read;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    return point ? Backends().pointer->screenToClient(window, point) : FALSE;
}
