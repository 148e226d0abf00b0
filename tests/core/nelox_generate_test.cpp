// nelox-generate as a program: the puzzles it makes (unique, of their grade, minimal,
// symmetric, the same for the same seed), the files it writes, its ratings and
// explanations, and its answers to bad options and unreadable files; the minimality check.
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

// Starts the generator through a shell and judges it by its output, its error text and its exit
// status. Generated lines are turned back into cell arrays and checked with the library's own
// solver, rater and minimality test, while a few outputs are pinned literally. For rating and
// explaining, GameFile builds input in the game's format from a plain line. In these tests status
// 0 means that all went well, 1 that a puzzle has no unique solution, and 2 that an option or an
// input was refused. One test calls the library directly, to show that the minimality check can
// fail.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Reads exactly 81 characters without a length check, so the line must be at least that long.
// Anything but '1' to '9' becomes 0, an open cell.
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
        // A null pointer means no input file at all, while a pointer to an empty string still
        // writes an empty stdin.txt.
        return RunProgram("/bin/sh", {"-c", command}, {}, 60, input ? Put("stdin.txt", *input) : "");
    }
};

TEST_F(NeloxGenerate, SameSeedSamePuzzlesOnEveryMachine)
{
    const ProgramRun first = Run("--grade mittel --count 4 --seed 42 --line");
    // The same request with "=" between name and value and with the options in another order, so
    // both ways of writing it are covered too.
    const ProgramRun again = Run("--grade=mittel --seed=42 --count=4 --line");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(Lines(first.out).size(), 4u);
    // Compares the whole output byte for byte, so the order of the puzzles counts as well.
    EXPECT_EQ(again.out, first.out);
    // Puzzle n does not depend on how many are asked for.
    EXPECT_EQ(Run("--grade mittel --count 2 --seed 42 --line").out, first.out.substr(0, 2 * 82));
    EXPECT_NE(Run("--grade mittel --count 4 --seed 43 --line").out, first.out);
    // Pinned, so a standard library or a machine that draws other numbers shows up here.
    struct Pinned {
        const char* arguments;
        const char* puzzle;
    };
    // No --count is given, and the comparison below expects exactly one line for each entry. A
    // deliberate change to how puzzles are drawn means renewing these strings.
    const Pinned pinned[] = {
        {"--grade leicht",
         ".3..9..4......538.6...7..19....81.....8...9..4.3...5...6.2..1.........7..7...36.."},
        {"--grade mittel",
         "..7..4.1..2.9.7.5.5.6......2...8.3......9..8......524..3.17.6....9.2......1......"},
        {"--grade schwer",
         ".35........15....8.....3.7.1....28.6...3..42.....7.....634.9..54...379..........."},
        {"--grade sehr-schwer",
         ".89.....3...8...2.2.1..6....6...9.1...5...7.83.81...9.92......6...2.......6.91.8."},
        {"--grade extrem",
         "....5.9.24...1....1.....5....8......9.4..6.7...6..1.5..8.....475...3.....9..2.6.."},
        {"--grade schwer --symmetry mirror",
         ".136.257.8...7...15..1.8..2....1......6...8..32.....54...........97.36...8.5.6.4."},
    };
    for (const Pinned& p : pinned) {
        SCOPED_TRACE(p.arguments);
        EXPECT_EQ(Run(std::string(p.arguments) + " --seed 1 --line").out, std::string(p.puzzle) + "\n");
    }
    // The grade's three spellings are one grade.
    const std::string hyphen = Run("--grade sehr-schwer --seed 1 --line").out;
    EXPECT_EQ(Run("--grade sehr_schwer --seed 1 --line").out, hyphen);
    EXPECT_EQ(Run("--grade 'sehr schwer' --seed 1 --line").out, hyphen);
}

