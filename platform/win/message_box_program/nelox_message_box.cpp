// nelox-message-box: one message box with an OK button, shown for the game in a process
// of its own, so that the game's thread goes on with its window messages while the box
// is open (platform/win/internal/message_box_child.h). It ends when the box is answered.
//   nelox-message-box [--icon error|warning|information] [--x11-parent ID] -- TITLE TEXT
// Title and text are UTF-8. Status 0: shown and answered; 1: bad arguments; 2: no box
// could be shown (no display reachable), so the game prints the text instead. A parent
// that is gone or no window at all gives a box without a parent. SIGTERM ends it, as it
// ends any program: the game ends the box that way when it closes while the box is open.
#include <SDL.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/internal/message_box_child.h"

namespace {

bool ShowsNoWindow(const char* driver)
{
    return !driver || SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0;
}

int Usage()
{
    std::fputs("Usage: nelox-message-box [--icon NAME] [--x11-parent ID] -- TITLE TEXT\n", stderr);
    return 1;
}

// SDL shows its X11 box from a process it forks for it: SIGTERM must end that one too, or
// the box would stay on screen after the program it belongs to has gone. The program runs
// in a process group of its own, so the whole group is the box and nothing else.
void EndWithTheBox(int)
{
    signal(SIGTERM, SIG_DFL);
    kill(0, SIGTERM);
}

// Xlib's own handler ends the program at the first error; a parent that went away while
// the box is shown (the game closed) is no reason to end without an answer.
int errorsSeen = 0;

int NoteXError(Display*, XErrorEvent*)
{
    ++errorsSeen;
    return 0;
}

// The parent as the X server knows it: a window there, still there now.
bool ParentExists(unsigned long id)
{
    Display* x = XOpenDisplay(nullptr);
    if (!x) return false;
    XSetErrorHandler(NoteXError);
    const int before = errorsSeen;
    XWindowAttributes attributes{};
    const bool found = XGetWindowAttributes(x, static_cast<Window>(id), &attributes) != 0;
    XSync(x, False);
    XCloseDisplay(x);
    return found && errorsSeen == before;
}

// Video on a driver that can show the box; on the game's own X server when the box has
// a parent there, so that the parent can be found.
bool StartVideo(bool onX11)
{
    if (onX11) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) == 0 && !ShowsNoWindow(SDL_GetCurrentVideoDriver())) return true;
    SDL_Quit();
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string icon;
    unsigned long parentId = 0;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--icon" && i + 1 < argc) {
            icon = argv[++i];
        } else if (arg == "--x11-parent" && i + 1 < argc) {
            parentId = std::strtoul(argv[++i], nullptr, 10);
        } else {
            return Usage();
        }
    }
    if (argc - i != 2) return Usage();
    const char* title = argv[i];
    const char* text = argv[i + 1];

    // SDL's handlers would turn SIGTERM and SIGINT into a quit event no box looks at.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    setpgid(0, 0);
    signal(SIGTERM, EndWithTheBox);
    if (parentId != 0 && !StartVideo(true)) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        parentId = 0;
    }
    // SDL's video has put its own error handler in, which ends the program as Xlib's does.
    if (parentId != 0 && !ParentExists(parentId)) parentId = 0;
    if (parentId != 0) XSetErrorHandler(NoteXError);
    if (parentId == 0 && !StartVideo(false)) {
        std::fprintf(stderr, "nelox-message-box: no display for the box: %s\n", SDL_GetError());
        return 2;
    }
    // The game's window, as SDL knows a window made elsewhere: the box is centred over it
    // and marked as belonging to it, as a box owned by a window is. SDL's own box for it
    // needs the X server's core fonts; where they are missing, the box without a parent
    // is the desktop's (zenity).
    SDL_Window* parent = parentId ? SDL_CreateWindowFrom(reinterpret_cast<void*>(parentId)) : nullptr;
    const Uint32 flags = MessageBoxSdlFlags(icon);
    if ((!parent || SDL_ShowSimpleMessageBox(flags, title, text, parent) != 0) &&
        SDL_ShowSimpleMessageBox(flags, title, text, nullptr) != 0) {
        std::fprintf(stderr, "nelox-message-box: cannot show the box: %s\n", SDL_GetError());
        return 2;
    }
    // No SDL_Quit and no exit handlers: the parent belongs to the game, and ending the
    // process closes the connection by itself (nor is what the desktop's libraries keep
    // until exit, D-Bus's for one, anything to report).
    _exit(0);
}
