// Media paths: the executable's directory, read once at start-up, and the full path of a
// file below medien/. The game names media with backslashes; this host wants '/'.
#include "media/media_path.h"

#include <string>

#include "game/sudoku_game.h"
#include "platform/win/windows_api.h"

namespace {
// Far beyond any real path; only keeps a misbehaving module query from looping for ever.
constexpr DWORD kModulePathLimit = 1u << 20;
}  // namespace

CString ModuleDirectory(const char* modulePath)
{
    const CString path(modulePath);
    const int cut = path.ReverseFind(kPathSeparator);
    if (cut < 0) return CString(".") + CString(std::string(1, kPathSeparator));
    CString directory = path.Left(cut);
    directory += kPathSeparator;
    return directory;
}

CString ExecutableDirectory()
{
    // The module path has no length limit worth trusting, so the buffer doubles until the
    // answer is shorter than the buffer: an answer that fills it may have been cut short.
    std::string buffer(260, '\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), size);
        if (length < size) {
            buffer.resize(length);
            break;
        }
        if (size >= kModulePathLimit) {
            buffer.clear();
            break;
        }
        buffer.assign(static_cast<size_t>(size) * 2, '\0');
    }
    return ModuleDirectory(buffer.c_str());
}

CString NativeRelativePath(const char* relative)
{
    std::string path(relative ? relative : "");
    for (char& ch : path)
        if (ch == '\\') ch = kPathSeparator;
    return CString(path);
}

CString CSudokuGame::MediaPath(const char* relative) const
{
    CString path;
    path.Format("%s%s%s", exeDir.GetString(), kMediaDirectory, NativeRelativePath(relative).GetString());
    return path;
}
