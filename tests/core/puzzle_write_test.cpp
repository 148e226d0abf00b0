// WritePuzzleFile and SavePuzzleFile: the exact text on disk, a file replaced only after a
// complete write, and the failure lines.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "core/puzzle_file.h"
#include "tests/core/scratch_dir.h"

namespace {

const char kOpenLine[] =
    "Fehler beim Er\xC3\xB6"
    "ffnen von ";
const char kSaveLine[] = "Fehler beim Speichern von ";

class PuzzleWrite : public ScratchDir {
protected:
    // Row 0: a given nine, an entered nine, a given one, empty cells; row 8: entered 1-9.
    void SetUp() override
    {
        ScratchDir::SetUp();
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

    mode_t ModeOf(const std::string& path) const
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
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
}

TEST_F(PuzzleWrite, ReplacingKeepsPermissionsAndFollowsLinks)
{
    const std::string path = Put("old.txt", "old");
    chmod(path.c_str(), 0640);
    ASSERT_TRUE(WritePuzzleFile(path.c_str(), board));
    EXPECT_EQ(Contents(path), ExpectedText());
    EXPECT_EQ(ModeOf(path), 0640u);

    const std::string target = Put("target.txt", "old");
    const std::string link = PathOf("link.txt");
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(WritePuzzleFile(link.c_str(), board));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(Contents(target), ExpectedText());
    EXPECT_EQ(EntryCount(), 3);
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

TEST_F(PuzzleWrite, UnopenableTargetsPrintTheOpenLine)
{
    const std::string readOnly = Put("readonly.txt", "kept");
    chmod(readOnly.c_str(), 0444);
    const std::string lockedDir = PathOf("locked");
    std::filesystem::create_directory(lockedDir);
    chmod(lockedDir.c_str(), 0555);
    std::vector<std::string> paths = {PathOf("no/such/dir/p.txt"), dir};
    if (!RunningAsRoot()) {
        paths.push_back(readOnly);
        paths.push_back(lockedDir + "/p.txt");
    }
    for (const std::string& path : paths) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(WritePuzzleFile(path.c_str(), board)) << path;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), kOpenLine + path + " \n");
    }
    EXPECT_EQ(Contents(readOnly), "kept");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_EQ(EntryCount(), 2);
}

}  // namespace
