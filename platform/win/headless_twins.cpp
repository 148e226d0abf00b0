// The headless twins of the desktop's focus, message box and file dialog: a run with no
// desktop has no focus to lose, no box to show (the text goes to standard error, where the
// desktop's form puts it too when no box can be shown) and no dialog to answer (cancelled).
// The hidden window is in window.cpp.
#include <cstdio>

#include "platform/win/internal/host_backends.h"

namespace {

bool AlwaysFocused()
{
    return true;
}

void PrintText(const std::string& textUtf8, UINT)
{
    std::fprintf(stderr, "%s\n", textUtf8.c_str());
}

std::optional<std::string> Cancel(const FileDialogRequest&)
{
    return std::nullopt;
}

}  // namespace

const FocusForm kHeadlessFocus{AlwaysFocused, true};
const MessageBoxForm kHeadlessMessageBox{PrintText};
const FileDialogForm kHeadlessFileDialog{Cancel};
