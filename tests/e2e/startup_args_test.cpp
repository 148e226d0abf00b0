// End-to-end: the puzzle a run starts with, as its command line names it — a puzzle file
// (read as Laden reads it; one that cannot be read is reported and the default puzzle
// stays) or a freshly made one of a grade, as unique, minimal and symmetric as the bundled
// collection's, the same for the same seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sudoku/generator.h"
#include "sudoku/solver.h"
#include "tests/e2e/script_builder.h"
#include "tests/support/game_run.h"
#include "tests/support/test_scratch.h"

namespace fs = std::filesystem;

namespace {

const std::string kOpenText =
    "Fehler beim Er\xc3\xb6"
    "ffnen von ";

class StartupArgs : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // A headless run with args that dumps its first frame (and runs more script first).
    GameRun Start(const std::vector<std::string>& args, const std::string& more = "")
    {
        return RunScript(dir_, more + "2 dump " + Path("start.json") + "\n", args);
    }

    JsonValue Dump() const { return ReadDump(dir_ / "start.json"); }

    const TestScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
};

// A puzzle file, and files that cannot be read: each case's board and the boxes shown.
TEST_F(StartupArgs, APuzzleFileReplacesTheDefaultPuzzleUnlessItCannotBeRead)
{
    ASSERT_EQ(Start({}).status, 0);
    const std::vector<int> defaultGrid = Dump()["grid"].Ints();
    ASSERT_FALSE(defaultGrid.empty());

    std::string text;
    std::vector<int> grid(81, 0);
    for (int i = 0; i < 81; ++i) {
        const int v = i % 10 == 0 ? 10 * (1 + i % 9) : (i == 5 ? 4 : 0);
        grid[static_cast<size_t>(i)] = v;
        text += v > 9 ? "|*" + std::to_string(v / 10) : "|" + std::to_string(v);
        if (i % 9 == 8) text += "\r\n";
    }
    WriteFile(dir_ / "mein spiel.txt", text);
    WriteFile(dir_ / "empty.txt", "");
    fs::create_directory(dir_ / "folder");

    const struct {
        const char* what;
        std::vector<std::string> args;
        std::vector<int> grid;
        std::string box;  // the message box shown, or none
    } cases[] = {
        {"a puzzle file, givens and an entered digit", {Path("mein spiel.txt")}, grid, ""},
        {"a puzzle file after --", {"--", Path("mein spiel.txt")}, grid, ""},
        {"a missing file", {Path("missing.txt")}, defaultGrid, kOpenText + Path("missing.txt")},
        {"a directory", {Path("folder")}, defaultGrid, kOpenText + Path("folder")},
        {"a file without a puzzle", {Path("empty.txt")}, defaultGrid, kOpenText + Path("empty.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GameRun run = Start(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        const JsonValue dump = Dump();
        EXPECT_EQ(dump["grid"].Ints(), c.grid);
        EXPECT_EQ(dump["undoCount"].Int(), 0);
        if (c.box.empty()) {
            EXPECT_EQ(dump["messages"].items.size(), 0u);
        } else {
            ASSERT_EQ(dump["messages"].items.size(), 1u);
            EXPECT_EQ(dump["messages"][0].text, c.box);
            EXPECT_NE(run.out.find(c.box + " \n"), std::string::npos) << run.out;
        }
    }
}

// --new for every grade: a puzzle of givens only, of that grade, unique, minimal and with
// point symmetry, as the bundled ones; saved and loaded like any other.
TEST_F(StartupArgs, NewPuzzlesAreOfTheirGradeUniqueMinimalAndSymmetric)
{
    for (int g = 0; g < kGradeCount; ++g) {
        const Grade grade = static_cast<Grade>(g);
        SCOPED_TRACE(GradeName(grade));
        Script more;
        more.Line("file " + Path("saved.txt")).Tap("S").Line("file " + Path("saved.txt")).Tap("L");
        more.Line("dump " + Path("reloaded.json"));
        const GameRun run =
            RunScript(dir_, "1 dump " + Path("start.json") + "\n" + more.Text(), {"--new", GradeName(grade)});
        ASSERT_EQ(run.status, 0) << run.err;
        const JsonValue dump = Dump();
        const std::vector<int> grid = dump["grid"].Ints();
        ASSERT_EQ(grid.size(), 81u);
        int givens[81];
        for (int i = 0; i < 81; ++i) {
            EXPECT_EQ(grid[static_cast<size_t>(i)] % 10, 0) << "cell " << i << " is no given";
            givens[i] = grid[static_cast<size_t>(i)] / 10;
        }
        EXPECT_EQ(dump["solverCells"].Ints(), std::vector<int>(givens, givens + 81));
        EXPECT_EQ(CountSolutions(givens, 2), 1);
        EXPECT_TRUE(IsMinimalPuzzle(givens, Symmetry::kPoint));
        EXPECT_TRUE(HasSymmetry(givens, Symmetry::kPoint));
        Rating rating;
        RatePuzzle(givens, rating);
        EXPECT_EQ(rating.grade, grade);
        EXPECT_EQ(dump["messages"].items.size(), 0u);
        EXPECT_EQ(ReadDump(dir_ / "reloaded.json")["grid"].Ints(), grid) << "saved and loaded back";
    }
}

// The same seed gives the same board; without a seed every run has a fresh one; a grade or
// seed the game does not know, or arguments that do not go together, end before the game.
TEST_F(StartupArgs, SeedsAndWrongArguments)
{
    std::vector<std::vector<int>> boards;
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--new", "mittel", "--seed", "42"},
                                               {"--seed", "42", "--new", "mittel"},
                                               {"--new", "mittel"},
                                               {"--new", "mittel"}}) {
        ASSERT_EQ(Start(args).status, 0);
        boards.push_back(Dump()["grid"].Ints());
    }
    EXPECT_EQ(boards[1], boards[0]) << "--seed 42 twice";
    EXPECT_NE(boards[2], boards[0]);
    EXPECT_NE(boards[3], boards[2]) << "two runs without a seed";

    const struct {
        std::vector<std::string> args;
        const char* said;
    } wrong[] = {
        {{"--new", "bogus"}, "unknown grade 'bogus'"},
        {{"--new", "leicht", "--seed", "0x10"}, "--seed takes a number"},
        {{"--seed", "3"}, "--seed belongs to --new"},
        {{Path("a.txt"), "--new", "leicht"}, "a puzzle file and --new together"},
        {{Path("a.txt"), Path("b.txt")}, "more than one puzzle"},
        {{"-"}, "unknown argument '-'"},
        // An option that lacks its value says so, rather than taking the next option
        // for it or calling itself unknown.
        {{"--new"}, "--new needs a grade (leicht, "},
        {{"--new", "--seed", "3"}, "--new needs a grade"},
        {{"--new", "leicht", "--seed"}, "--seed needs a number"},
        {{"--script"}, "--script needs a file"},
    };
    for (const auto& w : wrong) {
        fs::remove(dir_ / "start.json");
        const GameRun run = Start(w.args);
        EXPECT_EQ(run.status, 2) << w.said;
        EXPECT_NE(run.err.find(w.said), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(dir_ / "start.json")) << "the game ran: " << w.said;
    }
}

}  // namespace
