// nelox-generate as a program: the puzzles it makes (unique, of their grade, minimal,
// symmetric, the same for the same seed), the files it writes, its ratings, and its
// answers to bad options and unreadable files.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "core/puzzle_file.h"
#include "sudoku/generator.h"
#include "sudoku/rater.h"
#include "sudoku/solver.h"
#include "tests/core/scratch_dir.h"
#include "tests/support/process.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void FromLine(const std::string& line, int cells[81])
{
    for (int c = 0; c < 81; ++c) {
        const char ch = line[static_cast<size_t>(c)];
        cells[c] = ch >= '1' && ch <= '9' ? ch - '0' : 0;
    }
}

class NeloxGenerate : public ScratchDirTest {
protected:
    // Runs the tool with arguments already quoted for the shell; input, if any, goes to
    // its standard input.
    ProgramRun Run(const std::string& arguments, const std::string* input = nullptr)
    {
        const std::string command = std::string("exec '") + NELOX_GENERATE_PATH + "' " + arguments;
        return RunProgram("/bin/sh", {"-c", command}, {}, 60, input ? Put("stdin.txt", *input) : "");
    }
};

TEST_F(NeloxGenerate, SameSeedSamePuzzlesOnEveryMachine)
{
    const ProgramRun first = Run("--grade mittel --count 4 --seed 42 --line");
    const ProgramRun again = Run("--grade=mittel --seed=42 --count=4 --line");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(Lines(first.out).size(), 4u);
    EXPECT_EQ(again.out, first.out);
    // Puzzle n does not depend on how many are asked for.
    EXPECT_EQ(Run("--grade mittel --count 2 --seed 42 --line").out, first.out.substr(0, 2 * 82));
    EXPECT_NE(Run("--grade mittel --count 4 --seed 43 --line").out, first.out);
    // Pinned, so a standard library or a machine that draws other numbers shows up here.
    struct Pinned {
        const char* arguments;
        const char* puzzle;
    };
    const Pinned pinned[] = {
        {"--grade leicht",
         ".3..9..4......538.6...7..19....81.....8...9..4.3...5...6.2..1.........7..7...36.."},
        {"--grade mittel",
         "..7..4.1..2.9.7.5.5.6......2...8.3......9..8......524..3.17.6....9.2......1......"},
        {"--grade schwer",
         ".35........15....8.....3.7.1....28.6...3..42.....7.....634.9..54...379..........."},
        {"--grade extrem",
         "......87........16.8.2..94.3.6.7..5..15...2...2......7..84......7..5.62...1.38..."},
        {"--grade schwer --symmetry mirror",
         ".136.257.8...7...15..1.8..2....1......6...8..32.....54...........97.36...8.5.6.4."},
    };
    for (const Pinned& p : pinned) {
        SCOPED_TRACE(p.arguments);
        EXPECT_EQ(Run(std::string(p.arguments) + " --seed 1 --line").out, std::string(p.puzzle) + "\n");
    }
}

TEST_F(NeloxGenerate, PuzzlesAreUniqueOfTheirGradeMinimalAndSymmetric)
{
    struct Shape {
        const char* arguments;
        Symmetry symmetry;
        bool minimal;
    };
    const Shape shapes[] = {{"", Symmetry::kNone, true},
                            {"--symmetry point", Symmetry::kPoint, true},
                            {"--symmetry mirror", Symmetry::kMirror, true},
                            {"--no-minimal", Symmetry::kNone, false}};
    for (int g = 0; g < kGradeCount; ++g)
        for (const Shape& shape : shapes) {
            const std::string arguments = std::string("--grade ") + GradeName(static_cast<Grade>(g)) +
                                          " --count 3 --seed 9 --line " + shape.arguments;
            SCOPED_TRACE(arguments);
            const ProgramRun run = Run(arguments);
            ASSERT_EQ(run.status, 0) << run.err;
            const std::vector<std::string> lines = Lines(run.out);
            ASSERT_EQ(lines.size(), 3u);
            for (const std::string& line : lines) {
                SCOPED_TRACE(line);
                ASSERT_EQ(line.size(), 81u);
                int givens[81];
                FromLine(line, givens);
                EXPECT_EQ(CountSolutions(givens, 2), 1);
                Rating rating;
                RatePuzzle(givens, rating);
                EXPECT_EQ(rating.grade, static_cast<Grade>(g)) << GradeName(rating.grade);
                EXPECT_TRUE(HasSymmetry(givens, shape.symmetry));
                if (shape.minimal) {
                    EXPECT_TRUE(IsMinimalPuzzle(givens, shape.symmetry));
                }
            }
        }
}

