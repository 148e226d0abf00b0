// End-to-end: what the real binary does with files that are not what they should be —
// failed saves and loads shown in message boxes, a FIFO as a puzzle (loaded or the default
// one), script paths that name no script, dumps without a path, dumps and shots onto what
// is no regular file, and scripts too large or with frames out of bounds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/script_builder.h"
#include "tests/support/game_run.h"
#include "tests/support/test_scratch.h"

namespace fs = std::filesystem;

namespace {

class FileFailures : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    const TestScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
};

const std::string kOpenText =
    "Fehler beim Er\xc3\xb6"
    "ffnen von ";

// Started from a desktop nobody reads standard output: a save or load that fails is shown
// in a message box too, with its line's text. A FIFO neither holds up the load nor is
// replaced by the save.
TEST_F(FileFailures, FailedSaveAndLoadAreShownInMessageBoxes)
{
    const std::string fifo = Path("r\xc3\xa4tsel.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string lost = Path("no/such/folder/spiel.txt");
    Script s;
    s.Line("file " + lost).Tap("S").Dump(Path("after_save.json"));
    s.Line("file " + fifo).Tap("S");
    s.Line("file " + fifo).Tap("L").Dump(Path("after_load.json"));
    const GameRun run = RunScript(dir_, s.Text());
    ASSERT_EQ(run.status, 0) << run.err;

    const std::vector<std::string> expected = {kOpenText + lost, kOpenText + fifo, kOpenText + fifo};
    const JsonValue saved = ReadDump(dir_ / "after_save.json");
    ASSERT_EQ(saved["messages"].items.size(), 1u);
    EXPECT_EQ(saved["messages"][0].text, expected[0]);
    const JsonValue loaded = ReadDump(dir_ / "after_load.json");
    ASSERT_EQ(loaded["messages"].items.size(), 3u);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(loaded["messages"][i].text, expected[i]);
        EXPECT_NE(run.out.find(expected[i] + " \n"), std::string::npos) << run.out;
    }
    EXPECT_EQ(loaded["grid"].Ints(), saved["grid"].Ints());
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// A FIFO in place of the default puzzle: start-up goes on with an empty board instead of
// waiting for a writer.
TEST_F(FileFailures, AFifoAsTheDefaultPuzzleDoesNotHoldUpStartUp)
{
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin / "medien" / "spiele");
    fs::copy_file(NeloxBinary(), bin / "nelox");
    fs::permissions(bin / "nelox", fs::perms::owner_all);
    const fs::path fifo = bin / "medien" / "spiele" / "spiel1.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    WriteFile(dir_ / "s.txt", "2 dump " + Path("start.json") + "\n");
    const GameRun run =
        RunProgram((bin / "nelox").string(), {"--headless", "--script", Path("s.txt")}, {}, 30);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(kOpenText + fifo.string() + " \n"), std::string::npos) << run.out;
    EXPECT_EQ(ReadDump(dir_ / "start.json")["placedCount"].Int(), 0);
}

// A script is a readable regular file, and a dump or shot names a file: anything else is
// a malformed script, status 2 before the first frame, with the path (and the line).
TEST_F(FileFailures, ScriptsThatNameNoFileAreMalformed)
{
    const std::string fifo = Path("script.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& script : {dir_.string(), fifo}) {
        const GameRun run = RunProgram(NeloxBinary(), {"--headless", "--script", script}, {}, 30);
        EXPECT_EQ(run.status, 2) << script << ": " << run.err;
        EXPECT_NE(run.err.find(script + ": "), std::string::npos) << run.err;
    }

    const std::string shot = Path("frame.png");
    for (const std::string& line : {std::string("dump"), std::string("dump   "), std::string("shot \t ")}) {
        const GameRun run = RunScript(dir_, "1 shot " + shot + "\n2 " + line + "\n");
        EXPECT_EQ(run.status, 2) << "'" << line << "': " << run.err;
        EXPECT_NE(run.err.find("script.txt:2: "), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(shot)) << "the game ran a malformed script";
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
        << "a file named by blanks was written";
}

// A dump or shot is written only into a regular file or a new name: a device node, a FIFO,
// a folder, or a link to one of them is refused at once with its line (status 3), and
// every one of them is left as it was. The node is made here, never taken from /dev; a
// link to a regular file is written through and stays a link.
TEST_F(FileFailures, DumpsAndShotsOntoWhatIsNoRegularFileAreRefusedAndKept)
{
    const bool haveNode = mknod(Path("node").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!haveNode) std::printf("mknod is not permitted here (%s): no device node\n", std::strerror(errno));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0644), 0);
    fs::create_directory(Path("folder"));
    fs::create_symlink(Path("node"), Path("link to node"));
    fs::create_symlink(Path("fifo"), Path("link to fifo"));
    WriteFile(Path("state.json"), "old");
    fs::create_symlink(Path("state.json"), Path("link to state"));
    std::vector<std::string> refused = {"fifo", "folder", "link to fifo"};
    if (haveNode) refused.insert(refused.end(), {"node", "link to node"});
    Script s;
    s.Wait(2);
    for (const std::string& name : refused) s.Line("shot " + Path(name)).Line("dump " + Path(name));
    s.Line("dump " + Path("link to state"));
    const int frame = s.Frame();
    const GameRun run = RunScript(dir_, s.Text());
    EXPECT_EQ(run.status, 3) << run.err;
    for (const std::string& name : refused) {
        EXPECT_NE(run.err.find("cannot write the frame " + Path(name) + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("cannot write the dump " + Path(name) + ": "), std::string::npos) << run.err;
    }
    if (haveNode) {
        struct stat info;
        ASSERT_EQ(lstat(Path("node").c_str(), &info), 0) << "the node was removed";
        EXPECT_TRUE(S_ISCHR(info.st_mode));
        EXPECT_EQ(info.st_rdev, makedev(1, 3));
    }
    EXPECT_TRUE(fs::is_fifo(Path("fifo")));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(Path("folder"))));
    for (const char* link : {"link to node", "link to fifo", "link to state"})
        EXPECT_TRUE(fs::is_symlink(Path(link))) << link << " was removed";
    EXPECT_EQ(ReadDump(Path("state.json"))["frame"].Int(), frame) << "the dump through a link to a file";
}

