// Boards on which the landed searches never finished: each must be answered at once, here
// and under the sanitizers (the test's time limit is what checks that). On true the cells
// hold a completion (givens kept, every digit fits its peers); on false they are untouched.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "sudoku/solver.h"
#include "tests/core/solver_fixture.h"

namespace {

// True when solved holds givens with every other cell filled by a digit that fits.
bool IsCompletion(CSolver& solver, const int givens[81])
{
    for (int i = 0; i < 81; ++i) {
        if (givens[i] != 0) {
            if (solver.cells[i] != givens[i]) return false;
            continue;
        }
        const int digit = solver.cells[i];
        solver.cells[i] = 0;
        const bool fits = digit >= 1 && digit <= 9 && solver.IsCandidate(i, digit);
        solver.cells[i] = digit;
        if (!fits) return false;
    }
    return true;
}

std::vector<std::string> Boards(const std::string& set)
{
    std::ifstream in(std::string(NELOX_SOURCE_DIR) + "/bench/data/" + set + ".txt");
    std::vector<std::string> boards;
    std::string line;
    while (std::getline(in, line))
        if (line.size() >= 81 && line[0] != '#') boards.push_back(line.substr(0, 81));
    return boards;
}

// Three 8s in an L (two in the eighth row, two in the fourth column, two in the bottom
// middle box) balance every count, so only filling the empty rows on top shows what fits.
// The expected board was checked with the landed search: each smaller digit that fits at
// any cell, after the cells before it, leaves no completion.
TEST(SolverBounds, TheRepeatedGivensBoardThatHungTheSolver)
{
    CSolver solver;
    InitSolver(solver);
    int givens[81];
    LoadCells(givens, ".........................................................8.....89.8...67...51....");
    std::copy(givens, givens + 81, solver.cells);
    ASSERT_TRUE(solver.Solve(0));
    EXPECT_EQ(CellsText(solver.cells),
              "123456789456798123789123456214375698365981274978642315532867941891834567647519832");
    EXPECT_TRUE(IsCompletion(solver, givens));
}

TEST(SolverBounds, SparseAndRepeatedGivensSets)
{
    CSolver solver;
    InitSolver(solver);
    for (const char* set : {"repeated", "sparse"}) {
        const std::vector<std::string> boards = Boards(set);
        ASSERT_GE(boards.size(), 40u) << set << ": benchmark set missing";
        int solved = 0;
        for (const std::string& board : boards) {
            int givens[81];
            LoadCells(givens, board);
            std::copy(givens, givens + 81, solver.cells);
            if (solver.Solve(0)) {
                ++solved;
                EXPECT_TRUE(IsCompletion(solver, givens)) << set << ": " << board;
            } else {
                EXPECT_EQ(CellsText(solver.cells), CellsText(givens)) << set << ": " << board;
            }
        }
        EXPECT_GT(solved, 0) << set;
        EXPECT_LT(solved, static_cast<int>(boards.size())) << set;
    }
}

}  // namespace
