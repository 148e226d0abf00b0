// nelox-generate --pdf: the pages a printer gets, read back with poppler's tools: how many,
// and the digits on them, puzzle by puzzle, against the puzzles and solutions printed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/core/scratch_dir.h"
#include "tests/core/solver_fixture.h"
#include "tests/support/process.h"

namespace {

// Runs the generator to make a PDF in a scratch directory, then turns each page back into captions
// and digit strings with external tools. The expected digits come from a second source: the same
// puzzles requested as plain lines, or givens written into the test, with solutions worked out by
// the solver linked into the test. Only the order of the digits is compared, not their position in
// the grid. The page count is asserted before pages are read, and the number of grids before one
// is indexed.
struct PrintedGrid {
    std::string caption;  // "3 · leicht 1.2": what follows the word Rätsel
    std::string digits;   // every digit in the grid, in reading order
};

// Checks the same fixed paths that Pages and Grids run, so a copy found elsewhere through PATH
// does not count.
bool HavePoppler()
{
    return access("/usr/bin/pdftotext", X_OK) == 0 && access("/usr/bin/pdfinfo", X_OK) == 0;
}

class NeloxGeneratePdf : public ScratchDirTest {
protected:
    void SetUp() override
    {
        ScratchDirTest::SetUp();
        // A skip raised in SetUp keeps the test body from running, while TearDown still runs.
        if (!HavePoppler()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    }

    ProgramRun Run(const std::string& arguments, const std::string& input = "")
    {
        // With exec the tool replaces the shell, so the status is the tool's own. The arguments
        // are pasted in as shell text, so callers must quote paths themselves.
        const std::string command = std::string("exec '") + NELOX_GENERATE_PATH + "' " + arguments;
        return RunProgram("/bin/sh", {"-c", command}, {}, 60, input.empty() ? "" : Put("stdin.txt", input));
    }

    int Pages(const std::string& pdf)
    {
        const ProgramRun info = RunProgram("/usr/bin/pdfinfo", {pdf}, {}, 30, "");
        const size_t at = info.out.find("Pages:");
        // Skips the six characters of "Pages:"; stoi then passes over the padding and stops after
        // the number. Without that label the result is -1, which fails the caller's comparison
        // instead of throwing.
        return at == std::string::npos ? -1 : std::stoi(info.out.substr(at + 6));
    }

    // The grids of one page: each caption starts a grid, the digits after it are its cells.
    std::vector<PrintedGrid> Grids(const std::string& pdf, int page)
    {
        const std::string number = std::to_string(page);
        // Equal -f and -l limit the text to one page, and "-" sends it to standard output.
        const ProgramRun text =
            RunProgram("/usr/bin/pdftotext", {"-raw", "-f", number, "-l", number, pdf, "-"}, {}, 30, "");
        std::vector<PrintedGrid> grids;
        std::istringstream words(text.out);
        for (std::string word; words >> word;) {
            if (word == "R\xC3\xA4tsel") {
                grids.push_back({});
                std::string part;
                // Takes four words, such as "3", "·", "leicht", "1.2", off the stream. Left there,
                // the puzzle number "3" would be counted as a cell.
                for (int i = 0; i < 4 && words >> part; ++i) grids.back().caption += (i ? " " : "") + part;
            } else if (!grids.empty() && word.size() == 1 && word[0] >= '1' && word[0] <= '9') {
                grids.back().digits += word;
            }
        }
        return grids;
    }
};

// Drops open cells whether they are written as '0' or '.', so "530070000" gives "537", the form
// Grids returns.
std::string GivenDigits(const std::string& line)
{
    std::string digits;
    for (char ch : line)
        if (ch >= '1' && ch <= '9') digits += ch;
    return digits;
}

std::string SolutionOf(const std::string& line)
{
    CSolver solver;
    InitSolver(solver);
    LoadCells(solver.cells, line);
    // An empty string cannot match a printed solution, so an unsolvable line shows up as a failed
    // comparison.
    if (!solver.Solve(0)) return "";
    std::string digits;
    for (int c = 0; c < 81; ++c) digits += static_cast<char>('0' + solver.cells[c]);
    return digits;
}

TEST_F(NeloxGeneratePdf, GeneratedPuzzlesAndTheirSolutionsAreOnTheirPages)
{
    const std::string pdf = PathOf("schwer.pdf");
    const ProgramRun printed = Run("--grade schwer --count 7 --seed 11 --solutions --pdf '" + pdf + "'");
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(printed.out, pdf + "\n");
    // Same grade, count and seed as the PDF run, so these lines are the reference for what was
    // printed.
    const ProgramRun lines = Run("--grade schwer --count 7 --seed 11 --line");
    ASSERT_EQ(lines.status, 0) << lines.err;
    std::vector<std::string> puzzles;
    std::istringstream in(lines.out);
    for (std::string line; std::getline(in, line);) puzzles.push_back(line);
    ASSERT_EQ(puzzles.size(), 7u);

    // Six a page: two pages of puzzles, then two of solutions in the same order.
    ASSERT_EQ(Pages(pdf), 4);
    for (int solutions = 0; solutions < 2; ++solutions) {
        // Puzzles are on pages 1 and 2, solutions on pages 3 and 4; seven puzzles split into six
        // and one.
        std::vector<PrintedGrid> grids = Grids(pdf, 1 + 2 * solutions);
        const std::vector<PrintedGrid> second = Grids(pdf, 2 + 2 * solutions);
        EXPECT_EQ(grids.size(), 6u);
        EXPECT_EQ(second.size(), 1u);
        grids.insert(grids.end(), second.begin(), second.end());
        ASSERT_EQ(grids.size(), puzzles.size());
        for (size_t n = 0; n < puzzles.size(); ++n) {
            SCOPED_TRACE("puzzle " + std::to_string(n + 1) + (solutions ? ", solution" : ""));
            // rfind with position 0 tests for a prefix; the rating after the grade is left open.
            // Numbering starts at 1 again on the solution pages.
            EXPECT_EQ(grids[n].caption.rfind(std::to_string(n + 1) + " \xC2\xB7 schwer ", 0), 0u)
                << grids[n].caption;
            EXPECT_EQ(grids[n].digits, solutions ? SolutionOf(puzzles[n]) : GivenDigits(puzzles[n]));
        }
    }
}

TEST_F(NeloxGeneratePdf, GivenPuzzlesArePrintedAndOnesWithoutAUniqueSolutionNamed)
{
    const std::string unique =
        "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
    const std::string open(81, '.');
    const std::string file = Put("spiel.txt",
                                 "|*5|*3|0|0|*7|0|0|0|0\n|*6|0|0|*1|*9|*5|0|0|0\n|0|*9|*8|0|0|0|0|*6|0\n"
                                 "|*8|0|0|0|*6|0|0|0|*3\n|*4|0|0|*8|0|*3|0|0|*1\n|*7|0|0|0|*2|0|0|0|*6\n"
                                 "|0|*6|0|0|0|0|*2|*8|0\n|0|0|0|*4|*1|*9|0|0|*5\n|0|0|0|0|*8|0|0|*7|*9\n");
    const std::string pdf = PathOf("gegeben.pdf");
    // Three puzzles go in: one from the file, then two from standard input. The open grid is
    // dropped, which leaves two.
    const ProgramRun printed = Run("--pdf '" + pdf + "' '" + file + "' -", unique + "\n" + open + "\n");
    EXPECT_EQ(printed.status, 1) << "a puzzle was left out";
    EXPECT_NE(printed.err.find(open + ": keine eindeutige L\xC3\xB6sung"), std::string::npos) << printed.err;
    ASSERT_EQ(Pages(pdf), 1) << "no solution pages without --solutions";
    const std::vector<PrintedGrid> grids = Grids(pdf, 1);
    ASSERT_EQ(grids.size(), 2u);
    EXPECT_EQ(grids[0].digits, GivenDigits(unique)) << "the file's givens";
    EXPECT_EQ(grids[1].digits, GivenDigits(unique)) << "the line's givens";
    // The number runs on from the file to standard input.
    EXPECT_EQ(grids[1].caption.rfind("2 \xC2\xB7 ", 0), 0u) << grids[1].caption;
}

TEST_F(NeloxGeneratePdf, WhatCannotTakeAPdfIsLeftAsItWas)
{
    // Nobody reads this fifo, so a plain blocking open for writing would hang instead of failing.
    const std::string fifo = PathOf("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = PathOf("folder");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    for (const std::string& target : {fifo, folder}) {
        SCOPED_TRACE(target);
        const ProgramRun run = Run("--grade leicht --seed 1 --pdf '" + target + "'");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("cannot write " + target), std::string::npos) << run.err;
        struct stat st;
        ASSERT_EQ(lstat(target.c_str(), &st), 0);
        EXPECT_TRUE(target == fifo ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
    }
    // A regular file is replaced whole, and nothing of the writer's is left beside it.
    const std::string old = Put("alt.pdf", "not a pdf");
    ASSERT_EQ(Run("--grade leicht --seed 1 --pdf '" + old + "'").status, 0);
    EXPECT_EQ(Pages(old), 1);
    // A leftover temporary file would make this 4. Run adds no stdin.txt here because no input is
    // passed.
    EXPECT_EQ(EntryCount(), 3) << "alt.pdf, fifo and folder only";
}

}  // namespace
