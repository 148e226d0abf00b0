// AfxMessageBox through the chosen message box form, every text recorded for
// MessageBoxLog() first; and the desktop's form: a box with one OK button and the text in
// UTF-8, attached to the main window, shown while this thread goes on dispatching its
// window messages, as a modal box's own loop would: the music loops, the window repaints,
// the window itself takes no input. In the desktop's own look where its dialog program is
// there (zenity, else kdialog), else by the box program (message_box_child.h); without
// either, SDL's box is shown here and holds everything up until it is answered. Where no
// box can be shown (no display) the text goes to standard error, as in headless runs
// (headless_twins.cpp); scripted runs answer at once (win_script.cpp).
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
#include "platform/win/internal/modal_owner.h"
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

// The desktop's dialog program as a box: true when it was shown and answered (OK, Escape
// or its close box alike); false when there is none or it could not open.
bool ShowByDialogProgram(const MessageBoxRequest& request)
{
    for (const DialogProgram program : {DialogProgram::Zenity, DialogProgram::KDialog}) {
        const std::string path = FindProgramOnPath(program == DialogProgram::Zenity ? "zenity" : "kdialog");
        if (path.empty()) continue;
        ChildResult shown = RunModalChildProcess(DesktopBoxArguments(program, path, request));
        if (request.x11Parent != 0 && shown.exitStatus > 0 && ErrorsRejectAnOption(shown.errors))
            shown = RunModalChildProcess(DesktopBoxArguments(program, path, request, false));
        if (shown.abandoned) return true;  // the game is closing: the box went with it
        const bool answered =
            shown.signal == 0 &&
            (shown.exitStatus == 0 || (shown.exitStatus == 1 && !ErrorsTellAFailure(shown.errors)));
        if (answered) return true;
        // The next way shows the text; the failure is worth no more than a line.
        if (shown.started)
            std::fprintf(stderr, "nelox: the message box by %s failed (%s)\n", path.c_str(),
                         DescribeChildEnd(shown).c_str());
        return false;
    }
    return false;
}

bool ShowBox(const std::string& textUtf8, UINT type)
{
    SDL_Window* parent = SdlWindowOf(MainWindow());
    MessageBoxRequest request;
    request.titleUtf8 = Cp1252ToUtf8(AfxGetAppName());
    request.textUtf8 = textUtf8;
    request.type = type;
    request.x11Parent = MainWindowX11Id();
    if (ShowByDialogProgram(request)) return true;
    const std::string program = MessageBoxProgram();
    if (!program.empty()) {
        const ChildResult shown = RunModalChildProcess(MessageBoxArguments(program, request));
        if (shown.abandoned) return true;
        if (shown.started) {
            // Status 2 is the program's "no display": the text on standard error says it all.
            if (shown.exitStatus != 0 && shown.exitStatus != 2)
                std::fprintf(stderr, "nelox: the message box program %s failed (%s)\n%s", program.c_str(),
                             DescribeChildEnd(shown).c_str(), shown.errors.c_str());
            return shown.exitStatus == 0;
        }
    }
    // As the box program does: SDL's box for the window, else the one without a parent.
    const ModalWindowScope modal;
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

int AfxMessageBox(const wchar_t* text, UINT type, UINT)
{
    // Not a scalar value (a lone surrogate) is the only thing that cannot be shown; it
    // becomes U+FFFD as a malformed byte does on the way in.
    std::string utf8;
    if (text && !WideToUtf8(text, utf8)) {
        const std::wstring checked(text);
        utf8.clear();
        for (const wchar_t ch : checked) {
            const char32_t code = static_cast<char32_t>(ch);
            AppendUtf8(utf8, (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF ? U'\uFFFD' : code);
        }
    }
    RecordMessageBox(utf8);
    Backends().messageBox->show(utf8, type);
    return IDOK;
}
