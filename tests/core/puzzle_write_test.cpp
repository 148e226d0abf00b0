// WritePuzzleFile and SavePuzzleFile: the exact text on disk, a file replaced only after a
// complete write, and the failure lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/puzzle_file.h"
#include "tests/core/scratch_dir.h"

namespace {

const char kOpenLine[] =
    "Fehler beim Er\xC3\xB6"
    "ffnen von ";
const char kSaveLine[] = "Fehler beim Speichern von ";

class PuzzleWrite : public ScratchDirTest {
protected:
    // Row 0: a given nine, an entered nine, a given one, empty cells; row 8: entered 1-9.
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        for (int& v : board) v = 0;
        board[0] = 90;
        board[1] = 9;
        board[2] = 10;
        for (int col = 0; col < 9; ++col) board[72 + col] = col + 1;
        board[40] = 50;
    }

    std::string ExpectedText() const
    {
        std::string row0 = "|*9|9|*1|0|0|0|0|0|0\r\n";
        std::string empty = "|0|0|0|0|0|0|0|0|0\r\n";
        std::string row4 = "|0|0|0|0|*5|0|0|0|0\r\n";
        return row0 + empty + empty + empty + row4 + empty + empty + empty + "|1|2|3|4|5|6|7|8|9\r\n";
    }

    static std::string DirectoryOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

    int EntriesOf(const std::string& folder) const
    {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
        return n;
    }

    mode_t ModeOf(const std::string& path) const
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    // Each named entry of the scratch directory is handed to the save, which must refuse it
    // with the open line and leave it, and the directory, as they were.
    void ExpectRefused(const std::vector<std::string>& names)
    {
        const int entries = EntryCount();
        alarm(20);
        for (const std::string& name : names) {
            const std::string path = PathOf(name);
            struct stat before, after;
            ASSERT_EQ(lstat(path.c_str(), &before), 0) << name;
            testing::internal::CaptureStdout();
            const bool written = WritePuzzleFile(path.c_str(), board);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), kOpenLine + path + " \n");
            EXPECT_FALSE(written) << name;
            ASSERT_EQ(lstat(path.c_str(), &after), 0) << name;
            EXPECT_EQ(after.st_mode, before.st_mode) << name;
            EXPECT_EQ(after.st_ino, before.st_ino) << name;
            EXPECT_EQ(after.st_rdev, before.st_rdev) << name;
        }
        alarm(0);
        EXPECT_EQ(EntryCount(), entries) << "a temporary file was left behind";
    }

    int board[81];
};

TEST_F(PuzzleWrite, ExactTextOnDiskReadsBackTheSameGrid)
{
    const std::string path = PathOf("saved.txt");
    ASSERT_TRUE(WritePuzzleFile(path.c_str(), board));
    EXPECT_EQ(Contents(path), ExpectedText());
    EXPECT_EQ(EntryCount(), 1) << "a temporary file was left behind";
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(ModeOf(path), 0666 & ~mask);

    int loaded[81] = {};
    int cells[81];
    ASSERT_TRUE(ReadPuzzleFile(path.c_str(), loaded, cells, true));
    for (int i = 0; i < 81; ++i) {
        EXPECT_EQ(loaded[i], board[i]) << i;
        EXPECT_EQ(cells[i], board[i] > 9 ? board[i] / 10 : 0) << i;
    }

    const std::string second = PathOf("second.txt");
    SavePuzzleFile(second.c_str(), board);
    EXPECT_EQ(Contents(second), ExpectedText());

    // A name as long as a directory entry may be: the temporary file beside it must still
    // find a name of its own.
    const std::string longest = PathOf(std::string(251, 'n') + ".txt");
    ASSERT_TRUE(WritePuzzleFile(longest.c_str(), board));
    EXPECT_EQ(Contents(longest), ExpectedText());
    EXPECT_EQ(EntryCount(), 3) << "a temporary file was left behind";
}

