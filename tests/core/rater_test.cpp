// The rater: puzzles that each need one technique beyond singles, the shared test puzzles
// and generated ones against their known solutions, and boards it must not finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "sudoku/candidate_grid.h"
#include "sudoku/generator.h"
#include "sudoku/rater.h"
#include "sudoku/solver.h"

namespace {

void FromLine(const std::string& line, int cells[81])
{
    for (int c = 0; c < 81; ++c) {
        const char ch = line[static_cast<size_t>(c)];
        cells[c] = ch >= '1' && ch <= '9' ? ch - '0' : 0;
    }
}

std::string Line(const int cells[81])
{
    std::string text(81, '.');
    for (int c = 0; c < 81; ++c)
        if (cells[c]) text[static_cast<size_t>(c)] = static_cast<char>('0' + cells[c]);
    return text;
}

// A finished board: complete, within the rules, and holding every given.
bool SolvesPuzzle(const int solved[81], const int givens[81])
{
    for (int c = 0; c < 81; ++c)
        if (solved[c] == 0 || (givens[c] && givens[c] != solved[c])) return false;
    return CountSolutions(solved, 2) == 1;
}

// Found with the generator and the rater: each is stuck after singles, and one step of its
// technique (nothing else beyond singles, nothing more often) lets singles finish it. The
// rarest two also need one step of an easier technique.
struct Fixture {
    Technique technique;
    const char* puzzle;
    Technique also = technique;
};
const Fixture kFixtures[] = {
    {Technique::kLockedCandidates,
     "....7.4........13...24.......6....8..1..86.5.3......9......86..1......7.48..5...3"},
    {Technique::kNakedPair,
     ".....59...6.2....1.8.6.3...8.....7.6..259.8...1.......5.472...........9...3.....7"},
    {Technique::kHiddenPair,
     ".736...29.5.29.6..92.5.7.8483..5..1.......7.....8.2.3........6.3....49...81.....7"},
    {Technique::kNakedTriple,
     ".6....42..9.....67......1832..47...8.89......6..18..7.15.8.......4..........3.791"},
    {Technique::kHiddenTriple,
     "14....2............8..1....35.6..47....8..91....97..............2..5.79...7..6.45"},
    {Technique::kNakedQuad,
     ".54..7.2......2.....19....3.....82..........48...71.363.8.....26...3..8.....6...7"},
    {Technique::kXWing, "6..52.7...5.3.7.6....4.8..2....1...61..7.62.8..5......2.........36.....151.....7."},
    {Technique::kXYWing, ".1.38.4..346....9...2.....1.85.627...9.53.2.4...8..5.9.....69.5....5.......7....."},
    {Technique::kXYZWing,
     "....4.3...3....9....26......5.....9...6..2......973..53..4.....9...5..17..4...56."},
    {Technique::kSwordfish,
     "7..9.4.3.1......8......6....3......26..3......1.48.5..3.....7.54..5......8..9.4.."},
    {Technique::kHiddenQuad,
     ".......5...8.....32.....6..8..4.2..7..7..1.9..59...24....1.........4532.....3.9..",
     Technique::kNakedPair},
    {Technique::kJellyfish,
     ".5.679..17.91.5.8..2.....5..6..51.47..2..........94..2...5.6....86.47..5..7..2.36",
     Technique::kNakedPair},
    {Technique::kSimpleColouring,
     ".72..1..........5...1....72...5..4.1.29.1...6....7..2.9...8...5.674.....4...2...."},
};

// The fixture as it is and mirrored across the main diagonal, which turns rows into
// columns and so exercises each pattern in the other direction.
TEST(Rater, EachFixtureNeedsItsOneTechnique)
{
    for (const Fixture& f : kFixtures)
        for (bool transposed : {false, true}) {
            SCOPED_TRACE(std::string(TechniqueName(f.technique)) + (transposed ? ", transposed" : ""));
            int givens[81];
            FromLine(f.puzzle, givens);
            if (transposed)
                for (int r = 0; r < 9; ++r)
                    for (int c = r + 1; c < 9; ++c) std::swap(givens[r * 9 + c], givens[c * 9 + r]);
            ASSERT_EQ(CountSolutions(givens, 2), 1);
            Rating rating;
            RatePuzzle(givens, rating);
            EXPECT_TRUE(rating.finished);
            EXPECT_FALSE(rating.contradiction);
            EXPECT_TRUE(SolvesPuzzle(rating.cells, givens));
            EXPECT_EQ(rating.hardest, f.technique);
            EXPECT_EQ(rating.grade, GradeOfTechnique(f.technique));
            for (int t = static_cast<int>(Technique::kLockedCandidates); t < kTechniqueCount; ++t) {
                const Technique used = static_cast<Technique>(t);
                EXPECT_EQ(rating.uses[t], used == f.technique || used == f.also ? 1 : 0)
                    << TechniqueName(used);
            }
        }
}

// The two largest patterns on boards made for them, where no smaller one applies: digit 1
// in rows 0, 2, 4 and 6 only in columns 0, 2, 4 and 6 (a jellyfish), and digits 1-4 of row 0
// only in its first four cells (a hidden quad).
TEST(Rater, LargestPatternsMakeExactlyTheirEliminations)
{
    rating::CandidateGrid fish;
    const int jellyRows[4] = {0, 2, 4, 6};
    const unsigned jellyCols[4] = {0x005, 0x014, 0x050, 0x041};  // {0,2} {2,4} {4,6} {6,0}
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 9; ++c)
            if (!(jellyCols[i] & (1u << c))) fish.candidates[jellyRows[i] * 9 + c] &= ~1u;
    const rating::CandidateGrid before = fish;
    EXPECT_FALSE(rating::Fish(fish, 2));
    EXPECT_FALSE(rating::Fish(fish, 3));
    ASSERT_TRUE(rating::Fish(fish, 4));
    for (int cell = 0; cell < 81; ++cell) {
        const int r = cell / 9, c = cell % 9;
        const bool base = r % 2 == 0 && r < 8, cover = c % 2 == 0 && c < 8;
        const unsigned want = cover && !base ? before.candidates[cell] & ~1u : before.candidates[cell];
        EXPECT_EQ(fish.candidates[cell], want) << cell;
    }

