// MainWindowHasFocus through the chosen focus form, and the desktop's own: SDL's keyboard
// focus. The headless and scripted forms are in headless_twins.cpp and win_script.cpp.
#include "platform/win/internal/focus.h"

#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/window.h"

namespace {

bool DesktopHasFocus()
{
    SDL_Window* window = SdlWindowOf(MainWindow());
    return window && SDL_GetKeyboardFocus() == window;
}

}  // namespace

const FocusForm kDesktopFocus{DesktopHasFocus, true};

bool MainWindowHasFocus()
{
    return Backends().focus->hasFocus();
}