TEST_F(PuzzleWrite, ReplacingKeepsPermissionsAndOwner)
{
    const std::string path = Put("old.txt", "old");
    chmod(path.c_str(), 0640);
    const struct passwd* nobody = getpwnam("nobody");
    const bool giveAway = RunningAsRoot() && nobody != nullptr;
    if (giveAway) {
        ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_TRUE(WritePuzzleFile(path.c_str(), board));
    EXPECT_EQ(Contents(path), ExpectedText());
    EXPECT_EQ(ModeOf(path), 0640u);
    if (giveAway) {
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, nobody->pw_uid) << "root's save took the player's file";
    }
    EXPECT_EQ(EntryCount(), 1);
}

// A save through a link writes the file at the end of the chain and leaves every link a
// link, also where that file does not exist yet.
TEST_F(PuzzleWrite, LinksAreWrittenThroughToTheirFinalTarget)
{
    std::filesystem::create_directory(PathOf("sub"));
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
        std::string saved;                                       // the name the save is given
        std::string written;                                     // the regular file it must write
        bool exists;
    };
    const Case cases[] = {
        {"a link to a file", {{"l1", PathOf("t1.txt")}}, "l1", "t1.txt", true},
        {"a chain of links",
         {{"l2a", "l2b"}, {"l2b", "sub/l2c"}, {"sub/l2c", "../t2.txt"}},
         "l2a",
         "t2.txt",
         true},
        {"a dangling link", {{"l3", PathOf("t3.txt")}}, "l3", "t3.txt", false},
        {"a dangling relative link", {{"sub/l4", "../t4.txt"}}, "sub/l4", "t4.txt", false},
    };
    for (const Case& c : cases) {
        if (c.exists) Put(c.written, "old");
        for (const auto& [name, to] : c.links) std::filesystem::create_symlink(to, PathOf(name));
        ASSERT_TRUE(WritePuzzleFile(PathOf(c.saved).c_str(), board)) << c.what;
        EXPECT_EQ(Contents(PathOf(c.written)), ExpectedText()) << c.what;
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(PathOf(c.written))))
            << c.what;
        for (const auto& [name, to] : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(PathOf(name))) << c.what << ": " << name;
            EXPECT_EQ(std::filesystem::read_symlink(PathOf(name)), to) << c.what << ": " << name;
        }
    }
    EXPECT_EQ(EntryCount(), 9) << "a temporary file was left behind";
}

