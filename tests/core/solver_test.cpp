// CSolver: the peer tables as the game defines them, the candidate test, and Solve against
// the plain reading-order backtracker on boards where that finishes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <vector>

#include "sudoku/solver.h"
#include "tests/core/plain_backtracker.h"
#include "tests/core/solver_fixture.h"

namespace {

// Tests a CSolver from the bottom up: first its peer lists, then the single-digit test built on
// them, then whole searches. Where a plain backtracker can finish, MatchesPlain runs both searches
// on copies of one board and compares outcome and cells; boards beyond its reach are checked cell
// by cell or against stored answers. One solver serves all the boards of a test, so each board has
// to be loaded into its cells before Solve, which works in place. Building the peer tables clears
// the cells, so it has to come before loading.
class SolverTest : public ::testing::Test {
protected:
    void SetUp() override { InitSolver(solver); }

    // Solve(start) on cells must leave exactly what the plain search leaves. False when the
    // plain search ran out of budget and nothing was compared.
    bool MatchesPlain(const int cells[81], int start, long budget = 200000)
    {
        int expected[81];
        std::copy(cells, cells + 81, expected);
        const PlainOutcome outcome = PlainBacktracker(budget).Solve(expected, start);
        // Leaves before the solver is touched, so its cells still hold the previous board and
        // Solve is not checked on this one. Callers must count or reject a false result, or a test
        // could pass without comparing anything.
        if (outcome == PlainOutcome::GaveUp) return false;
        std::copy(cells, cells + 81, solver.cells);
        const bool solved = solver.Solve(start);
        // A mismatch is recorded but the function still returns true, because true means compared,
        // not equal. The random tests look at HasFailure to stop.
        EXPECT_EQ(solved, outcome == PlainOutcome::Solved) << CellsText(cells) << " from " << start;
        EXPECT_EQ(CellsText(solver.cells), CellsText(expected)) << CellsText(cells) << " from " << start;
        return true;
    }

    CSolver solver;
};

TEST_F(SolverTest, PeerTablesOfTheExampleCellsAndClearedCells)
{
    // SetUp has already built the tables once, so the cells are filled with 7 to show that the
    // zeros come from this second call.
    for (int& c : solver.cells) c = 7;
    solver.BuildPeerTables();
    for (int c : solver.cells) ASSERT_EQ(c, 0);
    struct Example {
        int cell;
        int row[8], col[8], box[8];
    };
    // Two opposite corners and the centre. Cell 40 is row 4, column 4, so its row list runs from
    // 36 to 44 without 40 and its box starts at 30. Cells 39 and 41 stand in both its row and box
    // lists.
    const Example examples[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8}, {9, 18, 27, 36, 45, 54, 63, 72}, {1, 2, 9, 10, 11, 18, 19, 20}},
        {40,
         {36, 37, 38, 39, 41, 42, 43, 44},
         {4, 13, 22, 31, 49, 58, 67, 76},
         {30, 31, 32, 39, 41, 48, 49, 50}},
        {80,
         {72, 73, 74, 75, 76, 77, 78, 79},
         {8, 17, 26, 35, 44, 53, 62, 71},
         {60, 61, 62, 69, 70, 71, 78, 79}},
    };
    // Compared slot by slot, so the order within each list is fixed too, not just its members.
    for (const Example& e : examples) {
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(solver.rowPeers[e.cell][i], e.row[i]) << "cell " << e.cell << " slot " << i;
            EXPECT_EQ(solver.colPeers[e.cell][i], e.col[i]) << "cell " << e.cell << " slot " << i;
            EXPECT_EQ(solver.boxPeers[e.cell][i], e.box[i]) << "cell " << e.cell << " slot " << i;
        }
    }
}

