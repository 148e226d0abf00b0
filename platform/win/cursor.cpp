// Where the pointer is: the desktop's pointer against the window's client origin, in the
// game's client pixels however much the window is enlarged on screen, or the script's
// position in client pixels (with the client origin as the screen origin).
#include <SDL.h>

#include "platform/win/host.h"
#include "platform/win/message_queue.h"
#include "platform/win/script_state.h"
#include "platform/win/sdl_window.h"
#include "platform/win/windows_api.h"

BOOL GetCursorPos(POINT* point)
{
    if (!point) return FALSE;
    if (Host().scripted) {
        *point = ScriptedCursor();
        return TRUE;
    }
    int x = 0, y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetGlobalMouseState(&x, &y);
    *point = POINT{x, y};
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    if (!point) return FALSE;
    if (Host().scripted) return TRUE;
    SDL_Window* sdlWindow = SdlWindowIfLive(window);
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