// What is no regular file is never replaced: the save fails with the open line, and the
// entry is what it was. The alarm ends a save that waits on the FIFO.
TEST_F(PuzzleWrite, NoRegularFileIsReplaced)
{
    const std::string fifo = PathOf("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_symlink(fifo, PathOf("to fifo"));
    std::filesystem::create_symlink("loop b", PathOf("loop a"));
    std::filesystem::create_symlink("loop a", PathOf("loop b"));
    std::filesystem::create_symlink("self", PathOf("self"));
    std::filesystem::create_directory(PathOf("folder"));
    std::filesystem::create_symlink(PathOf("folder"), PathOf("to folder"));
    const std::vector<std::string> names = {"fifo", "to fifo", "loop a", "self", "folder", "to folder"};
    ExpectRefused(names);
}

// A device node is made here, never taken from /dev: if the save replaced it, only the
// scratch directory would suffer.
TEST_F(PuzzleWrite, NoDeviceNodeIsReplaced)
{
    if (mknod(PathOf("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "mknod is not permitted here: " << std::strerror(errno);
    std::filesystem::create_symlink(PathOf("null"), PathOf("to null"));
    ExpectRefused({"null", "to null"});
}

// A full disk, simulated by a file size limit: the write fails part way. The limit lets
// the failure line through to the captured output, which is a file too.
TEST_F(PuzzleWrite, FailedWriteKeepsTheOldFile)
{
    const std::string path = Put("keep.txt", "the player's puzzle");
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit tight = old;
    tight.rlim_cur = 120;
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    testing::internal::CaptureStdout();
    const bool written = WritePuzzleFile(path.c_str(), board);
    const std::string out = testing::internal::GetCapturedStdout();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(out, kSaveLine + path + " \n");
    EXPECT_EQ(Contents(path), "the player's puzzle");
    EXPECT_EQ(EntryCount(), 1) << "the temporary file was left behind";
}

TEST_F(PuzzleWrite, PathsWithoutAFolderToWriteInPrintTheOpenLine)
{
    for (const std::string& path : {PathOf("no/such/dir/p.txt"), PathOf("no such dir/"), std::string()}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(WritePuzzleFile(path.c_str(), board)) << path;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), kOpenLine + path + " \n");
    }
    EXPECT_EQ(EntryCount(), 0);
}

// A file that a new one would not stand in for is written in place, as a program that
// opens it for writing does: every hard link shows the new puzzle, and the attributes and
// the inode stay.
TEST_F(PuzzleWrite, HardLinksAndAttributesAreKeptByWritingInPlace)
{
    const std::string linked = Put("linked.txt", "old");
    ASSERT_EQ(link(linked.c_str(), PathOf("other name.txt").c_str()), 0);
    const std::string tagged = Put("tagged.txt", "old");
    const bool haveAttributes = setxattr(tagged.c_str(), "user.nelox.note", "kept", 4, 0) == 0;
    struct stat before;
    for (const std::string& path : {linked, tagged}) {
        if (path == tagged && !haveAttributes) continue;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        ASSERT_TRUE(WritePuzzleFile(path.c_str(), board)) << path;
        EXPECT_EQ(Contents(path), ExpectedText()) << path;
        struct stat after;
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << path;
    }
    EXPECT_EQ(Contents(PathOf("other name.txt")), ExpectedText()) << "the second name kept the old puzzle";
    if (haveAttributes) {
        char value[16] = {};
        EXPECT_EQ(getxattr(tagged.c_str(), "user.nelox.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    } else {
        std::printf("extended attributes cannot be set here: %s\n", std::strerror(errno));
    }
    EXPECT_EQ(EntryCount(), 3) << "a temporary file was left behind";
}

// The temporary file's name must not make a legal path too long: a new file at a path of
// 4090 bytes is saved.
TEST_F(PuzzleWrite, NewFileAtTheLongestLegalPathsIsSaved)
{
    std::string path = dir;
    while (path.size() + 1 + 200 + 1 + 10 < 4090) {
        path += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << std::strerror(errno);
    }
    path += "/" + std::string(4090 - path.size() - 1, 'n');
    ASSERT_EQ(path.size(), 4090u);
    ASSERT_TRUE(WritePuzzleFile(path.c_str(), board));
    EXPECT_EQ(Contents(path), ExpectedText());
    EXPECT_EQ(EntriesOf(DirectoryOf(path)), 1) << "a temporary file was left behind";
    ASSERT_TRUE(WritePuzzleFile(path.c_str(), board)) << "replacing it";
    EXPECT_EQ(EntriesOf(DirectoryOf(path)), 1);
}

// Two games saving the same file over and over, and a third loading it meanwhile: every
// load sees one whole puzzle or the other, on both ways of saving (a hard link makes the
// saves go in place, where a torn file could be seen without the lock).
TEST_F(PuzzleWrite, ConcurrentSavesNeverShowALoadATornFile)
{
    int givens[81], entered[81];
    for (int i = 0; i < 81; ++i) {
        givens[i] = 10 * (1 + i % 9);
        entered[i] = 1 + (i + 4) % 9;
    }
    for (const bool inPlace : {true, false}) {
        const std::string path = Put(inPlace ? "linked.txt" : "plain.txt", "");
        ASSERT_TRUE(WritePuzzleFile(path.c_str(), givens));
        if (inPlace) {
            ASSERT_EQ(link(path.c_str(), PathOf("second name").c_str()), 0);
        }
        pid_t savers[2];
        for (int s = 0; s < 2; ++s) {
            savers[s] = fork();
            if (savers[s] == 0) {
                for (int n = 0; n < 400; ++n)
                    if (!WritePuzzleFile(path.c_str(), (n + s) % 2 ? givens : entered)) _exit(1);
                _exit(0);
            }
            ASSERT_GT(savers[s], 0);
        }
        int torn = 0, reads = 0;
        for (bool running = true; running; ++reads) {
            int seen[81], cells[81];
            if (!ReadPuzzleFile(path.c_str(), seen, cells, true)) {
                ++torn;
                continue;
            }
            const bool isGivens = std::equal(seen, seen + 81, givens);
            const bool isEntered = std::equal(seen, seen + 81, entered);
            if (!isGivens && !isEntered) ++torn;
            running = waitpid(savers[0], nullptr, WNOHANG) == 0 || waitpid(savers[1], nullptr, WNOHANG) == 0;
        }
        int status = 0;
        for (pid_t saver : savers) {
            if (waitpid(saver, &status, 0) == saver) {
                EXPECT_EQ(status, 0) << "a save failed";
            }
        }
        EXPECT_EQ(torn, 0) << torn << " of " << reads << " loads saw no whole puzzle"
                           << (inPlace ? " (in place)" : " (renamed)");
    }
}

// What keeps those loads whole: a game that holds the file's lock (a save under way) holds
// up another's load and save of it until the lock is let go.
TEST_F(PuzzleWrite, LoadsAndSavesWaitForTheFilesLock)
{
    for (const bool save : {false, true}) {
        const std::string path = Put("locked.txt", "|*7");
        const int holder = ::open(path.c_str(), O_RDONLY);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
        std::atomic<bool> done{false};
        int seen[81] = {}, cells[81];
        std::thread other([&] {
            if (save)
                WritePuzzleFile(path.c_str(), board);
            else
                ReadPuzzleFile(path.c_str(), seen, cells, true);
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(done) << (save ? "the save" : "the load") << " did not wait for the lock";
        EXPECT_EQ(Contents(path), "|*7");
        flock(holder, LOCK_UN);
        other.join();
        close(holder);
        if (save)
            EXPECT_EQ(Contents(path), ExpectedText());
        else
            EXPECT_EQ(seen[0], 70);
    }
}

// --- saves where folder permissions matter. Root ignores them, so under root each save
// runs in a child process that has become "nobody" first.

struct ChildSave {
    int status;  // 0 saved, 1 failed, kSkipped: the permissions cannot be made to apply
    std::string out;
};
constexpr int kSkipped = 77;

class UnprivilegedSave : public PuzzleWrite {
protected:
    void SetUp() override
    {
        PuzzleWrite::SetUp();
        if (RunningAsRoot()) {
            nobody = getpwnam("nobody");
            if (nobody == nullptr) GTEST_SKIP() << "no user 'nobody' to drop root's privileges to";
            chmod(dir.c_str(), 0755);  // nobody may enter the scratch directory
        }
        locked = PathOf("locked");
        open = PathOf("open");
        std::filesystem::create_directory(locked);
        std::filesystem::create_directory(open);
        GiveToChild(open, 0755);
    }

    // The child's own: owned by nobody under root.
    void GiveToChild(const std::string& path, mode_t mode) const
    {
        if (nobody != nullptr) {
            ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    }

    std::string PutFor(const std::string& folder, const std::string& name, const std::string& bytes,
                       mode_t mode) const
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        GiveToChild(path, mode);
        return path;
    }

    // Takes away the right to add entries: root's folder is closed to nobody as it is.
    void Lock() const { ASSERT_EQ(chmod(locked.c_str(), RunningAsRoot() ? 0755 : 0555), 0); }

    // The save in a child; a file size limit there stands for a full disk.
    ChildSave SaveInChild(const std::string& path, rlim_t fileSizeLimit = 0)
    {
        const std::string outPath = PathOf("child.out");
        std::fflush(stdout);  // or the child's failure line would carry the parent's output
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || dup2(out, 1) < 0) _exit(kSkipped);
            if (nobody != nullptr &&
                (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0))
                _exit(kSkipped);
            if (access(locked.c_str(), X_OK) != 0) _exit(kSkipped);  // the scratch folder is out of reach
            std::string probe = locked + "/probe.XXXXXX";
            const int fd = mkstemp(probe.data());
            if (fd >= 0) {  // the folder is not closed to this process after all
                close(fd);
                unlink(probe.c_str());
                _exit(kSkipped);
            }
            if (fileSizeLimit > 0) {
                signal(SIGXFSZ, SIG_IGN);
                struct rlimit limit;
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = fileSizeLimit;
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(kSkipped);
            }
            _exit(WritePuzzleFile(path.c_str(), board) ? 0 : 1);
        }
        int raw = 0;
        waitpid(pid, &raw, 0);
        const ChildSave save{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Contents(outPath)};
        unlink(outPath.c_str());
        return save;
    }

    int EntriesOf(const std::string& folder) const
    {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
        return n;
    }

    ino_t InodeOf(const std::string& path) const
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }

    const struct passwd* nobody = nullptr;
    std::string locked;  // the child may not add entries here
    std::string open;    // here it may
};

#define SKIP_IF_NOT_EXERCISED(save) \
    if ((save).status == kSkipped) GTEST_SKIP() << "folder permissions cannot be made to apply here"

// The player's own file in a folder they may not add to: the only way to save it is into
// the file itself, longer old contents included.
TEST_F(UnprivilegedSave, WritableFileInALockedFolderIsWrittenInPlace)
{
    const std::string path = PutFor(locked, "p.txt", "the player's puzzle" + std::string(500, '.'), 0640);
    const ino_t inode = InodeOf(path);
    Lock();
    const ChildSave save = SaveInChild(path);
    SKIP_IF_NOT_EXERCISED(save);
    EXPECT_EQ(save.status, 0) << save.out;
    EXPECT_EQ(save.out, "");
    EXPECT_EQ(Contents(path), ExpectedText());
    EXPECT_EQ(InodeOf(path), inode);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(EntriesOf(locked), 1);
}

// A sticky folder (as /tmp) takes the child's temporary file but will not let it replace
// a file of root's, which the child may write all the same: that save goes in place too.
TEST_F(UnprivilegedSave, AnothersWritableFileInAStickyFolderIsWrittenInPlace)
{
    if (!RunningAsRoot()) GTEST_SKIP() << "needs a file of another user, which only root can make";
    const std::string sticky = PathOf("sticky");
    std::filesystem::create_directory(sticky);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    const std::string path = sticky + "/p.txt";
    std::ofstream(path, std::ios::binary) << "root's";
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const ino_t inode = InodeOf(path);
    Lock();
    const ChildSave save = SaveInChild(path);
    SKIP_IF_NOT_EXERCISED(save);
    EXPECT_EQ(save.status, 0) << save.out;
    EXPECT_EQ(Contents(path), ExpectedText());
    EXPECT_EQ(InodeOf(path), inode);
    EXPECT_EQ(EntriesOf(sticky), 1) << "the temporary file was left behind";
}

TEST_F(UnprivilegedSave, FailedInPlaceWriteLeavesTheOldFileByteForByte)
{
    const std::string old = std::string("the player's puzzle\r\n\0\xff", 24);
    const std::string path = PutFor(locked, "p.txt", old, 0644);
    Lock();
    const ChildSave save = SaveInChild(path, 120);
    SKIP_IF_NOT_EXERCISED(save);
    EXPECT_EQ(save.status, 1);
    EXPECT_EQ(save.out, kSaveLine + path + " \n");
    EXPECT_EQ(Contents(path), old);
    EXPECT_EQ(EntriesOf(locked), 1);
}

TEST_F(UnprivilegedSave, WhatTheUserMayNotWriteIsRefusedWithTheOpenLine)
{
    const std::string readOnlyInLocked = PutFor(locked, "ro.txt", "kept", 0444);
    const std::string readOnlyInOpen = PutFor(open, "ro.txt", "kept", 0444);
    Lock();
    for (const std::string& path : {locked + "/new.txt", readOnlyInLocked, readOnlyInOpen}) {
        const ChildSave save = SaveInChild(path);
        SKIP_IF_NOT_EXERCISED(save);
        EXPECT_EQ(save.status, 1) << path;
        EXPECT_EQ(save.out, kOpenLine + path + " \n");
    }
    EXPECT_EQ(Contents(readOnlyInLocked), "kept");
    EXPECT_EQ(Contents(readOnlyInOpen), "kept");
    EXPECT_EQ(EntriesOf(locked), 1);
    EXPECT_EQ(EntriesOf(open), 1);
}

}  // namespace