TEST_F(NeloxGenerate, FilesAreThePuzzlesInTheGameFormat)
{
    const std::string out = PathOf("neu/tiefer");
    const ProgramRun files = Run("--grade schwer --count 2 --seed 5 --out '" + out + "'");
    ASSERT_EQ(files.status, 0) << files.err;
    EXPECT_EQ(files.out, out + "/schwer_001.txt\n" + out + "/schwer_002.txt\n");
    const std::vector<std::string> lines = Lines(Run("--grade schwer --count 2 --seed 5 --line").out);
    ASSERT_EQ(lines.size(), 2u);
    for (int n = 0; n < 2; ++n) {
        const std::string path = out + "/schwer_00" + std::to_string(n + 1) + ".txt";
        int board[81], cells[81], want[81];
        ASSERT_TRUE(ReadPuzzleFile(path.c_str(), board, cells, true));
        FromLine(lines[static_cast<size_t>(n)], want);
        for (int c = 0; c < 81; ++c) {
            EXPECT_EQ(board[c], want[c] * 10) << c;
            EXPECT_EQ(cells[c], want[c]) << c;
        }
        const std::string text = Contents(path);
        EXPECT_EQ(
            text.size(),
            9 * 2u + 81 * 2u + static_cast<size_t>(81 - std::count(lines[n].begin(), lines[n].end(), '.')));
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }
}

// The X-wing puzzle of the rater's fixtures, as a file the game saved (with an entered
// digit, which the rating ignores), and a puzzle with many solutions.
const char kXWing[] = "6..52.7...5.3.7.6....4.8..2....1...61..7.62.8..5......2.........36.....151.....7.";

std::string GameFile(const std::string& line)
{
    int board[81];
    FromLine(line, board);
    std::string text;
    for (int c = 0; c < 81; ++c) {
        text += board[c] ? "|*" + std::to_string(board[c]) : std::string(c == 1 ? "|4" : "|0");
        if (c % 9 == 8) text += "\r\n";
    }
    return text;
}

TEST_F(NeloxGenerate, RatesFilesAndSaysWhichHaveNoUniqueSolution)
{
    const std::string good = Put("gut.txt", GameFile(kXWing));
    const std::string many =
        Put("viele.txt", GameFile(std::string(kXWing).substr(0, 40) + std::string(41, '.')));
    const ProgramRun run = Run("--rate '" + good + "' '" + many + "' '" + good + "'");
    const std::string goodLine = good + ": schwer; versteckter Einer 55, X-Wing 1\n";
    EXPECT_EQ(run.out, goodLine + many + ": keine eindeutige L\xC3\xB6sung\n" + goodLine);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Run("--rate '" + good + "'").status, 0);
}

TEST_F(NeloxGenerate, RatesLinesFromStandardInput)
{
    const std::string generated = Run("--grade extrem --count 3 --seed 2 --line").out;
    const std::string input = "# made above, | no puzzle file\n\n" + generated + "  \r\n" +
                              std::string(80, '.') + "\n" + std::string(81, '.') + "\n";
    const ProgramRun run = Run("--rate", &input);
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    for (int i = 0; i < 3; ++i) EXPECT_NE(lines[static_cast<size_t>(i)].find(": extrem"), std::string::npos);
    EXPECT_EQ(lines[0].substr(0, 81), Lines(generated)[0]);
    EXPECT_EQ(lines[3], std::string(81, '.') + ": keine eindeutige L\xC3\xB6sung");
    EXPECT_NE(run.err.find("standard input, line 7: not a puzzle"), std::string::npos) << run.err;
    EXPECT_EQ(run.status, 2);

    const std::string gameFile = GameFile(kXWing);
    EXPECT_EQ(Run("--rate -", &gameFile).out, "-: schwer; versteckter Einer 55, X-Wing 1\n");
}

TEST_F(NeloxGenerate, UnreadableFilesAreReportedAndTheRestRated)
{
    const std::string good = Put("gut.txt", GameFile(kXWing));
    const std::string missing = PathOf("fehlt.txt");
    const ProgramRun run = Run("--rate '" + missing + "' '" + dir + "' '" + good + "'");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot read " + missing), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("cannot read " + dir), std::string::npos) << run.err;
    // Standard output holds the ratings only, not the game's own failure line.
    EXPECT_EQ(run.out.find("Fehler beim Er\xC3\xB6"
                           "ffnen von "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(good + ": schwer"), std::string::npos) << run.out;
}

TEST_F(NeloxGenerate, BadOptionsAreRefused)
{
    const std::string file = Put("datei", "x");
    struct Case {
        std::string arguments;
        const char* message;
    };
    const Case cases[] = {
        {"", "--grade is missing"},
        {"--grade", "--grade needs a value"},
        {"--grade leichter", "unknown grade 'leichter'"},
        {"--grade Leicht", "unknown grade 'Leicht'"},
        {"--grade mittel --count 0", "--count takes a number"},
        {"--grade mittel --count -3", "--count takes a number"},
        {"--grade mittel --count 12x", "--count takes a number"},
        {"--grade mittel --count 99999999999", "--count takes a number"},
        {"--grade mittel --seed -1", "--seed takes a number"},
        {"--grade mittel --seed 18446744073709551616", "--seed takes a number"},
        {"--grade mittel --seed ''", "--seed takes a number"},
        {"--grade mittel --symmetry diagonal", "unknown symmetry 'diagonal'"},
        {"--grade mittel --line --out x", "--line and --out exclude each other"},
        {"--grade mittel --fast", "unknown option '--fast'"},
        {"--grade mittel extra", "unknown option 'extra'"},
        {"--line=yes --grade mittel", "--line takes no value"},
        {"--rate --grade mittel", "--rate takes only files"},
        {"--grade mittel --out '" + file + "/sub'", "cannot make the directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(EntryCount(), 1);  // only the file: nothing was written
    const ProgramRun help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: nelox-generate"), std::string::npos);
}

}  // namespace
