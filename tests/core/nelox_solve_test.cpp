// nelox-solve as a program: input lines, results, "invalid" lines and the exit status, the
// game's own puzzle format and how it is told apart, answers given while the input is
// still open, and the tdoku set against its known results.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/core/scratch_dir.h"
#include "tests/support/process.h"

namespace {

class NeloxSolve : public ScratchDirTest {
protected:
    // Runs the tool on a file argument, or on standard input when viaStdin; options are
    // separated by blanks.
    ProgramRun Solve(const std::string& input, bool viaStdin = false, const std::string& options = "")
    {
        const std::string in = Put("in.txt", input);
        std::vector<std::string> args;
        std::istringstream words(options);
        for (std::string word; words >> word;) args.push_back(word);
        if (!viaStdin) args.push_back(in);
        return RunProgram(NELOX_SOLVE_PATH, args, {}, 60, viaStdin ? in : "");
    }
};

const char kPuzzle[] = ".5..83.17...1..4..3.4..56.8....3...9.9.8245....6....7...9....5...729..861.36.72.4";
const char kSolution[] = "652483917978162435314975628825736149791824563436519872269348751547291386183657294";
// Givens 1-8 in cells 72-79 and a 9 above cell 80: no digit fits cell 80.
const std::string kNoSolution = std::string(71, '0') + "912345678.";

TEST_F(NeloxSolve, LinesCommentsAndLineEnds)
{
    const std::string input = std::string("# a comment\r\n\r\n") + kPuzzle + "  \r\n" + kNoSolution +
                              "\n\t\n" + std::string(kPuzzle).substr(0, 80) + "\n" + std::string(80, '.') +
                              "x\n" + kPuzzle;
    for (bool viaStdin : {false, true}) {
        const ProgramRun run = Solve(input, viaStdin);
        EXPECT_EQ(run.out, std::string(kSolution) + "\nnone\ninvalid\ninvalid\n" + kSolution + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("line 6"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("line 7"), std::string::npos) << run.err;
    }
    const ProgramRun clean = Solve(std::string(kPuzzle) + "\n" + std::string(81, '0') + "\n");
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.err, "");
    EXPECT_EQ(clean.out.substr(82),
              "123456789456789123789123456214365897365897214897214365531642978642978531978531642\n");
}

TEST_F(NeloxSolve, GamePuzzleFileIsOnePuzzleOfItsGivens)
{
    // Row 0 holds the givens of kPuzzle's row 0 and entered digits that do not fit them;
    // the entered digits must not reach the solver.
    std::string text;
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 9; ++col) {
            const char ch = kPuzzle[row * 9 + col];
            text += ch == '.' ? (row == 0 ? "|5" : "|0") : std::string("|*") + ch;
        }
        text += "\r\n";
    }
    const ProgramRun run = Solve(text);
    EXPECT_EQ(run.out, std::string(kSolution) + "\n");
    EXPECT_EQ(run.status, 0);
}

// A byte order mark at the start is skipped in either format, as the game's reader skips
// it; bytes that only begin like one are part of the first line.
TEST_F(NeloxSolve, ByteOrderMarkAtTheStartIsSkipped)
{
    std::string game;
    for (int i = 0; i < 81; ++i) {
        game += kPuzzle[i] == '.' ? std::string("|0") : std::string("|*") + kPuzzle[i];
        if (i % 9 == 8) game += "\n";
    }
    const struct {
        std::string input;
        std::string out;
    } cases[] = {
        {"\xEF\xBB\xBF" + std::string(kPuzzle) + "\n", std::string(kSolution) + "\n"},
        {"\xEF\xBB\xBF# a comment\n" + std::string(kPuzzle), std::string(kSolution) + "\n"},
        {"\xEF\xBB\xBF" + game, std::string(kSolution) + "\n"},
        {"\xEF\xBB" + std::string(kPuzzle) + "\n", "invalid\n"},
    };
    for (const auto& c : cases)
        for (bool viaStdin : {false, true})
            EXPECT_EQ(Solve(c.input, viaStdin).out, c.out) << c.input.substr(0, 20);
}

