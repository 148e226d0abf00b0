// AfxMessageBox through the chosen message box form, every text recorded for
// MessageBoxLog() first; and the desktop's form: a box with one OK button and the text in
// UTF-8, shown by the box program (message_box_child.h) while this thread goes on
// dispatching its window messages, as a modal box's own loop would: the music loops, the
// window repaints. Without the program, SDL's box is shown here and holds everything up
// until it is answered. Where no box can be shown (no display) the text goes to standard
// error, as in headless runs (headless_twins.cpp); scripted runs answer at once
// (win_script.cpp).
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/afx.h"
#include "platform/win/internal/child_process.h"
#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/message_box_child.h"
#include "platform/win/internal/message_box_log.h"
#include "platform/win/internal/sdl_window.h"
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

// The X window behind an SDL window on X11, so the box program can put its box over it.
unsigned long X11WindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

bool ShowBox(const std::string& textUtf8, UINT type)
{
    SDL_Window* parent = SdlWindowOf(MainWindow());
    MessageBoxRequest request;
    request.titleUtf8 = Cp1252ToUtf8(AfxGetAppName());
    request.textUtf8 = textUtf8;
    request.type = type;
    request.x11Parent = X11WindowOf(parent);
    const std::string program = MessageBoxProgram();
    if (!program.empty()) {
        const ChildResult shown = RunModalChildProcess(MessageBoxArguments(program, request));
        if (shown.started) {
            // Status 2 is the program's "no display": the text on standard error says it all.
            if (shown.exitStatus != 0 && shown.exitStatus != 2)
                std::fprintf(stderr, "nelox: the message box program %s failed (status %d)\n%s",
                             program.c_str(), shown.exitStatus, shown.errors.c_str());
            return shown.exitStatus == 0;
        }
    }
    // As the box program does: SDL's box for the window, else the one without a parent.
    const Uint32 flags = MessageBoxSdlFlags(MessageBoxIconName(type));
    const char* title = request.titleUtf8.c_str();
    return (parent && SDL_ShowSimpleMessageBox(flags, title, textUtf8.c_str(), parent) == 0) ||
           SDL_ShowSimpleMessageBox(flags, title, textUtf8.c_str(), nullptr) == 0;
}

void ShowOnDesktop(const std::string& textUtf8, UINT type)
{
    if (DesktopNamed() && ShowBox(textUtf8, type)) return;
    kHeadlessMessageBox.show(textUtf8, type);
}

}  // namespace

const MessageBoxForm kDesktopMessageBox{ShowOnDesktop};

int AfxMessageBox(const char* text, UINT type, UINT)
{
    const std::string utf8 = Cp1252ToUtf8(text ? text : "");
    RecordMessageBox(utf8);
    Backends().messageBox->show(utf8, type);
    return IDOK;
}
