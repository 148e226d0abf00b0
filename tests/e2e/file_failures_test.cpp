// End-to-end: what the real binary does with files that are not what they should be —
// failed saves and loads shown in message boxes, a FIFO as a puzzle (loaded or the default
// one), script paths that name no script, and dumps without a path.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

}  // namespace
