// Puzzle text files: the reader, the writer that never leaves a damaged file behind, and
// the two failure lines they print on standard output.
#include "core/puzzle_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/text_encoding.h"

const char kPuzzleOpenFailed[] =
    "Fehler beim Er\xF6"
    "ffnen von %s \n";
const char kPuzzleSaveFailed[] = "Fehler beim Speichern von %s \n";

namespace {

// --- failure lines
//
// The game's texts are Windows-1252 bytes ("ö" is 0xF6); standard output takes UTF-8.

// Prints one of the lines with the path in place of %s. The path is the user's own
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

// A puzzle is a few hundred bytes. Past this much without reaching the end of the ninth
// row the input is no puzzle; the rest is not read. The in-place save keeps at most this
// much of the old file in memory to put it back.
constexpr long long kMaxBytes = 16LL << 20;

// --- opening

// Opens path for reading only when it names a regular file. Anything else is not opened
// at all: opening a FIFO waits for a writer that may never come, and opening a device can
// do something of its own. The descriptor is checked again, as the name may have been
// replaced between the two looks; it never waits, since O_NONBLOCK means nothing to a
// regular file's reads.
int OpenRegularFile(const char* path, int flags)
{
    struct stat info;
    if (path == nullptr || stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

ssize_t ReadSome(int fd, char* buffer, size_t size)
{
    ssize_t n;
    do n = read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

}  // namespace

// --- reader

PuzzleTextReader::PuzzleTextReader(int board[81], int cells[81], bool loadValues)
    : board_(board), cells_(cells), loadValues_(loadValues)
{
}

void PuzzleTextReader::Feed(const char* text, size_t length)
{
    for (size_t i = 0; i < length && !Done(); ++i) Take(static_cast<unsigned char>(text[i]));
}

void PuzzleTextReader::Finish()
{
    for (int i = k_; i < 81; ++i) cells_[i] = 0;
}

void PuzzleTextReader::Take(unsigned char ch)
{
    // A CR LF pair is one line break, as a text-mode read delivers it.
    const bool pairedLf = afterCr_ && ch == '\n';
    afterCr_ = ch == '\r';
    if (pairedLf) return;
    if (ch == '\r' || ch == '\n') {
        column_ = 0;
        ++row_;
        return;
    }
    if (ch == '|') return;
    if (ch == '*') {
        star_ = true;
        return;
    }
    // Every cell character takes the star, also one that has no cell: a star written
    // before a dropped character must not turn the next row's first cell into a given.
    const bool given = star_;
    star_ = false;
    // A cell character without a cell (the tenth of a line and on) is dropped as if it
    // were not there, so grid and solver cells stay in step.
    if (column_ >= 9) return;
    const int digit = ch >= '0' && ch <= '9' ? ch - '0' : 0;
    board_[row_ * 9 + column_] = given ? digit * 10 : (loadValues_ ? digit : 0);
    cells_[k_] = given ? digit : 0;
    ++column_;
    ++k_;
}

void ParsePuzzleText(const char* text, size_t length, int board[81], int cells[81], bool loadValues)
{
    PuzzleTextReader reader(board, cells, loadValues);
    reader.Feed(text, length);
    reader.Finish();
}

bool ReadPuzzleFile(const char* path, int board[81], int cells[81], bool loadValues)
{
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) {
        PrintFailure(kPuzzleOpenFailed, path);
        return false;
    }
    // Read into copies, so a read that fails halfway leaves the caller's board as it was.
    int newBoard[81];
    int newCells[81];
    std::memcpy(newBoard, board, sizeof newBoard);
    PuzzleTextReader reader(newBoard, newCells, loadValues);
    char buffer[4096];
    long long total = 0;
    bool failed = false;
    while (!reader.Done() && total < kMaxBytes) {
        const ssize_t n = ReadSome(fd, buffer, sizeof buffer);
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        reader.Feed(buffer, static_cast<size_t>(n));
        total += n;
    }
    close(fd);
    if (failed) {
        PrintFailure(kPuzzleOpenFailed, path);
        return false;
    }
    reader.Finish();
    std::memcpy(board, newBoard, sizeof newBoard);
    std::memcpy(cells, newCells, sizeof newCells);
    return true;
}

// --- writer

namespace {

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

// Writes all of text at offset, retrying short writes.
bool WriteAllAt(int fd, const std::string& text, off_t offset)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n =
            pwrite(fd, text.data() + done, text.size() - done, offset + static_cast<off_t>(done));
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

// The kernel gives up on a path after this many links; so does the save.
constexpr int kMaxLinks = 40;

// The name a save must replace or create: the links the path's last component names are
// followed one by one, so a dangling link leads to the file it would create. False for a
// loop (or a chain too long to be anything else) and for a link that cannot be read.
bool FinalTarget(const std::string& path, std::string& target)
{
    target = path;
    for (int links = 0;; ++links) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        if (links == kMaxLinks) return false;
        std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(target.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size()) return false;
        link.resize(static_cast<size_t>(n));
        if (link[0] == '/') {
            target = link;
        } else {
            const std::string directory = DirectoryOf(target);
            target = (directory == "/" ? directory : directory + "/") + link;
        }
    }
}

// A temporary name beside target. The name is shortened where the prefix and suffix
// would make it longer than a directory entry may be.
std::string TemporaryPattern(const std::string& target)
{
    const std::string name = NameOf(target).substr(0, 200);
    return DirectoryOf(target) + "/." + name + ".XXXXXX";
}

enum class Outcome { kWritten, kNotOpened, kNotWritten };

// The usual save: a temporary file beside the target, synced, then renamed over it, so the
// target is either the old file or the complete new one. kNotOpened when the directory
// takes no temporary file, or will not let it replace the target (another user's file in
// a sticky folder such as /tmp).
Outcome ReplaceAtomically(const std::string& target, const std::string& text, const struct stat* old)
{
    mode_t mode;
    if (old != nullptr) {
        mode = old->st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    std::string temp = TemporaryPattern(target);
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Outcome::kNotOpened;
    bool ok = WriteAllAt(fd, text, 0);
    // The replacement keeps the old file's owner where the user may give it away (root
    // saving a player's file); elsewhere it is the user's own, as any new file.
    [[maybe_unused]] const bool ownerKept = old != nullptr && fchown(fd, old->st_uid, old->st_gid) == 0;
    ok = ok && fchmod(fd, mode) == 0;
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    bool refused = false;
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        refused = errno == EPERM || errno == EACCES;
        ok = false;
    }
    if (!ok) {
        unlink(temp.c_str());
        return refused ? Outcome::kNotOpened : Outcome::kNotWritten;
    }
    // The rename itself reaches the disk with the directory.
    const int dirFd = open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return Outcome::kWritten;
}

// The save where the directory takes no new file but the file itself may be written (a
// player's file in a folder only others may change, another's file in a sticky folder):
// the text goes into the file itself.
// The old contents are read first and put back if the write fails part way, so the file
// is left as it was wherever the disk still takes the old bytes; space for the new text
// is asked for before anything is written.
Outcome WriteInPlace(const std::string& target, const std::string& text)
{
    const int fd = OpenRegularFile(target.c_str(), O_RDWR | O_NOFOLLOW);
    if (fd < 0) return Outcome::kNotOpened;
    struct stat info;
    std::string old;
    bool ok = fstat(fd, &info) == 0 && info.st_size <= kMaxBytes;
    if (ok) {
        old.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (ok && done < old.size()) {
            const ssize_t n = pread(fd, old.data() + done, old.size() - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<size_t>(n);
        }
    }
    if (!ok) {
        close(fd);
        return Outcome::kNotWritten;
    }
    // A file system that cannot reserve space says so; only a full disk stops the save.
    if (text.size() > old.size() &&
        fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size())) != 0 && errno == ENOSPC) {
        close(fd);
        return Outcome::kNotWritten;
    }
    ok = WriteAllAt(fd, text, 0) && ftruncate(fd, static_cast<off_t>(text.size())) == 0 && fsync(fd) == 0;
    if (!ok) {
        if (WriteAllAt(fd, old, 0) && ftruncate(fd, static_cast<off_t>(old.size())) == 0) fsync(fd);
    }
    ok = close(fd) == 0 && ok;
    return ok ? Outcome::kWritten : Outcome::kNotWritten;
}

Outcome Save(const char* path, const int board[81])
{
    if (path == nullptr || *path == '\0') return Outcome::kNotOpened;
    std::string target;
    if (!FinalTarget(path, target) || NameOf(target).empty()) return Outcome::kNotOpened;
    struct stat info;
    const bool exists = lstat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) return Outcome::kNotOpened;
    // Only a regular file is replaced: a directory, FIFO, device or socket is something
    // else than a puzzle, and a file the user may not write is not replaced behind their back.
    if (exists && (!S_ISREG(info.st_mode) || access(target.c_str(), W_OK) != 0)) return Outcome::kNotOpened;

    const std::string text = FormatPuzzleText(board);
    const Outcome outcome = ReplaceAtomically(target, text, exists ? &info : nullptr);
    if (outcome != Outcome::kNotOpened || !exists) return outcome;
    return WriteInPlace(target, text);
}

}  // namespace

bool WritePuzzleFile(const char* path, const int board[81], const char** failure)
{
    const Outcome outcome = Save(path, board);
    if (outcome == Outcome::kWritten) return true;
    const char* line = outcome == Outcome::kNotOpened ? kPuzzleOpenFailed : kPuzzleSaveFailed;
    PrintFailure(line, path);
    if (failure != nullptr) *failure = line;
    return false;
}

void SavePuzzleFile(const char* path, const int* board)
{
    WritePuzzleFile(path, board);
}