TEST_F(SolverTest, EveryCellsListsNameItsTwentyPeers)
{
    for (int cell = 0; cell < 81; ++cell) {
        std::set<int> named;
        for (int i = 0; i < 8; ++i) {
            const int r = solver.rowPeers[cell][i], c = solver.colPeers[cell][i],
                      b = solver.boxPeers[cell][i];
            EXPECT_EQ(r / 9, cell / 9);
            EXPECT_EQ(c % 9, cell % 9);
            // A box is a band of three rows (index / 27) and a group of three columns (index % 9 /
            // 3). Cell 40 gives 1 and 1, and so does its peer 30.
            EXPECT_TRUE(b / 27 == cell / 27 && b % 9 / 3 == cell % 9 / 3);
            // Strictly rising row and column lists cannot hold a duplicate. The order of the box
            // list is checked only by the example cells.
            if (i > 0) {
                EXPECT_LT(solver.rowPeers[cell][i - 1], r);
                EXPECT_LT(solver.colPeers[cell][i - 1], c);
            }
            named.insert({r, c, b});
        }
        // The 24 slots name 20 different cells: two box peers also lie in the row and two in the
        // column, and the set merges those four.
        EXPECT_EQ(named.size(), 20u) << "cell " << cell;
        EXPECT_EQ(named.count(cell), 0u) << "cell " << cell;
    }
}

TEST_F(SolverTest, IsCandidateLooksAtThePeersOnly)
{
    struct Case {
        const char* what;
        int holder;
        int value;
        int cell;
        int digit;
        bool expected;
    };
    // Cell 20 (row 2, column 2) shares only the box with cell 0, so each kind of list is tried
    // alone. The value 50 must not be taken for a 5: cell values have to match whole.
    const Case cases[] = {
        {"row peer holds it", 8, 5, 0, 5, false},           {"column peer holds it", 72, 5, 0, 5, false},
        {"box peer holds it", 20, 5, 0, 5, false},          {"the cell itself holds it", 40, 5, 40, 5, true},
        {"a non-peer holds it", 80, 5, 0, 5, true},         {"a peer holds another digit", 1, 4, 0, 5, true},
        {"a peer holds the digit x 10", 1, 50, 0, 5, true},
    };
    for (const Case& c : cases) {
        // Clears the holder left by the previous case, so that one value alone decides the answer.
        solver.BuildPeerTables();
        solver.cells[c.holder] = c.value;
        EXPECT_EQ(solver.IsCandidate(c.cell, c.digit), c.expected) << c.what;
    }
}

TEST_F(SolverTest, EdgeBoardsGiveThePlainResult)
{
    const std::string solved =
        "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
    struct Case {
        const char* what;
        std::string board;
        int start;
    };
    // Repeated givens do not by themselves rule out a completion, as only the filled cells have to
    // fit. In the board with two 5s, cell 9 changes from 6 to 5, and the last three rows of the
    // solved grid still fit below it.
    const Case cases[] = {
        {"full board", solved, 0},
        {"empty board: smallest of all grids", std::string(81, '.'), 0},
        {"one gap", "." + solved.substr(1), 0},
        {"givens without a solution", "12.......34...." + std::string(66, '.'), 0},
        {"a column and a box with two 5s are filled around",
         solved.substr(0, 9) + "5" + solved.substr(10, 44) + std::string(27, '.'), 0},
        {"two 1s in the last row leave no completion",
         solved.substr(0, 45) + std::string(27, '.') + "1.......1", 0},
        {"empty cells before start stay empty", std::string(81, '.'), 40},
        {"a given before start still constrains", "9" + std::string(80, '.'), 5},
        {"start on the last cell", std::string(81, '.'), 80},
    };
    for (const Case& c : cases) {
        int cells[81];
        LoadCells(cells, c.board);
        // These boards must stay within the default budget: here a search that gives up is a
        // failure, not a skipped comparison.
        EXPECT_TRUE(MatchesPlain(cells, c.start)) << c.what << ": the oracle gave up";
    }
}