    rating::CandidateGrid quad;
    const unsigned places[4] = {0x3, 0x6, 0xC, 0x9};  // digit 1 in cells {0,1}, 2 {1,2}, 3 {2,3}, 4 {3,0}
    for (int d = 0; d < 4; ++d)
        for (int c = 0; c < 9; ++c)
            if (!(places[d] & (1u << c))) quad.candidates[c] &= ~(1u << d);
    const rating::CandidateGrid start = quad;
    EXPECT_FALSE(rating::HiddenSubset(quad, 2));
    EXPECT_FALSE(rating::HiddenSubset(quad, 3));
    EXPECT_FALSE(rating::NakedSubset(quad, 4));
    ASSERT_TRUE(rating::HiddenSubset(quad, 4));
    for (int cell = 0; cell < 81; ++cell)
        EXPECT_EQ(quad.candidates[cell], cell < 4 ? start.candidates[cell] & 0xFu : start.candidates[cell])
            << cell;
}

// A digit confined to one line of a box, or to one box of a line, in each of the four
// directions: the cells named lose the digit 1 and no other cell changes.
TEST(Rater, LockedCandidatesInEveryDirection)
{
    struct Case {
        const char* what;
        std::vector<int> without;     // cells that lose the digit 1 beforehand
        std::vector<int> eliminated;  // cells the step must take it from
    };
    const Case cases[] = {
        {"box to row", {9, 10, 11, 18, 19, 20}, {3, 4, 5, 6, 7, 8}},
        {"box to column", {1, 2, 10, 11, 19, 20}, {27, 36, 45, 54, 63, 72}},
        {"row to box", {3, 4, 5, 6, 7, 8}, {9, 10, 11, 18, 19, 20}},
        {"column to box", {27, 36, 45, 54, 63, 72}, {1, 2, 10, 11, 19, 20}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        rating::CandidateGrid g;
        for (int c : k.without) g.candidates[c] &= ~1u;
        const rating::CandidateGrid before = g;
        ASSERT_TRUE(rating::LockedCandidates(g));
        for (int c = 0; c < 81; ++c) {
            const bool gone = std::find(k.eliminated.begin(), k.eliminated.end(), c) != k.eliminated.end();
            EXPECT_EQ(g.candidates[c], gone ? before.candidates[c] & ~1u : before.candidates[c]) << c;
        }
    }
}

// Five cells joined by five conjugate pairs of the digit 1 (row 0, column 4, row 5, column
// 2, box 0): a loop of odd length, which no solution can colour.
TEST(Rater, OddLoopOfConjugatePairsIsAContradiction)
{
    rating::CandidateGrid g;
    const int loop[5] = {0, 4, 5 * 9 + 4, 5 * 9 + 2, 1 * 9 + 2};
    for (int c = 0; c < 81; ++c)
        if (std::find(loop, loop + 5, c) == loop + 5) g.candidates[c] &= ~1u;
    EXPECT_FALSE(rating::SimpleColouring(g));
    EXPECT_TRUE(g.broken);
}

TEST(Rater, SinglesAloneMakeLeicht)
{
    // Hidden singles only; then one that also needs a cell with a single digit left.
    const char* kHiddenOnly =
        ".5..83.17...1..4..3.4..56.8....3...9.9.8245....6....7...9....5...729..861.36.72.4";
    const char* kNakedToo =
        "....5..9......9.4....6.8....92.......5.8....48.7.6....14......8.8..12....3....9.1";
    int givens[81];
    Rating rating;
    FromLine(kHiddenOnly, givens);
    RatePuzzle(givens, rating);
    EXPECT_TRUE(rating.finished);
    EXPECT_EQ(rating.grade, Grade::kLeicht);
    EXPECT_EQ(rating.hardest, Technique::kHiddenSingle);
    int open = 0;
    for (int c = 0; c < 81; ++c) open += givens[c] == 0;
    EXPECT_EQ(rating.uses[static_cast<int>(Technique::kHiddenSingle)], open);

    FromLine(kNakedToo, givens);
    RatePuzzle(givens, rating);
    EXPECT_TRUE(rating.finished);
    EXPECT_EQ(rating.grade, Grade::kLeicht);
    EXPECT_EQ(rating.hardest, Technique::kNakedSingle);
    EXPECT_EQ(rating.uses[static_cast<int>(Technique::kNakedSingle)], 1);
    EXPECT_TRUE(SolvesPuzzle(rating.cells, givens));
}

// tdoku's test puzzles: unique ones, ones without a solution, ones with many.
TEST(Rater, SharedTestPuzzlesReachTheirSolutionsOrStayUnfinished)
{
    std::ifstream in(NELOX_TESTDATA_DIR "/tdoku_test_puzzles.txt");
    ASSERT_TRUE(in) << "test data missing in " NELOX_TESTDATA_DIR;
    std::string line;
    int puzzles = 0, finished = 0;
    while (std::getline(in, line)) {
        if (line.size() < 81 || line[0] == '#') continue;
        SCOPED_TRACE(line);
        ++puzzles;
        const size_t a = line.find(':'), b = line.find(':', a + 1);
        const int solutions = std::stoi(line.substr(a + 1, b - a - 1));
        int givens[81];
        FromLine(line, givens);
        Rating rating;
        RatePuzzle(givens, rating);
        if (solutions == 1) {
            // Whatever it placed is the solution's, finished or not.
            const std::string solution = line.substr(b + 1, 81);
            for (int c = 0; c < 81; ++c)
                if (rating.cells[c]) {
                    ASSERT_EQ(rating.cells[c], solution[static_cast<size_t>(c)] - '0') << c;
                }
            EXPECT_FALSE(rating.contradiction);
        } else {
            EXPECT_FALSE(rating.finished);
        }
        if (rating.finished) {
            ++finished;
            EXPECT_NE(rating.grade, Grade::kExtrem);
        } else {
            EXPECT_EQ(rating.grade, Grade::kExtrem);
        }
    }
    EXPECT_EQ(puzzles, 43);
    EXPECT_GE(finished, 9);
}

// Every step keeps every cell's digit of the solution (placed, or still a candidate), on
// generated puzzles of the grades that need the techniques beyond singles.
struct Watched {
    const int* solution;
    int steps[kTechniqueCount];
    std::string fault;
};

void CheckStep(Technique technique, const rating::CandidateGrid& g, void* context)
{
    Watched& w = *static_cast<Watched*>(context);
    ++w.steps[static_cast<int>(technique)];
    for (int c = 0; c < 81 && w.fault.empty(); ++c) {
        const int d = w.solution[c];
        if (g.value[c] ? g.value[c] != d : !(g.candidates[c] & (1u << (d - 1))))
            w.fault = std::string(TechniqueName(technique)) + " lost the solution's digit in cell " +
                      std::to_string(c);
    }
}

TEST(Rater, EveryStepKeepsTheSolution)
{
    Watched watched{};
    for (int g = static_cast<int>(Grade::kMittel); g < kGradeCount; ++g)
        for (int n = 1; n <= 100; ++n) {
            PuzzleRequest request;
            request.grade = static_cast<Grade>(g);
            request.symmetry = static_cast<Symmetry>(n % 3);
            GeneratedPuzzle puzzle;
            ASSERT_TRUE(GeneratePuzzle(request, 77, n, puzzle));
            rating::CandidateGrid board;
            ASSERT_TRUE(rating::Givens(board, puzzle.givens));
            watched.solution = puzzle.solution;
            Rating rating;
            rating::Rate(board, rating, CheckStep, &watched);
            ASSERT_EQ(watched.fault, "") << Line(puzzle.givens);
            EXPECT_EQ(rating.grade, request.grade);
            EXPECT_FALSE(rating.contradiction);
        }
    // The fixtures too, so that every technique had some work.
    for (const Fixture& f : kFixtures) {
        int givens[81];
        FromLine(f.puzzle, givens);
        CSolver solver;
        solver.size = 9;
        solver.blockSize = 3;
        solver.lastIndex = 80;
        solver.BuildPeerTables();
        std::copy(givens, givens + 81, solver.cells);
        ASSERT_TRUE(solver.Solve(0));
        rating::CandidateGrid board;
        ASSERT_TRUE(rating::Givens(board, givens));
        watched.solution = solver.cells;
        Rating rating;
        rating::Rate(board, rating, CheckStep, &watched);
        ASSERT_EQ(watched.fault, "") << f.puzzle;
    }
    for (int t = 0; t < kTechniqueCount; ++t)
        EXPECT_GT(watched.steps[t], 0) << TechniqueName(static_cast<Technique>(t));
}

TEST(Rater, BoardsItCannotFinish)
{
    struct Case {
        const char* what;
        int cell, value;  // changed on a full grid; -1 for the empty board
        bool contradiction;
    };
    const char* kGrid = "652483917978162435314975628825736149791824563436519872269348751547291386183657294";
    const Case cases[] = {
        {"a digit twice in a row", 1, 6, true},
        {"a value that is no digit", 40, 12, true},
        {"a negative value", 80, -4, true},
        {"the empty board", -1, 0, false},
        {"no place left for a digit in a box", -2, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        int cells[81] = {};
        if (k.cell == -2) {
            // Rows 6 and 7 and columns 6 and 7 hold a 9 outside the last box, whose
            // remaining cell holds a 5: the box has no place for its 9, yet no cell is empty.
            cells[6 * 9 + 0] = cells[7 * 9 + 3] = cells[0 * 9 + 6] = cells[3 * 9 + 7] = 9;
            cells[80] = 5;
        } else if (k.cell >= 0) {
            FromLine(kGrid, cells);
            cells[k.cell] = k.value;
        }
        Rating rating;
        RatePuzzle(cells, rating);
        EXPECT_FALSE(rating.finished);
        EXPECT_EQ(rating.contradiction, k.contradiction);
        EXPECT_EQ(rating.grade, Grade::kExtrem);
    }
    int full[81];
    FromLine(kGrid, full);
    Rating rating;
    RatePuzzle(full, rating);
    EXPECT_TRUE(rating.finished);
    EXPECT_EQ(rating.grade, Grade::kLeicht);
}

}  // namespace
