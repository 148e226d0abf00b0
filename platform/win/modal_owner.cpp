// The main window as owner of the program's modal windows: whether it takes input, its
// X11 id for the dialog programs (modal_owner.h). MainDialogEnded is in mfc_dialog.cpp.
#include "platform/win/internal/modal_owner.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/win/internal/sdl_window.h"
#include "platform/win/window.h"
#include "platform/win/windows_api.h"

namespace {

int openModalWindows = 0;

}  // namespace

bool MainWindowTakesInput()
{
    return openModalWindows == 0;
}

unsigned long MainWindowX11Id()
{
    SDL_Window* window = SdlWindowOf(MainWindow());
    if (!window) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

ModalWindowScope::ModalWindowScope()
{
    ++openModalWindows;
}

ModalWindowScope::~ModalWindowScope()
{
    if (openModalWindows == 1) {
        // Peeking pumps SDL's queue: the input stand-in's watch sees every event that
        // arrived while the modal window was open, and drops its presses, before the main
        // window takes input again. The message itself stays queued.
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    --openModalWindows;
}