TEST_F(SolverTest, StartOutsideTheBoard)
{
    LoadCells(solver.cells, std::string(81, '.'));
    // Start 81 lies past the last cell, so nothing is left to fill: the answer is true and the
    // empty board stays empty.
    EXPECT_TRUE(solver.Solve(81));
    EXPECT_EQ(CellsText(solver.cells), std::string(81, '0'));
    int fromZero[81];
    LoadCells(fromZero, "9" + std::string(80, '.'));
    std::copy(fromZero, fromZero + 81, solver.cells);
    ASSERT_TRUE(solver.Solve(0));
    // fromZero now changes from the input board to the result of Solve(0), the reference for the
    // negative start, which must act like 0.
    std::copy(solver.cells, solver.cells + 81, fromZero);
    LoadCells(solver.cells, "9" + std::string(80, '.'));
    ASSERT_TRUE(solver.Solve(-5));
    EXPECT_EQ(CellsText(solver.cells), CellsText(fromZero));
}

// Boards on which the plain search runs for ages: the contradiction sits in the last
// cells, or the first rows are empty. Solve must answer at once; on false cells are
// exactly as they were, on true they hold a completion of the givens.
TEST_F(SolverTest, BoardsThatHangThePlainSearch)
{
    auto board = [](std::initializer_list<std::pair<int, int>> givens) {
        std::string text(81, '.');
        for (auto [cell, digit] : givens) text[static_cast<size_t>(cell)] = static_cast<char>('0' + digit);
        return text;
    };
    const std::string hard =
        "........8..3...4...9..2..6.....79.......612...6.5.2.7...8...5...1.....2.4.5.....3";
    struct Case {
        const char* what;
        std::string board;
        bool solvable;
    };
    // In the first two boards cell 80 sees all nine digits. In the third, the 1s in cells 54, 64
    // and 75 take rows 6, 7 and 8, leaving the last box no place for a 1. In the fourth, dropping
    // a given can only add completions, so the board stays solvable.
    const Case cases[] = {
        {"1-8 in cells 72-79 and a 9 above cell 80",
         board({{71, 9}, {72, 1}, {73, 2}, {74, 3}, {75, 4}, {76, 5}, {77, 6}, {78, 7}, {79, 8}}), false},
        {"1-8 in the last box and a 9 in the last row",
         board({{60, 1}, {61, 2}, {62, 3}, {69, 4}, {70, 5}, {71, 6}, {78, 7}, {79, 8}, {72, 9}}), false},
        {"every row of the last box sees a 1 (two of them repeat in a box)",
         board({{54, 1}, {64, 1}, {75, 1}}), false},
        {"a hard puzzle without its only given in the first row", std::string(9, '.') + hard.substr(9), true},
    };
    for (const Case& c : cases) {
        int cells[81];
        LoadCells(cells, c.board);
        std::copy(cells, cells + 81, solver.cells);
        ASSERT_EQ(solver.Solve(0), c.solvable) << c.what;
        if (!c.solvable) {
            EXPECT_EQ(CellsText(solver.cells), CellsText(cells)) << c.what;
            continue;
        }
        for (int i = 0; i < 81; ++i) {
            if (cells[i] != 0) {
                EXPECT_EQ(solver.cells[i], cells[i]) << c.what << ": given " << i;
            }
            // Any valid completion passes, so no stored answer is needed. Givens go through this
            // check as well, so a solvable board added to the table must not have two equal givens
            // that are peers.
            const int digit = solver.cells[i];
            solver.cells[i] = 0;
            EXPECT_TRUE(digit >= 1 && digit <= 9 && solver.IsCandidate(i, digit)) << c.what << ": cell " << i;
            solver.cells[i] = digit;
        }
    }
}

