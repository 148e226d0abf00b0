// CountSolutions: completions under the proper rules, up to a limit; conflicting givens
// and values that are no digit count nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "sudoku/solver.h"
#include "tests/core/plain_backtracker.h"
#include "tests/core/solver_fixture.h"

namespace {

// tdoku_test_puzzles.txt lines are puzzle:count:solution, counts capped where they are large.
TEST(CountSolutions, TdokuPuzzlesUpToTwo)
{
    std::ifstream in(NELOX_TESTDATA_DIR "/tdoku_test_puzzles.txt");
    ASSERT_TRUE(in) << "test data missing in " NELOX_TESTDATA_DIR;
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        int cells[81];
        LoadCells(cells, line);
        const int count = std::stoi(line.substr(82));
        EXPECT_EQ(CountSolutions(cells, 2), std::min(count, 2)) << line;
    }
    EXPECT_EQ(lines, 43);
}

TEST(CountSolutions, Boards)
{
    const std::string solved =
        "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
    // Four cells in two rows, two columns and two boxes that hold a b / b a can swap:
    // with them open the grid has exactly two completions.
    int grid[81];
    LoadCells(grid, solved);
    int rect[4] = {-1, -1, -1, -1};
    for (int r1 = 0; r1 < 9 && rect[0] < 0; ++r1)
        for (int r2 = r1 + 1; r2 < 9 && r2 / 3 == r1 / 3 && rect[0] < 0; ++r2)
            for (int c1 = 0; c1 < 9 && rect[0] < 0; ++c1)
                for (int c2 = c1 + 1; c2 < 9 && rect[0] < 0; ++c2)
                    if (c1 / 3 != c2 / 3 && grid[r1 * 9 + c1] == grid[r2 * 9 + c2] &&
                        grid[r1 * 9 + c2] == grid[r2 * 9 + c1]) {
                        rect[0] = r1 * 9 + c1, rect[1] = r1 * 9 + c2, rect[2] = r2 * 9 + c1,
                        rect[3] = r2 * 9 + c2;
                    }
    ASSERT_GE(rect[0], 0) << "the fixture grid has no swappable rectangle";
    std::string rectangle = solved;
    for (int cell : rect) rectangle[static_cast<size_t>(cell)] = '.';

    struct Case {
        const char* what;
        std::string board;
        int limit;
        int expected;
    };
    const Case cases[] = {
        {"a full valid grid", solved, 5, 1},
        {"one cell open", "." + solved.substr(1), 5, 1},
        {"a swappable rectangle open", rectangle, 5, 2},
        {"the empty board, capped", std::string(81, '.'), 5, 5},
        {"a limit of zero", std::string(81, '.'), 0, 0},
        {"two 5s in a row", "55" + std::string(79, '.'), 5, 0},
        {"two 5s in a column", "5" + std::string(8, '.') + "5" + std::string(71, '.'), 5, 0},
        {"two 5s in a box", "5" + std::string(9, '.') + "5" + std::string(70, '.'), 5, 0},
        {"a full grid with one digit swapped", "435678912" + solved.substr(9), 5, 0},
    };
    for (const Case& c : cases) {
        int cells[81];
        LoadCells(cells, c.board);
        EXPECT_EQ(CountSolutions(cells, c.limit), c.expected) << c.what;
    }
    int cells[81];
    LoadCells(cells, std::string(81, '.'));
    cells[40] = 10;
    EXPECT_EQ(CountSolutions(cells, 5), 0) << "a value that is no digit";
    cells[40] = -1;
    EXPECT_EQ(CountSolutions(cells, 5), 0) << "a negative value";
}

// Grids with many cells taken away have many completions; the count up to a limit must be
// what plain counting finds, also with a given added that may leave none.
TEST(CountSolutions, RandomBoardsMatchPlainCounting)
{
    const char* fixed = std::getenv("NELOX_TEST_SEED");
    const unsigned seed =
        fixed != nullptr ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
    std::cout << "seed " << seed << " (set NELOX_TEST_SEED to repeat)\n";
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int compared = 0;
    for (int round = 0; round < 300; ++round) {
        int cells[81];
        RandomFullGrid(cells, rng);
        const int removed = std::uniform_int_distribution<int>(40, 75)(rng);
        for (int i = 0; i < removed; ++i) cells[std::uniform_int_distribution<int>(0, 80)(rng)] = 0;
        if (round % 3 == 1)
            cells[std::uniform_int_distribution<int>(0, 80)(rng)] = 1 + static_cast<int>(rng() % 9);
        const int limit = round % 2 == 0 ? 2 : 40;
        const int expected = PlainBacktracker(300000).Count(cells, limit);
        if (expected < 0) continue;
        ++compared;
        ASSERT_EQ(CountSolutions(cells, limit), expected) << CellsText(cells) << " limit " << limit;
    }
    EXPECT_GT(compared, 150) << "the oracle gave up too often to be a check";
}

}  // namespace
