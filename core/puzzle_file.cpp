// Puzzle text files: the reader, the writer that replaces a file only after a complete
// write, and the two failure lines they print on standard output.
#include "core/puzzle_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// --- failure lines
//
// The game's texts are Windows-1252 bytes ("ö" is 0xF6); standard output takes UTF-8.

// Code points of 0x80-0x9F in Windows-1252; 0 where the code page leaves a byte undefined.
constexpr unsigned short kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::string Cp1252ToUtf8(const char* text)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        unsigned code = *p;
        if (code >= 0x80 && code < 0xA0)
            code = kCp1252High[code - 0x80] != 0 ? kCp1252High[code - 0x80] : 0xFFFD;
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

const char kOpenFailed[] =
    "Fehler beim Er\xF6"
    "ffnen von %s \n";
const char kSaveFailed[] = "Fehler beim Speichern von %s \n";

// Prints one of the lines above with the path in place of %s. The path is the user's own
// (already UTF-8 on this system), so only the game's text is converted.
void PrintFailure(const char* format, const char* path)
{
    const std::string text = Cp1252ToUtf8(format);
    const size_t at = text.find("%s");
    std::fputs(text.substr(0, at).c_str(), stdout);
    std::fputs(path != nullptr ? path : "", stdout);
    std::fputs(text.substr(at + 2).c_str(), stdout);
    std::fflush(stdout);
}

// --- reader

class PuzzleReader {
public:
    PuzzleReader(int* board, int* cells, bool loadValues) : board(board), cells(cells), loadValues(loadValues)
    {
    }

    void Feed(const char* text, size_t length)
    {
        for (size_t i = 0; i < length && !Done(); ++i) Take(static_cast<unsigned char>(text[i]));
    }

    // Nothing that follows can reach a cell any more.
    bool Done() const { return row >= 9 || k >= 81; }

    void Finish()
    {
        for (int i = k; i < 81; ++i) cells[i] = 0;
    }

private:
    void Take(unsigned char ch)
    {
        // A CR LF pair is one line break, as a text-mode read delivers it.
        const bool pairedLf = afterCr && ch == '\n';
        afterCr = ch == '\r';
        if (pairedLf) return;
        if (ch == '\r' || ch == '\n') {
            column = 0;
            ++row;
            return;
        }
        if (ch == '|') return;
        if (ch == '*') {
            star = true;
            return;
        }
        // A cell character without a cell (the tenth of a line and on) is dropped as if
        // it were not there, so grid and solver cells stay in step.
        if (column >= 9) return;
        const int digit = ch >= '0' && ch <= '9' ? ch - '0' : 0;
        board[row * 9 + column] = star ? digit * 10 : (loadValues ? digit : 0);
        cells[k] = star ? digit : 0;
        star = false;
        ++column;
        ++k;
    }

    int* board;
    int* cells;
    bool loadValues;
    int row = 0;
    int column = 0;
    int k = 0;
    bool star = false;
    bool afterCr = false;
};

// A puzzle is a few hundred bytes. Past this much without reaching the end of the ninth
// row the input is no puzzle (a device that never ends, say); the rest is not read.
constexpr long long kMaxBytesRead = 16LL << 20;

// --- writer

std::string FormatPuzzleText(const int board[81])
{
    std::string text;
    char item[32];
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 9; ++col) {
            const int v = board[row * 9 + col];
            if (v <= 9)
                std::snprintf(item, sizeof item, "|%d", v);
            else
                std::snprintf(item, sizeof item, "|*%d", v / 10);
            text += item;
        }
        text += "\r\n";
    }
    return text;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void ParsePuzzleText(const char* text, size_t length, int board[81], int cells[81], bool loadValues)
{
    PuzzleReader reader(board, cells, loadValues);
    reader.Feed(text, length);
    reader.Finish();
}

bool ReadPuzzleFile(const char* path, int board[81], int cells[81], bool loadValues)
{
    FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    struct stat info;
    if (file != nullptr && (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode))) {
        std::fclose(file);
        file = nullptr;
    }
    if (file == nullptr) {
        PrintFailure(kOpenFailed, path);
        return false;
    }
    // Read into copies, so a read that fails halfway leaves the caller's board as it was.
    int newBoard[81];
    int newCells[81];
    std::memcpy(newBoard, board, sizeof newBoard);
    PuzzleReader reader(newBoard, newCells, loadValues);
    char buffer[4096];
    long long total = 0;
    while (!reader.Done() && total < kMaxBytesRead) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, file);
        if (n == 0) break;
        reader.Feed(buffer, n);
        total += static_cast<long long>(n);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        PrintFailure(kOpenFailed, path);
        return false;
    }
    reader.Finish();
    std::memcpy(board, newBoard, sizeof newBoard);
    std::memcpy(cells, newCells, sizeof newCells);
    return true;
}

bool WritePuzzleFile(const char* path, const int board[81])
{
    if (path == nullptr || *path == '\0') {
        PrintFailure(kOpenFailed, path);
        return false;
    }
    // Writing through a link replaces the file it names, as opening it for writing would.
    std::string target = path;
    struct stat info;
    if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path, resolved) != nullptr) target = resolved;
    }
    const bool exists = stat(target.c_str(), &info) == 0;
    // A directory or a file the user may not write is not replaced behind their back.
    if (exists && (S_ISDIR(info.st_mode) || access(target.c_str(), W_OK) != 0)) {
        PrintFailure(kOpenFailed, path);
        return false;
    }
    mode_t mode;
    if (exists) {
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    const std::string directory = DirectoryOf(target);
    std::string temp = directory + "/." + NameOf(target) + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        PrintFailure(kOpenFailed, path);
        return false;
    }
    bool ok = WriteAll(fd, FormatPuzzleText(board));
    ok = ok && fchmod(fd, mode) == 0;
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        PrintFailure(kSaveFailed, path);
        return false;
    }
    // The rename itself reaches the disk with the directory.
    const int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

void SavePuzzleFile(const char* path, const int* board)
{
    WritePuzzleFile(path, board);
}