TEST_F(SolverTest, TdokuPuzzlesGiveTheSmallestCompletion)
{
    std::ifstream puzzles(NELOX_TESTDATA_DIR "/tdoku_test.txt");
    std::ifstream expected(NELOX_TESTDATA_DIR "/tdoku_test.expected");
    ASSERT_TRUE(puzzles && expected) << "test data missing in " NELOX_TESTDATA_DIR;
    std::string puzzle, want;
    int lines = 0;
    // The files are read in step, line for line, and the loop ends with the shorter one. Each
    // puzzle line needs at least 81 characters, because LoadCells reads that many without checking
    // the length.
    while (std::getline(puzzles, puzzle) && std::getline(expected, want)) {
        ++lines;
        int givens[81];
        LoadCells(givens, puzzle);
        std::copy(givens, givens + 81, solver.cells);
        const bool solved = solver.Solve(0);
        EXPECT_EQ(solved ? CellsText(solver.cells) : "none", want) << "line " << lines << ": " << puzzle;
        if (!solved) {
            EXPECT_EQ(CellsText(solver.cells), CellsText(givens)) << "line " << lines;
        }
    }
    // Catches a shortened data file, which would otherwise pass with fewer puzzles or none.
    EXPECT_EQ(lines, 43);
}

// Random boards: grids with cells taken away (one or several solutions), then spoilt in
// the ways loaded files can be: a repeated given, a given that leaves no solution, a value
// that is no digit, a start inside the board.
TEST_F(SolverTest, RandomBoardsMatchThePlainSearch)
{
    const char* fixed = std::getenv("NELOX_TEST_SEED");
    const unsigned seed =
        fixed != nullptr ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
    std::cout << "seed " << seed << " (set NELOX_TEST_SEED to repeat)\n";
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int compared = 0, total = 0;
    for (int round = 0; round < 1000; ++round) {
        int cells[81];
        RandomFullGrid(cells, rng);
        const int removed = std::uniform_int_distribution<int>(20, 70)(rng);
        // Draws can hit the same cell again, so fewer cells may end up empty than were drawn: 70
        // draws empty about 47 on average.
        for (int i = 0; i < removed; ++i) cells[std::uniform_int_distribution<int>(0, 80)(rng)] = 0;
        auto anyCell = [&] { return std::uniform_int_distribution<int>(0, 80)(rng); };
        int start = 0;
        // Remainders 0 and 5 take the default branch and keep the board as a valid grid with gaps,
        // searched from cell 0.
        switch (round % 6) {
            case 1: {  // a given repeated in its row
                // The column moves on by 1 to 8 and wraps within the row, so the two cells always
                // differ. From cell 17 with a shift of 1, (17 + 1) % 9 is 0 and the target is cell
                // 9.
                const int from = anyCell(), to = from / 9 * 9 + (from + 1 + anyCell() % 8) % 9;
                cells[to] = cells[from] != 0 ? cells[from] : 5;
                // Matters when the source cell had been emptied: both cells then get the 5, so the
                // pair is repeated in every case.
                cells[from] = cells[to];
                break;
            }
            case 2:  // a stray given, which often leaves no solution
                cells[anyCell()] = std::uniform_int_distribution<int>(1, 9)(rng);
                break;
            case 3:  // values that are no digit: skipped, never matched
                cells[anyCell()] = 12;
                cells[anyCell()] = -3;
                break;
            case 4:
                start = anyCell();
                break;
            default:
                break;
        }
        ++total;
        if (MatchesPlain(cells, start)) ++compared;
        // Stops at the first bad board, so the output is not flooded by later rounds.
        if (HasFailure()) break;
    }
    EXPECT_GT(compared, total * 3 / 4) << "the oracle gave up too often to be a check";
}