TEST_F(NeloxGenerate, PuzzlesAreUniqueOfTheirGradeMinimalAndSymmetric)
{
    struct Shape {
        const char* arguments;
        Symmetry symmetry;
        bool minimal;
    };
    // The first entry passes no option and so checks the defaults: no symmetry, but minimal. For
    // --no-minimal the check is merely left out; nothing requires such a puzzle to have a spare
    // given.
    const Shape shapes[] = {{"", Symmetry::kNone, true},
                            {"--symmetry point", Symmetry::kPoint, true},
                            {"--symmetry mirror", Symmetry::kMirror, true},
                            {"--no-minimal", Symmetry::kNone, false}};
    for (int g = 0; g < kGradeCount; ++g)
        for (const Shape& shape : shapes) {
            // The grade name is quoted because a spelling with a blank would otherwise reach the
            // tool as two arguments.
            const std::string arguments = std::string("--grade '") + GradeName(static_cast<Grade>(g)) +
                                          "' --count 3 --seed 9 --line " + shape.arguments;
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
                // A limit of 2 is enough to tell one solution from several without counting them
                // all.
                EXPECT_EQ(CountSolutions(givens, 2), 1);
                Rating rating;
                // Rated afresh from the givens alone, so the grade asked for is checked against
                // the result and not taken from the tool's word.
                RatePuzzle(givens, rating);
                EXPECT_EQ(rating.grade, static_cast<Grade>(g)) << GradeName(rating.grade);
                EXPECT_TRUE(HasSymmetry(givens, shape.symmetry));
                if (shape.minimal) {
                    // Minimality depends on the symmetry: under point symmetry a given is only
                    // removed together with its partner, so the same symmetry must be passed here.
                    EXPECT_TRUE(IsMinimalPuzzle(givens, shape.symmetry));
                }
            }
        }
}

TEST_F(NeloxGenerate, FilesAreThePuzzlesInTheGameFormat)
{
    // The test creates neither level of this path, so the tool has to make both.
    const std::string out = PathOf("neu/tiefer");
    const ProgramRun files = Run("--grade schwer --count 2 --seed 5 --out '" + out + "'");
    ASSERT_EQ(files.status, 0) << files.err;
    EXPECT_EQ(files.out, out + "/3_schwer_001.txt\n" + out + "/3_schwer_002.txt\n");
    // The same request as lines gives the digits that the files must hold.
    const std::vector<std::string> lines = Lines(Run("--grade schwer --count 2 --seed 5 --line").out);
    ASSERT_EQ(lines.size(), 2u);
    for (int n = 0; n < 2; ++n) {
        const std::string path = out + "/3_schwer_00" + std::to_string(n + 1) + ".txt";
        int board[81], cells[81], want[81];
        ASSERT_TRUE(ReadPuzzleFile(path.c_str(), board, cells, true));
        FromLine(lines[static_cast<size_t>(n)], want);
        for (int c = 0; c < 81; ++c) {
            // The reader fills two arrays: a given 7 is 70 in board and 7 in cells, and an open
            // cell is 0 in both.
            EXPECT_EQ(board[c], want[c] * 10) << c;
            EXPECT_EQ(cells[c], want[c]) << c;
        }
        const std::string text = Contents(path);
        // Nine line ends of two bytes, a bar and a digit for each of the 81 cells, and a star for
        // each given. With 24 givens that is 18 + 162 + 24 = 204 bytes.
        EXPECT_EQ(
            text.size(),
            9 * 2u + 81 * 2u + static_cast<size_t>(81 - std::count(lines[n].begin(), lines[n].end(), '.')));
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    }
}

// An X-wing puzzle, as a file the game saved (with an entered digit, which the rating
// ignores), and a puzzle with many solutions.
const char kXWing[] = "6..52.7...5.3.7.6....4.8..2....1...61..7.62.8..5......2.........36.....151.....7.";

