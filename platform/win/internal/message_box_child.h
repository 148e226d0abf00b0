// Internal to platform/win: the message box shown by a program of its own
// (nelox-message-box, built beside the game), so that this thread goes on dispatching its
// window messages while the player reads the box. Here: what that program is told, and
// where it is. Pure functions but for the file lookup.
#pragma once

#include <SDL_messagebox.h>

#include <string>
#include <vector>

#include "platform/win/internal/file_dialog_args.h"
#include "platform/win/windows_api.h"

struct MessageBoxRequest {
    std::string titleUtf8;
    std::string textUtf8;
    UINT type = 0;                // MB_OK with at most one MB_ICON* value
    unsigned long x11Parent = 0;  // the X window the box belongs to; 0 for none
};

// The icon the type asks for, by the name the box program takes ("error", "warning",
// "information"); empty when it asks for none, as a plain MB_OK does.
std::string MessageBoxIconName(UINT type);

// SDL's flag for an icon name of MessageBoxIconName; 0 (no icon) for any other.
inline Uint32 MessageBoxSdlFlags(const std::string& iconName)
{
    if (iconName == "error") return SDL_MESSAGEBOX_ERROR;
    if (iconName == "warning") return SDL_MESSAGEBOX_WARNING;
    if (iconName == "information") return SDL_MESSAGEBOX_INFORMATION;
    return 0;
}

// argv[0] is the program path as given; title and text come last, after "--":
//   program [--icon NAME] [--x11-parent ID] -- TITLE TEXT
std::vector<std::string> MessageBoxArguments(const std::string& programPath,
                                             const MessageBoxRequest& request);

// The same box in the desktop's own look, by its dialog program: zenity --info, --warning
// or --error (by the icon; a box without one is --info), the text as it stands (no markup);
// kdialog --msgbox, --sorry or --error. With a parent the box is attached and modal to it.
std::vector<std::string> DesktopBoxArguments(DialogProgram program, const std::string& programPath,
                                             const MessageBoxRequest& request, bool attach = true);

// The box program: nelox-message-box beside this executable, or the one set for a test;
// empty when there is no such executable file.
std::string MessageBoxProgram();
// For tests: the program to run instead (any executable taking the arguments above); an
// empty path goes back to the one beside the executable.
void SetMessageBoxProgram(const std::string& path);