// Few givens of a full grid: many completions, which a short search in reading order
// mostly settles; about one board in ten has its smallest completion deep enough to need
// the searches behind it (the one that keeps to smaller completions, then cell by cell).
TEST_F(SolverTest, FewGivensOfAGridMatchThePlainSearch)
{
    const char* fixed = std::getenv("NELOX_TEST_SEED");
    const unsigned seed =
        fixed != nullptr ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
    std::cout << "seed " << seed << " (set NELOX_TEST_SEED to repeat)\n";
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int compared = 0, total = 0;
    for (int round = 0; round < 400; ++round) {
        int cells[81], order[81];
        RandomFullGrid(cells, rng);
        for (int i = 0; i < 81; ++i) order[i] = i;
        std::shuffle(order, order + 81, rng);
        for (int i = std::uniform_int_distribution<int>(8, 16)(rng); i < 81; ++i) cells[order[i]] = 0;
        ++total;
        if (MatchesPlain(cells, 0)) ++compared;
        if (HasFailure()) break;
    }
    EXPECT_GT(compared, total * 3 / 4) << "the oracle gave up too often to be a check";
}

// Few givens, as loaded files can have them: the proper rules broken by a digit repeated in
// a unit (where counting decides what must go where), or cells that stay empty before the
// start. Most have many completions or none; the smallest must be the plain search's.
TEST_F(SolverTest, SparseBoardsWithRepeatedGivensMatchThePlainSearch)
{
    const char* fixed = std::getenv("NELOX_TEST_SEED");
    const unsigned seed =
        fixed != nullptr ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
    std::cout << "seed " << seed << " (set NELOX_TEST_SEED to repeat)\n";
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
    int compared = 0, total = 0, solvable = 0;
    for (int round = 0; round < 300; ++round) {
        int cells[81] = {};
        int start = 0;
        // Every third round keeps the givens to rows 6 to 8, leaving the first six rows empty. As
        // 3 and 4 share no factor, each board kind below meets this layout within 12 rounds.
        const int firstRow = round % 3 == 0 ? 6 : 0;
        switch (round % 4) {
            case 0:
            case 1: {  // an L of one digit: a repeat in a row, a column and a box at once
                const int d = pick(1, 9), band = pick(firstRow / 3, 2), col = pick(0, 8);
                // The second row is a different one of the same band: with r1 = 7 and a draw of 2,
                // (1 + 2) % 3 is 0, so r2 is 6.
                const int r1 = band * 3 + pick(0, 2), r2 = band * 3 + (r1 % 3 + pick(1, 2)) % 3;
                // Always a column of another box: for col 4 and a draw of 1 it falls in 6 to 8.
                // The third cell therefore repeats the digit in the row but not in the box.
                const int other = (col / 3 + pick(1, 2)) % 3 * 3 + pick(0, 2);
                cells[r1 * 9 + col] = cells[r2 * 9 + col] = cells[r2 * 9 + other] = d;
                break;
            }
            case 2: {  // a given copied into a peer
                const int a = pick(firstRow * 9, 80);
                cells[a] = cells[a / 9 * 9 + (a % 9 + pick(1, 8)) % 9] = pick(1, 9);
                break;
            }
            default:
                start = pick(1, 60);
                break;
        }
        for (int n = pick(3, 14); n > 0; --n) {
            const int c = pick(firstRow * 9, 80);
            // Only empty cells are filled, so the repeat placed above survives. The digits are
            // drawn freely and may clash with more givens.
            if (cells[c] == 0) cells[c] = pick(1, 9);
        }
        ++total;
        if (MatchesPlain(cells, start, 100000)) {
            ++compared;
            // MatchesPlain has left its result in the solver, so the board is loaded again before
            // asking whether it has a completion.
            std::copy(cells, cells + 81, solver.cells);
            solvable += solver.Solve(start);
        }
        if (HasFailure()) break;
    }
    EXPECT_GT(compared, total / 4) << "the oracle gave up too often to be a check";
    // Without this, agreement on boards with no completion alone could pass, and the filled cells
    // would hardly be tested.
    EXPECT_GT(solvable, compared / 5) << "too few boards had a completion to compare";
}

}  // namespace
