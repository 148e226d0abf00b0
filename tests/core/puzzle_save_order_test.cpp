// The order in which a save writes, syncs and renames, seen in the calls themselves: the
// test is linked with the writer's pwrite, fsync, linkat and renameat wrapped (ld --wrap),
// so each call is recorded before it is made. Whatever the way of saving, the new text must
// be on disk before its name replaces the old file, or a crash can leave an empty puzzle.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/puzzle_file.h"
#include "tests/core/scratch_dir.h"

namespace {

struct Call {
    std::string what;  // "pwrite", "fsync", "linkat", "renameat"
    int fd;            // the file written or synced; the folder of a rename
};
std::vector<Call> calls;
bool recording = false;

void Record(const char* what, int fd)
{
    if (recording) calls.push_back({what, fd});
}

}  // namespace

extern "C" {
ssize_t __real_pwrite(int fd, const void* data, size_t size, off_t offset);
int __real_fsync(int fd);
int __real_linkat(int fromDir, const char* from, int toDir, const char* to, int flags);
int __real_renameat(int fromDir, const char* from, int toDir, const char* to);

ssize_t __wrap_pwrite(int fd, const void* data, size_t size, off_t offset)
{
    Record("pwrite", fd);
    return __real_pwrite(fd, data, size, offset);
}
int __wrap_fsync(int fd)
{
    Record("fsync", fd);
    return __real_fsync(fd);
}
int __wrap_linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    Record("linkat", toDir);
    return __real_linkat(fromDir, from, toDir, to, flags);
}
int __wrap_renameat(int fromDir, const char* from, int toDir, const char* to)
{
    Record("renameat", toDir);
    return __real_renameat(fromDir, from, toDir, to);
}
}

namespace {

class SaveOrder : public ScratchDirTest {
protected:
    std::vector<Call> Save(const std::string& path)
    {
        int board[81] = {};
        board[0] = 50;
        calls.clear();
        recording = true;
        const bool saved = WritePuzzleFile(path.c_str(), board);
        recording = false;
        EXPECT_TRUE(saved) << path;
        return calls;
    }

    static std::string Show(const std::vector<Call>& seen)
    {
        std::string text;
        for (const Call& c : seen) text += c.what + "(" + std::to_string(c.fd) + ") ";
        return text;
    }
};

// A new file and a replaced one: the text is written, the file synced, then renamed, then
// the folder synced so the rename lasts too.
TEST_F(SaveOrder, TextIsSyncedBeforeTheRenameAndTheFolderAfterIt)
{
    const std::string replaced = Put("old.txt", "old");
    for (const std::string& path : {PathOf("new.txt"), replaced}) {
        const std::vector<Call> seen = Save(path);
        size_t rename = 0, lastWrite = 0;
        int written = -1;
        for (size_t i = 0; i < seen.size(); ++i) {
            if (seen[i].what == "pwrite") lastWrite = i, written = seen[i].fd;
            if (seen[i].what == "renameat") rename = i;
        }
        ASSERT_GE(written, 0) << Show(seen);
        ASSERT_GT(rename, lastWrite) << "no rename after the text was written: " << Show(seen);
        bool fileSynced = false;
        for (size_t i = lastWrite + 1; i < rename; ++i)
            fileSynced = fileSynced || (seen[i].what == "fsync" && seen[i].fd == written);
        EXPECT_TRUE(fileSynced) << "renamed before the text was on disk: " << Show(seen);
        bool folderSynced = false;
        for (size_t i = rename + 1; i < seen.size(); ++i)
            folderSynced = folderSynced || (seen[i].what == "fsync" && seen[i].fd == seen[rename].fd);
        EXPECT_TRUE(folderSynced) << "the rename was not made to last: " << Show(seen);
    }
}

// Written in place (a second hard link): the text is synced before the save reports success,
// and nothing is renamed.
TEST_F(SaveOrder, InPlaceTextIsSyncedAfterItsLastWrite)
{
    const std::string path = Put("linked.txt", "old");
    ASSERT_EQ(link(path.c_str(), PathOf("second").c_str()), 0);
    const std::vector<Call> seen = Save(path);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().what, "fsync") << Show(seen);
    for (const Call& c : seen) EXPECT_NE(c.what, "renameat") << Show(seen);
    EXPECT_EQ(seen.back().fd, seen.front().fd) << Show(seen);
}

}  // namespace