// Writes a given as "|*d" and an open cell as "|0", with a line end after each ninth cell. The
// line must have 81 cells, since FromLine does not check.
std::string GameFile(const std::string& line)
{
    int board[81];
    FromLine(line, board);
    std::string text;
    for (int c = 0; c < 81; ++c) {
        // Cell 1, if open, gets the entered digit 4 without a star: "6..5" becomes "|*6|4|0|*5". A
        // reader that took it for a given would change the puzzle.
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
    // The good file stands on both sides of the bad one, so the output shows that the order is
    // kept and that rating goes on after a failure.
    const ProgramRun run = Run("--rate '" + good + "' '" + many + "' '" + good + "'");
    // The puzzle has 26 givens, so 55 cells are open, and the 55 hidden singles fill them all. The
    // X-Wing places no digit but sets the rating: 3.2 is that step's own value, not a sum.
    const std::string goodLine = good + ": 3.2 mittel; versteckter Einer 55, X-Wing 1\n";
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
    // Three puzzles and the open grid get a result line; the line that is too short appears only
    // in the error text.
    ASSERT_EQ(lines.size(), 4u) << run.out;
    for (int i = 0; i < 3; ++i) EXPECT_NE(lines[static_cast<size_t>(i)].find(" extrem; "), std::string::npos);
    EXPECT_EQ(lines[0].substr(0, 81), Lines(generated)[0]);
    EXPECT_EQ(lines[3], std::string(81, '.') + ": keine eindeutige L\xC3\xB6sung");
    EXPECT_NE(run.err.find("standard input, line 7: not a puzzle"), std::string::npos) << run.err;
    // The input holds both a refused line and a puzzle without a unique solution; status 2 wins
    // over 1.
    EXPECT_EQ(run.status, 2);

    const std::string gameFile = GameFile(kXWing);
    // A game file on standard input is recognised as well, and "-" takes the place of the file
    // name.
    EXPECT_EQ(Run("--rate -", &gameFile).out, "-: 3.2 mittel; versteckter Einer 55, X-Wing 1\n");
}

// The solving path of a grid with four open cells, from a file and from standard input,
// with its closing rating line; a puzzle with many solutions has no path.
TEST_F(NeloxGenerate, ExplainsTheSolvingPath)
{
    std::string grid = "652483917978162435314975628825736149791824563436519872269348751547291386183657294";
    // Index 40 is 4 * 9 + 4, so row 5, column 5 when counted from 1; 79 and 80 are row 9, columns
    // 8 and 9. The expected steps come in this index order.
    grid[0] = grid[40] = grid[79] = grid[80] = '.';
    const std::string want =
        "versteckter Einer (1.2): setzt 6 in Zeile 1, Spalte 1\n"
        "versteckter Einer (1.2): setzt 2 in Zeile 5, Spalte 5\n"
        "versteckter Einer (1.2): setzt 9 in Zeile 9, Spalte 8\n"
        "versteckter Einer (1.2): setzt 4 in Zeile 9, Spalte 9\n"
        "Bewertung: 1.2 leicht\n";
    const ProgramRun file = Run("--explain '" + Put("fast.txt", GameFile(grid)) + "'");
    EXPECT_EQ(file.out, want);
    EXPECT_EQ(file.status, 0) << file.err;
    const std::string line = grid + "\n";
    // The line form must give the same text as the game file, so the explanation does not name its
    // source.
    EXPECT_EQ(Run("--explain -", &line).out, want);

    const std::string xWing = std::string(kXWing) + "\n";
    const ProgramRun steps = Run("--explain -", &xWing);
    // The newline in front of the name requires at least one step before the X-Wing.
    EXPECT_NE(steps.out.find("\nX-Wing (3.2) mit Zeile "), std::string::npos) << steps.out;
    EXPECT_NE(steps.out.find("\nBewertung: 3.2 mittel\n"), std::string::npos) << steps.out;

    const std::string many = std::string(81, '.') + "\n";
    const ProgramRun none = Run("--explain -", &many);
    // Unlike with --rate, neither a file name nor the puzzle stands before the message.
    EXPECT_EQ(none.out, "keine eindeutige L\xC3\xB6sung\n");
    EXPECT_EQ(none.status, 1);
    const ProgramRun junk = Run("--explain -", &grid);  // no line end is fine, junk is not
    EXPECT_EQ(junk.status, 0);
    const std::string text = "kein R\xC3\xA4tsel\n";
    EXPECT_EQ(Run("--explain -", &text).status, 2);
}

// The check the collection's tests rely on must be able to say no: a spare given (one
// pair of them, under point symmetry) or a second solution makes a puzzle not minimal.
TEST(Generator, MinimalityCheckRefusesSpareGivensAndSeveralSolutions)
{
    PuzzleRequest request;
    request.grade = Grade::kMittel;
    request.symmetry = Symmetry::kPoint;
    GeneratedPuzzle puzzle;
    ASSERT_TRUE(GeneratePuzzle(request, 3, 1, puzzle));
    ASSERT_TRUE(IsMinimalPuzzle(puzzle.givens, Symmetry::kPoint));
    int spare[81];
    std::copy(puzzle.givens, puzzle.givens + 81, spare);
    // Finds the first open cell whose partner under point symmetry, 80 minus its index, is open
    // too.
    int open = 0;
    while (spare[open] || spare[80 - open]) ++open;
    // Digits taken from the solution cannot add a second one, so the puzzle stays unique and
    // symmetric, and the spare pair is the only reason left to refuse it.
    spare[open] = puzzle.solution[open];
    spare[80 - open] = puzzle.solution[80 - open];
    EXPECT_FALSE(IsMinimalPuzzle(spare, Symmetry::kPoint));
    spare[open] = 0;  // one extra given breaks the symmetry, but not the uniqueness
    EXPECT_FALSE(IsMinimalPuzzle(spare, Symmetry::kNone));

    int several[81];
    std::copy(puzzle.givens, puzzle.givens + 81, several);
    // Taking away one symmetric pair of givens from a minimal puzzle must allow a second solution;
    // the assertion below confirms it before the check is tried.
    int given = 0;
    while (!several[given]) ++given;
    several[given] = several[80 - given] = 0;
    ASSERT_GE(CountSolutions(several, 2), 2);
    EXPECT_FALSE(IsMinimalPuzzle(several, Symmetry::kPoint));
}

TEST_F(NeloxGenerate, UnreadableFilesAreReportedAndTheRestRated)
{
    const std::string good = Put("gut.txt", GameFile(kXWing));
    const std::string missing = PathOf("fehlt.txt");
    // A path that does not exist and a directory come first, so a rating for the last file proves
    // that the run went on past both.
    const ProgramRun run = Run("--rate '" + missing + "' '" + dir + "' '" + good + "'");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot read " + missing), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("cannot read " + dir), std::string::npos) << run.err;
    // Standard output holds the ratings only, not the game's own failure line.
    EXPECT_EQ(run.out.find("Fehler beim Er\xC3\xB6"
                           "ffnen von "),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(good + ": 3.2 mittel"), std::string::npos) << run.out;
}

TEST_F(NeloxGenerate, BadOptionsAreRefused)
{
    // A regular file, so no directory can be made beneath it; the last case uses this to make
    // --out fail.
    const std::string file = Put("datei", "x");
    struct Case {
        std::string arguments;
        const char* message;
    };
    // Each message is only a part of the expected error text. 99999999999 does not fit in 32 bits,
    // and 18446744073709551616 is 2 to the power 64, one more than the largest unsigned 64-bit
    // value. Grade names are case-sensitive, so "Leicht" is refused.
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
        {"--explain", "--explain needs a value"},
        {"--explain - --grade mittel", "--explain takes only its puzzle"},
        {"--explain - --rate", "--explain takes only its puzzle"},
        {"--grade mittel --out '" + file + "/sub'", "cannot make the directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.status, 2);
        // Standard output must stay empty, so a script reading it never takes an error for a
        // puzzle.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_EQ(EntryCount(), 1);  // only the file: nothing was written
    // Asking for help is no error: the usage text goes to standard output and the status is 0.
    const ProgramRun help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: nelox-generate"), std::string::npos);
}

}  // namespace
