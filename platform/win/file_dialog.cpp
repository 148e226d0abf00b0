// CFileDialog through the chosen file dialog form, and the desktop's form: its own dialog
// program (zenity, else kdialog) run as a child process, attached and modal to the main
// window, while this thread's window messages keep flowing. The headless and scripted
// forms are in headless_twins.cpp and win_script.cpp. The folder a dialog starts in is
// chosen here for every form.
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/win/afx.h"
#include "platform/win/internal/child_process.h"
#include "platform/win/internal/file_dialog_args.h"
#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/modal_owner.h"
#include "platform/win/text_encoding.h"

namespace {

// The titles a German desktop gives the two dialogs (Windows-1252; \326 is the O umlaut).
constexpr const char* kOpenTitle = "\326ffnen";
constexpr const char* kSaveTitle = "Speichern unter";
constexpr const char* kNoDialogProgram =
    "Kein Dateidialog verf\xfcgbar: bitte zenity oder kdialog installieren.";
// The failures of a dialog program that is there (Windows-1252): its path, then why.
constexpr const char* kDialogNotStarted = "Der Dateidialog %s lie\xdf sich nicht starten.";
constexpr const char* kDialogFailed =
    "Der Dateidialog %s lie\xdf sich nicht \xf6"
    "ffnen (%s).";
constexpr const char* kDialogAnswerTooLong =
    "Der Dateidialog %s gab eine zu lange Antwort (mehr als %zu Bytes).";

// A path and its line end; more is no path this system could open.
constexpr size_t kAnswerLimit = PATH_MAX + 1;

// ---- the folder shown first

std::string& LastFolder()
{
    static std::string folder;
    return folder;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* user = getpwuid(getuid());
    return user && user->pw_dir ? user->pw_dir : "/";
}

// XDG_DOCUMENTS_DIR as xdg-user-dirs writes it into user-dirs.dirs: one line
// XDG_DOCUMENTS_DIR="$HOME/Dokumente" (or an absolute path); empty when there is none.
std::string ConfiguredDocumentsFolder(const std::string& home)
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string config =
        (configHome && *configHome == '/' ? std::string(configHome) : home + "/.config") + "/user-dirs.dirs";
    std::ifstream file(config);
    std::string line;
    std::string value;
    while (std::getline(file, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(0, key.size(), key) != 0) continue;
        value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    }
    if (value.empty()) {
        const char* fromEnvironment = std::getenv("XDG_DOCUMENTS_DIR");
        if (fromEnvironment) value = fromEnvironment;
    }
    return !value.empty() && value.front() == '/' ? value : std::string();
}

// The player's own folder: his documents, else his home.
std::string PlayersFolder()
{
    const std::string home = HomeFolder();
    const std::string documents = ConfiguredDocumentsFolder(home);
    return IsFolder(documents) ? documents : home;
}

std::string StartFolder(bool open, const char* initialDir)
{
    std::string folder = LastFolder();
    if (folder.empty() && initialDir && *initialDir) folder = initialDir;
    if (!IsFolder(folder)) folder.clear();
    // Saving proposes only a folder the player may write to: never the read-only place the
    // game's own files are installed in.
    if (!open && !folder.empty() && access(folder.c_str(), W_OK) != 0) folder.clear();
    return folder.empty() ? PlayersFolder() : folder;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? "/" : path.substr(0, slash);
}

// ---- the desktop's dialog program

// A failure the player must hear of: the line on standard output (as a failed load or save
// has), the program's own words on standard error, and a box.
void ReportFailure(const std::string& textCp1252, const std::string& programErrors)
{
    std::printf("%s\n", Cp1252ToUtf8(textCp1252).c_str());
    std::fflush(stdout);
    if (!programErrors.empty()) std::fputs(programErrors.c_str(), stderr);
    AfxMessageBox(textCp1252.c_str(), MB_ICONHAND);
}

std::string Formatted(const char* format, const std::string& program, const std::string& detail = "")
{
    char text[PATH_MAX + 256];
    std::snprintf(text, sizeof text, format, program.c_str(), detail.c_str());
    return text;
}

// The chosen path as the dialog program printed it, or nullopt for cancel (and failure).
std::optional<std::string> AskDesktop(const FileDialogRequest& request)
{
    DialogProgram program = DialogProgram::Zenity;
    std::string programPath = FindProgramOnPath("zenity");
    if (programPath.empty()) {
        program = DialogProgram::KDialog;
        programPath = FindProgramOnPath("kdialog");
    }
    if (programPath.empty()) {
        ReportFailure(kNoDialogProgram, "");
        return std::nullopt;
    }
    const std::string programCp1252 = Utf8ToCp1252(programPath);
    ChildResult result =
        RunModalChildProcess(FileDialogArguments(program, programPath, request), kAnswerLimit);
    // A zenity that does not know how to attach is asked again without.
    if (request.x11Parent != 0 && result.exitStatus > 0 && ErrorsRejectAnOption(result.errors))
        result =
            RunModalChildProcess(FileDialogArguments(program, programPath, request, false), kAnswerLimit);
    // The game is closing: the dialog went with it, and nothing is chosen.
    if (result.abandoned) return std::nullopt;
    if (!result.started) {
        ReportFailure(Formatted(kDialogNotStarted, programCp1252), "");
        return std::nullopt;
    }
    if (result.outputTooLong) {
        char text[PATH_MAX + 256];
        std::snprintf(text, sizeof text, kDialogAnswerTooLong, programCp1252.c_str(), kAnswerLimit);
        ReportFailure(text, result.errors);
        return std::nullopt;
    }
    // Both programs end with 1 when the player cancels, and print nothing of their own.
    const bool cancelled = result.signal == 0 && result.exitStatus == 1 && !ErrorsTellAFailure(result.errors);
    if (cancelled) return std::nullopt;
    if (result.signal != 0 || result.exitStatus != 0) {
        ReportFailure(Formatted(kDialogFailed, programCp1252, DescribeChildEnd(result)), result.errors);
        return std::nullopt;
    }
    std::string path = result.output;
    if (!path.empty() && path.back() == '\n') path.pop_back();  // only the line end: names may end in blanks
    if (path.empty()) return std::nullopt;
    return path;
}

}  // namespace

void ForgetFileDialogFolder()
{
    LastFolder().clear();
}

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
    request.startDirectory = StartFolder(open_, m_ofn.lpstrInitialDir);
    request.filters = ParseFileFilter(filter_.str());
    request.x11Parent = MainWindowX11Id();
    const std::optional<std::string> chosen = Backends().fileDialog->ask(request);
    if (!chosen || chosen->empty()) return IDCANCEL;
    if (const std::string folder = FolderOf(*chosen); IsFolder(folder)) LastFolder() = folder;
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
