// The box program's argument vector and its place beside the executable.
#include "platform/win/internal/message_box_child.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/windows_api.h"

namespace {

// The path set for a test, empty while none is set. It is returned by reference so that
// SetMessageBoxProgram can write through it.
std::string& ProgramOverride()
{
    static std::string path;
    return path;
}

bool IsExecutableFile(const std::string& path)
{
    struct stat info {};
    // A directory can pass the X_OK check too, as there it means search permission, hence the test
    // for a regular file.
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string MessageBoxIconName(UINT type)
{
    // The mask drops the button bits, so MB_OK | MB_ICONHAND still gives "error".
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return "error";
        case MB_ICONEXCLAMATION:
            return "warning";
        // SDL's boxes have no question mark; a question is information as well.
        case MB_ICONQUESTION:
        case MB_ICONASTERISK:
            return "information";
        default:
            return std::string();
    }
}

std::vector<std::string> MessageBoxArguments(const std::string& programPath, const MessageBoxRequest& request)
{
    std::vector<std::string> args{programPath};
    const std::string icon = MessageBoxIconName(request.type);
    if (!icon.empty()) args.insert(args.end(), {"--icon", icon});
    // The id goes out in decimal, as the box program reads it back in base 10.
    if (request.x11Parent != 0) args.insert(args.end(), {"--x11-parent", std::to_string(request.x11Parent)});
    // After "--" a title or text that begins with a dash is not read as an option. Both are passed
    // even when empty, since the box program insists on exactly two.
    args.insert(args.end(), {"--", request.titleUtf8, request.textUtf8});
    return args;
}

std::vector<std::string> DesktopBoxArguments(DialogProgram program, const std::string& programPath,
                                             const MessageBoxRequest& request, bool attach)
{
    const std::string icon = MessageBoxIconName(request.type);
    const bool attached = attach && request.x11Parent != 0;
    std::vector<std::string> args{programPath};
    if (program == DialogProgram::Zenity) {
        args.emplace_back(icon == "error" ? "--error" : icon == "warning" ? "--warning" : "--info");
        args.push_back("--title=" + request.titleUtf8);
        args.push_back("--text=" + request.textUtf8);
        args.emplace_back("--no-markup");  // a path may hold '<' or '&'
        if (attached) {
            args.emplace_back("--modal");
            args.push_back("--attach=" + std::to_string(request.x11Parent));
        }
        return args;
    }
    args.insert(args.end(), {"--title", request.titleUtf8});
    if (attached) args.insert(args.end(), {"--attach", std::to_string(request.x11Parent)});
    // kdialog takes the text as this option's value, so the text must follow directly.
    args.emplace_back(icon == "error" ? "--error" : icon == "warning" ? "--sorry" : "--msgbox");
    args.push_back(request.textUtf8);
    return args;
}

std::string MessageBoxProgram()
{
    std::string path = ProgramOverride();
    if (path.empty()) {
        char self[4096];
        const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
        // A result that fills the buffer means the path was cut off.
        if (length == 0 || length >= sizeof self) return std::string();
        path.assign(self, length);
        // "/opt/nelox/game" becomes "/opt/nelox/nelox-message-box". Without a slash, npos + 1
        // wraps to 0 and the bare name remains.
        path = path.substr(0, path.rfind('/') + 1) + "nelox-message-box";
    }
    // An override that fails this check gives an empty path, not the program beside the
    // executable.
    return IsExecutableFile(path) ? path : std::string();
}

void SetMessageBoxProgram(const std::string& path)
{
    ProgramOverride() = path;
}
