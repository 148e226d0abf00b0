// AfxMessageBox on SDL's message box: modal, one OK button, the text in UTF-8. Every text
// is recorded for MessageBoxLog(); scripted runs answer at once, and where no box can be
// shown (headless, no display) the text goes to standard error.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/afx.h"
#include "platform/win/host.h"
#include "platform/win/script_state.h"
#include "platform/win/sdl_window.h"
#include "platform/win/text_encoding.h"
#include "platform/win/window.h"

namespace {

// Where SDL's own box cannot open a display it runs zenity instead, and takes zenity's
// failure to find one for an answer: the text would be lost. So a box is only tried where
// the environment names a desktop.
bool DesktopNamed()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int AfxMessageBox(const char* text, UINT, UINT)
{
    const std::string utf8 = Cp1252ToUtf8(text ? text : "");
    RecordMessageBox(utf8);
    if (Host().scripted) return IDOK;
    if (!Host().headless && DesktopNamed()) {
        const std::string title = Cp1252ToUtf8(AfxGetAppName());
        // MFC marks a plain OK box with the exclamation icon; SDL's nearest is the warning.
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), utf8.c_str(),
                                     SdlWindowOf(MainWindow())) == 0)
            return IDOK;
    }
    std::fprintf(stderr, "%s\n", utf8.c_str());
    return IDOK;
}