// Only the first line that is no comment decides the format: a bar further down is an
// invalid line of the line format, not a switch to the game's. The options say it outright.
TEST_F(NeloxSolve, FirstPuzzleLineDecidesTheFormatUnlessAnOptionDoes)
{
    const std::string lineFirst = std::string("# |*1 in a comment\n") + kPuzzle + "\n|*5|3\n";
    const ProgramRun lines = Solve(lineFirst);
    EXPECT_EQ(lines.out, std::string(kSolution) + "\ninvalid\n");
    EXPECT_EQ(lines.status, 1);
    EXPECT_NE(lines.err.find("line 3"), std::string::npos) << lines.err;

    // Stars without bars: the line format's "invalid", the game's givens 5 and 3.
    const std::string stars = "*5*3\n";
    EXPECT_EQ(Solve(stars).out, "invalid\n");
    const ProgramRun game = Solve(stars, false, "--game");
    EXPECT_EQ(game.out,
              "531246789246789135789135246123457698457698312698312457365821974812974563974563821\n");
    EXPECT_EQ(game.status, 0);
    const ProgramRun forcedLines = Solve("|*5|3\n", true, "--lines");
    EXPECT_EQ(forcedLines.out, "invalid\n");
    EXPECT_EQ(forcedLines.status, 1);

    for (const char* wrong : {"--game --lines", "--fast", "a b"}) {
        const ProgramRun run = Solve(kPuzzle, false, wrong);
        EXPECT_EQ(run.status, 2) << wrong;
        EXPECT_EQ(run.out, "") << wrong;
        EXPECT_NE(run.err.find("usage: nelox-solve [--lines | --game] [FILE]"), std::string::npos) << run.err;
    }
}

// Each answer comes out while the input is still open: the tool is fed one line, and its
// answer must arrive before the next line is written.
TEST_F(NeloxSolve, AnswersEachLineBeforeTheNextArrives)
{
    int toTool[2], fromTool[2];
    ASSERT_EQ(pipe2(toTool, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(fromTool, O_CLOEXEC), 0);
    SpawnOptions options;
    options.in = ChildStream::Fd(toTool[0]);
    options.out = ChildStream::Fd(fromTool[1]);
    const pid_t pid = Spawn({NELOX_SOLVE_PATH}, options);
    ASSERT_GT(pid, 0);
    close(toTool[0]);
    close(fromTool[1]);
    auto answer = [&]() {
        std::string line;
        char ch;
        struct pollfd ready = {fromTool[0], POLLIN, 0};
        while (line.empty() || line.back() != '\n') {
            if (poll(&ready, 1, 20000) != 1 || read(fromTool[0], &ch, 1) != 1) break;
            line += ch;
        }
        return line;
    };
    const std::string feed[] = {std::string("# first\n") + kPuzzle + "\n", kNoSolution + "\r\n", "x\n"};
    const std::string expected[] = {std::string(kSolution) + "\n", "none\n", "invalid\n"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(write(toTool[1], feed[i].data(), feed[i].size()), static_cast<ssize_t>(feed[i].size()));
        EXPECT_EQ(answer(), expected[i]) << "no answer to line " << i + 1 << " while the input is open";
    }
    close(toTool[1]);
    EXPECT_EQ(WaitExit(pid, 20000), 1);
    close(fromTool[0]);
}

TEST_F(NeloxSolve, TdokuSetGivesItsKnownResults)
{
    std::ifstream expected(NELOX_TESTDATA_DIR "/tdoku_test.expected");
    ASSERT_TRUE(expected) << "test data missing in " NELOX_TESTDATA_DIR;
    const std::string want((std::istreambuf_iterator<char>(expected)), std::istreambuf_iterator<char>());
    std::ifstream puzzles(NELOX_TESTDATA_DIR "/tdoku_test.txt");
    const std::string input((std::istreambuf_iterator<char>(puzzles)), std::istreambuf_iterator<char>());
    const ProgramRun run = Solve(input);
    EXPECT_EQ(run.out, want);
    EXPECT_EQ(run.status, 0);
}

}  // namespace
