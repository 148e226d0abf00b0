// CFileDialog through the chosen file dialog form, and the desktop's form: its own dialog
// program (zenity, else kdialog) run as a child process while this thread's window
// messages keep flowing. The headless and scripted forms are in headless_twins.cpp and
// win_script.cpp.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/win/afx.h"
#include "platform/win/internal/child_process.h"
#include "platform/win/internal/file_dialog_args.h"
#include "platform/win/internal/host_backends.h"
#include "platform/win/text_encoding.h"

namespace {

// The titles a German desktop gives the two dialogs (Windows-1252; \326 is the O umlaut).
constexpr const char* kOpenTitle = "\326ffnen";
constexpr const char* kSaveTitle = "Speichern unter";
constexpr const char* kNoDialogProgram =
    "Kein Dateidialog verf\xfcgbar: bitte zenity oder kdialog installieren.";

// The dialog's own message loop: paint and the music notification are still handled.
void DispatchPendingMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::string CurrentDirectory()
{
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

// The chosen path as the dialog program printed it, or nullopt for cancel.
std::optional<std::string> AskDesktop(const FileDialogRequest& request)
{
    DialogProgram program = DialogProgram::Zenity;
    std::string programPath = FindProgramOnPath("zenity");
    if (programPath.empty()) {
        program = DialogProgram::KDialog;
        programPath = FindProgramOnPath("kdialog");
    }
    if (programPath.empty()) {
        AfxMessageBox(kNoDialogProgram);
        return std::nullopt;
    }
    const ChildResult result =
        RunChildProcess(FileDialogArguments(program, programPath, request), DispatchPendingMessages);
    if (!result.started) return std::nullopt;
    // Both programs end with 1 when the player cancels; anything else but 0 is a failure.
    if (result.exitStatus != 0) {
        if (result.exitStatus != 1)
            std::fprintf(stderr, "nelox: the file dialog %s ended with status %d\n%s", programPath.c_str(),
                         result.exitStatus, result.errors.c_str());
        return std::nullopt;
    }
    std::string path = result.output;
    if (!path.empty() && path.back() == '\n') path.pop_back();  // only the line end: names may end in blanks
    if (path.empty()) return std::nullopt;
    return path;
}

}  // namespace

const FileDialogForm kDesktopFileDialog{AskDesktop};

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd*)
    : open_(openFileDialog != FALSE),
      defaultExt_(defaultExt),
      fileName_(fileName),
      flags_(flags),
      filter_(filter)
{
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal()
{
    path_ = CString();
    FileDialogRequest request;
    request.open = open_;
    request.titleUtf8 = Cp1252ToUtf8(open_ ? kOpenTitle : kSaveTitle);
    request.initialName = fileName_.str();
    request.startDirectory = CurrentDirectory();
    request.filters = ParseFileFilter(filter_.str());
    const std::optional<std::string> chosen = Backends().fileDialog->ask(request);
    if (!chosen || chosen->empty()) return IDCANCEL;
    // The default extension completes a name the player typed. A file picked in the open
    // dialog is taken as it is: "spiel" that exists must not become "spiel.txt".
    struct stat info;
    const bool exists = lstat(chosen->c_str(), &info) == 0;
    path_ = CString(open_ && exists ? *chosen : WithDefaultExtension(*chosen, defaultExt_.str()));
    return IDOK;
}

CString CFileDialog::GetPathName() const
{
    return path_;
}