// Frame numbers are decimal and bounded, and the message says so; a huge script is read
// line by line, so a bad line is reported without reading (or holding) the rest.
TEST_F(FileFailures, ScriptLinesOutOfBoundsAreMalformed)
{
    const struct {
        std::string line;
        std::string said;
    } cases[] = {
        {"0x10 key 5 down", "script.txt:1: frame must be a decimal number from 1 to 100000000"},
        {"100000001 key 5 down", "from 1 to 100000000"},
        {"-3 key 5 down", "from 1 to 100000000"},
        {"+3 key 5 down", "from 1 to 100000000"},
    };
    for (const auto& c : cases) {
        const GameRun run = RunScript(dir_, c.line + "\n");
        EXPECT_EQ(run.status, 2) << c.line;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.line << ": " << run.err;
    }
    // 4 GiB, sparse: a good first line, then zero bytes without a line end.
    const std::string big = Path("big.script");
    WriteFile(big, "1 key 5 down\n");
    ASSERT_EQ(truncate(big.c_str(), 4LL << 30), 0);
    const GameRun run = RunProgram(NeloxBinary(), {"--headless", "--script", big}, {}, 30);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("big.script:2: line longer than"), std::string::npos) << run.err;
}

// A puzzle saved by an editor that starts its files with a UTF-8 byte order mark: the game
// loads it, nelox-solve solves it and nelox-generate rates it as the same file without one.
TEST_F(FileFailures, AByteOrderMarkIsReadAlikeByTheGameAndTheTools)
{
    const std::string puzzle =
        ".5..83.17...1..4..3.4..56.8....3...9.9.8245....6....7...9....5...729..861.36.72.4";
    std::string text;
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 9; ++col) {
            const char ch = puzzle[static_cast<size_t>(row * 9 + col)];
            text += ch == '.' ? std::string("|0") : std::string("|*") + ch;
        }
        text += "\r\n";
    }
    WriteFile(Path("plain.txt"), text);
    WriteFile(Path("marked.txt"), "\xEF\xBB\xBF" + text);
    Script s;
    s.Line("file " + Path("plain.txt")).Tap("L").Dump(Path("plain.json"));
    s.Line("file " + Path("marked.txt")).Tap("L").Dump(Path("marked.json"));
    const GameRun run = RunScript(dir_, s.Text());
    ASSERT_EQ(run.status, 0) << run.err;
    const JsonValue plain = ReadDump(Path("plain.json")), marked = ReadDump(Path("marked.json"));
    EXPECT_EQ(marked["grid"].Ints(), plain["grid"].Ints());
    EXPECT_EQ(marked["solverCells"].Ints(), plain["solverCells"].Ints());
    EXPECT_EQ(marked["messages"].items.size(), 0u);

    const fs::path tools = fs::path(NeloxBinary()).parent_path();
    const ProgramRun solvedPlain = RunProgram((tools / "nelox-solve").string(), {Path("plain.txt")});
    const ProgramRun solvedMarked = RunProgram((tools / "nelox-solve").string(), {Path("marked.txt")});
    EXPECT_EQ(solvedPlain.out,
              "652483917978162435314975628825736149791824563436519872269348751547291386183657294\n");
    EXPECT_EQ(solvedMarked.out, solvedPlain.out);
    const ProgramRun ratedPlain =
        RunProgram((tools / "nelox-generate").string(), {"--rate", Path("plain.txt")});
    const ProgramRun ratedMarked =
        RunProgram((tools / "nelox-generate").string(), {"--rate", Path("marked.txt")});
    ASSERT_EQ(ratedPlain.status, 0) << ratedPlain.err;
    EXPECT_EQ(ratedMarked.status, 0) << ratedMarked.out;
    EXPECT_EQ(ratedMarked.out.substr(ratedMarked.out.find(": ")),
              ratedPlain.out.substr(ratedPlain.out.find(": ")));
}

}  // namespace
