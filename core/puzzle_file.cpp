// Puzzle text files: the reader, the writer that never leaves a damaged file behind, and
// the two failure lines they print.
#include "core/puzzle_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

std::FILE* failureOutput = stdout;
bool failureOutputSet = false;

// Prints one of the lines with the path in place of %s. The path is the user's own
// (already UTF-8 on this system), so only the game's text is converted.
void PrintFailure(const char* format, const char* path)
{
    std::FILE* out = failureOutputSet ? failureOutput : stdout;
    if (out == nullptr) return;
    const std::string text = Cp1252ToUtf8(format);
    const size_t at = text.find("%s");
    std::fputs(text.substr(0, at).c_str(), out);
    std::fputs(path != nullptr ? path : "", out);
    std::fputs(text.substr(at + 2).c_str(), out);
    std::fflush(out);
}

// A puzzle is a few hundred bytes. Past this much without reaching the end of the ninth
// row the input is no puzzle; the rest is not read. The in-place save keeps at most this
// much of the old file in memory to put it back.
constexpr long long kMaxBytes = 16LL << 20;

// --- opening and locking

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
        const int saved = errno;
        close(fd);
        errno = saved;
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

// Takes an advisory lock on fd, waiting a few seconds at most: a save takes well under
// one, and a game stuck holding the lock must not stop another from loading or saving.
// Without the lock the work goes on all the same, as it would where locks are not kept.
void LockFor(int fd, int operation)
{
    for (int tries = 0; tries < 300; ++tries) {
        if (flock(fd, operation | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
        const struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
}

}  // namespace

// --- reader

PuzzleTextReader::PuzzleTextReader(int board[81], int cells[81], bool loadValues)
    : board_(board), cells_(cells), loadValues_(loadValues)
{
}

void PuzzleTextReader::Feed(const char* text, size_t length)
{
    static const char kBom[] = "\xEF\xBB\xBF";
    size_t i = 0;
    // A byte order mark, as editors on the desktop the game was designed for write one,
    // says only how the text is encoded: it takes no cell, however the pieces cut it.
    while (!bomDecided_ && i < length) {
        if (text[i] != kBom[bomMatched_]) {
            bomDecided_ = true;
            for (int b = 0; b < bomMatched_; ++b) Take(static_cast<unsigned char>(kBom[b]));
            break;
        }
        ++i;
        if (++bomMatched_ == 3) bomDecided_ = true;
    }
    for (; i < length && !Done(); ++i) Take(static_cast<unsigned char>(text[i]));
}

void PuzzleTextReader::Finish()
{
    if (!bomDecided_) {
        bomDecided_ = true;
        for (int b = 0; b < bomMatched_; ++b) Take(static_cast<unsigned char>("\xEF\xBB\xBF"[b]));
    }
    for (int i = k_; i < 81; ++i) cells_[i] = 0;
}

void PuzzleTextReader::Take(unsigned char ch)
{
    if (Done()) return;
    // A CR LF pair is one line break, as a text-mode read delivers it.
    const bool pairedLf = afterCr_ && ch == '\n';
    afterCr_ = ch == '\r';
    if (pairedLf) return;
    if (ch == '\r' || ch == '\n') {
        column_ = 0;
        ++row_;
        afterBar_ = false;
        return;
    }
    if (ch == '|') {
        afterBar_ = true;
        return;
    }
    if (ch == '*') {
        star_ = true;
        return;
    }
    const bool digit = ch >= '0' && ch <= '9';
    if (afterBar_ && digit) ++writtenCells_;
    afterBar_ = false;
    // Every cell character takes the star, also one that has no cell: a star written
    // before a dropped character must not turn the next row's first cell into a given.
    const bool given = star_;
    star_ = false;
    // A cell character without a cell (the tenth of a line and on) is dropped as if it
    // were not there, so grid and solver cells stay in step.
    if (column_ >= 9) return;
    const int value = digit ? ch - '0' : 0;
    board_[row_ * 9 + column_] = given ? value * 10 : (loadValues_ ? value : 0);
    cells_[k_] = given ? value : 0;
    ++column_;
    ++k_;
}

bool ParsePuzzleText(const char* text, size_t length, int board[81], int cells[81], bool loadValues)
{
    PuzzleTextReader reader(board, cells, loadValues);
    reader.Feed(text, length);
    reader.Finish();
    return reader.HeldCell();
}

void SetPuzzleFailureOutput(std::FILE* out)
{
    failureOutput = out;
    failureOutputSet = true;
}

bool ReadPuzzleFile(const char* path, int board[81], int cells[81], bool loadValues)
{
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) {
        PrintFailure(kPuzzleOpenFailed, path);
        return false;
    }
    LockFor(fd, LOCK_SH);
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
    reader.Finish();
    // A file without a single puzzle cell is no puzzle: loading it would only empty the
    // board the player had.
    if (failed || !reader.HeldCell()) {
        PrintFailure(kPuzzleOpenFailed, path);
        return false;
    }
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
        if (n == 0) errno = ENOSPC;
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

mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Whether a new file put in the target's place would lose something of it: another name
// (a hard link), which would keep the old contents, or extended attributes and ACLs, which
// a new file does not get. Such a file is written in place, as a program that opens it for
// writing does. The security label is not counted: the system's policy gives every new
// file in the folder one, as it gave this one.
bool KeepsItsInode(const std::string& target, const struct stat& info)
{
    if (info.st_nlink > 1) return true;
    char names[1024];
    const ssize_t n = llistxattr(target.c_str(), names, sizeof names);
    if (n < 0) return errno == ERANGE;  // more attributes than the list holds
    for (ssize_t at = 0; at < n; at += static_cast<ssize_t>(std::strlen(names + at)) + 1)
        if (std::strcmp(names + at, "security.selinux") != 0) return true;
    return false;
}

// A short temporary name, ".nelox-" and six characters whatever the target is called, so
// that wherever the target's path is legal, the temporary's is too (it is used relative to
// the folder).
std::string TemporaryName()
{
    static unsigned long long state = 0;
    if (state == 0) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        state = static_cast<unsigned long long>(now.tv_nsec) ^
                (static_cast<unsigned long long>(now.tv_sec) << 20) ^
                (static_cast<unsigned long long>(getpid()) << 40);
    }
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".nelox-";
    for (int i = 0; i < 6; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        name += kChars[(state >> 33) % 36];
    }
    return name;
}

constexpr int kNameTries = 100;

int CreateNamedTemporary(int dirFd, mode_t mode, std::string& name)
{
    for (int tries = 0; tries < kNameTries; ++tries) {
        name = TemporaryName();
        const int fd =
            openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Gives the finished unnamed file a short name, which the rename then moves over the
// target: a file made with O_TMPFILE can only be linked where no name is yet.
bool NameTemporary(int fd, int dirFd, std::string& name)
{
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    for (int tries = 0; tries < kNameTries; ++tries) {
        name = TemporaryName();
        if (linkat(AT_FDCWD, self, dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno == EEXIST) continue;
        // Without /proc, a process that may link any descriptor does it directly.
        if (linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

enum class Step { kDone, kNotOpened, kNotWritten, kNoUnnamedFile };

// One try of the replacement: the text into a temporary file, which is synced, named (if
// it has no name yet), closed, and renamed over the target; the folder is synced last, so
// the rename too is on disk. Unnamed (O_TMPFILE): a kill before the rename leaves nothing.
Step WriteAndRename(int dirFd, const std::string& name, const std::string& text, const struct stat* old,
                    mode_t mode, bool unnamed, bool sync, int& error)
{
    std::string temp;
    int fd;
#ifdef O_TMPFILE
    fd = unnamed ? openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode)
                 : CreateNamedTemporary(dirFd, mode, temp);
#else
    if (unnamed) return Step::kNoUnnamedFile;
    fd = CreateNamedTemporary(dirFd, mode, temp);
#endif
    if (fd < 0) {
        error = errno;
        return unnamed ? Step::kNoUnnamedFile : Step::kNotOpened;
    }
    bool ok = WriteAllAt(fd, text, 0);
    // The replacement keeps the old file's owner where the user may give it away (root
    // saving a player's file); elsewhere it is the user's own, as any new file.
    [[maybe_unused]] const bool ownerKept = old != nullptr && fchown(fd, old->st_uid, old->st_gid) == 0;
    ok = ok && fchmod(fd, mode) == 0;
    ok = ok && (!sync || fsync(fd) == 0);
    if (!ok) error = errno;
    bool named = !unnamed;
    if (ok && unnamed) {
        named = NameTemporary(fd, dirFd, temp);
        if (!named) {
            close(fd);
            return Step::kNoUnnamedFile;
        }
    }
    if (close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    bool refused = false;
    if (ok && renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) {
        error = errno;
        refused = errno == EPERM || errno == EACCES;
        ok = false;
    }
    if (!ok) {
        if (named) unlinkat(dirFd, temp.c_str(), 0);  // the name this save made, never another
        return refused ? Step::kNotOpened : Step::kNotWritten;
    }
    if (sync) fsync(dirFd);
    return Step::kDone;
}

// The usual save, so the target is either the old file or the complete new one:
// kNotOpened when the folder takes no temporary file, or will not let it replace the
// target (another user's file in a sticky folder such as /tmp).
Step ReplaceAtomically(const std::string& target, const std::string& text, const struct stat* old, bool sync,
                       int& error)
{
    const mode_t mode = old != nullptr ? old->st_mode & 07777 : NewFileMode();
    const int dirFd = open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        error = errno;
        return Step::kNotOpened;
    }
    const std::string name = NameOf(target);
    Step step = WriteAndRename(dirFd, name, text, old, mode, true, sync, error);
    if (step == Step::kNoUnnamedFile) step = WriteAndRename(dirFd, name, text, old, mode, false, sync, error);
    close(dirFd);
    return step;
}

// The save into the file itself. The old contents are read first and put back if the
// write fails part way, so the file is left as it was wherever the disk still takes the
// old bytes; space for the new text is asked for before anything is written.
Step WriteInPlace(const std::string& target, const std::string& text, bool sync, int& error)
{
    const int fd = OpenRegularFile(target.c_str(), O_RDWR | O_NOFOLLOW);
    if (fd < 0) {
        error = errno;
        return Step::kNotOpened;
    }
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
        error = errno != 0 ? errno : EFBIG;
        close(fd);
        return Step::kNotWritten;
    }
    // A file system that cannot reserve space says so; only a full disk stops the save.
    if (text.size() > old.size() &&
        fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size())) != 0 && errno == ENOSPC) {
        error = ENOSPC;
        close(fd);
        return Step::kNotWritten;
    }
    ok = WriteAllAt(fd, text, 0) && ftruncate(fd, static_cast<off_t>(text.size())) == 0 &&
         (!sync || fsync(fd) == 0);
    if (!ok) {
        error = errno;
        if (WriteAllAt(fd, old, 0) && ftruncate(fd, static_cast<off_t>(old.size())) == 0 && sync) fsync(fd);
    }
    if (close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    return ok ? Step::kDone : Step::kNotWritten;
}

// The lock that serialises saves of one file, and keeps a locking reader from seeing one
// half done: held on the file as it is before the save, for the whole save.
int LockForSaving(const std::string& target)
{
    int fd = OpenRegularFile(target.c_str(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0) fd = OpenRegularFile(target.c_str(), O_WRONLY | O_NOFOLLOW);
    if (fd >= 0) LockFor(fd, LOCK_EX);
    return fd;
}

FileWrite Save(const char* path, const std::string& bytes, bool sync, int& error)
{
    error = 0;
    if (path == nullptr || *path == '\0') {
        error = ENOENT;
        return FileWrite::kRefused;
    }
    std::string target;
    if (!FinalTarget(path, target) || NameOf(target).empty()) {
        error = ELOOP;
        return FileWrite::kRefused;
    }
    struct stat info;
    bool exists = lstat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) {
        error = errno;
        return FileWrite::kRefused;
    }
    const int lockFd = exists ? LockForSaving(target) : -1;
    // Another save may have replaced the file while this one waited for the lock.
    if (lockFd >= 0) exists = lstat(target.c_str(), &info) == 0;
    Step step = Step::kNotOpened;
    // Only a regular file is replaced: a directory, FIFO, device or socket is something
    // else than a puzzle, and a file the user may not write is not replaced behind their back.
    if (exists && !S_ISREG(info.st_mode)) {
        error = 0;  // no system call failed: the name is simply no regular file
    } else if (exists && access(target.c_str(), W_OK) != 0) {
        error = errno;
    } else {
        const bool inPlace = exists && KeepsItsInode(target, info);
        if (!inPlace) step = ReplaceAtomically(target, bytes, exists ? &info : nullptr, sync, error);
        if (exists && step == Step::kNotOpened) step = WriteInPlace(target, bytes, sync, error);
    }
    if (lockFd >= 0) close(lockFd);
    if (step == Step::kDone) return FileWrite::kWritten;
    return step == Step::kNotWritten ? FileWrite::kFailed : FileWrite::kRefused;
}

}  // namespace

FileWrite WriteWholeFile(const char* path, const std::string& bytes, int* error, bool sync)
{
    int code = 0;
    const FileWrite result = Save(path, bytes, sync, code);
    if (error != nullptr) *error = code;
    return result;
}

bool WritePuzzleFile(const char* path, const int board[81], const char** failure)
{
    int error = 0;
    const FileWrite result = Save(path, FormatPuzzleText(board), true, error);
    if (result == FileWrite::kWritten) return true;
    const char* line = result == FileWrite::kRefused ? kPuzzleOpenFailed : kPuzzleSaveFailed;
    PrintFailure(line, path);
    if (failure != nullptr) *failure = line;
    return false;
}

void SavePuzzleFile(const char* path, const int* board)
{
    WritePuzzleFile(path, board);
}
