// Input focus of the main window: the desktop's (SDL's keyboard focus) or the script's.
#include "platform/win/focus.h"

#include "platform/win/host.h"
#include "platform/win/script_state.h"
#include "platform/win/sdl_window.h"
#include "platform/win/window.h"

bool MainWindowHasFocus()
{
    if (Host().scripted) return ScriptedFocus();
    if (Host().headless) return true;
    SDL_Window* window = SdlWindowOf(MainWindow());
    return window && SDL_GetKeyboardFocus() == window;
}
