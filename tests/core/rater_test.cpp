// The rater: a puzzle for each technique, as given and transposed; built boards for the
// largest patterns and the forcing chains; every step on the calibration set and generated
// puzzles checked against the solution; uniqueness steps kept off puzzles with several
// solutions; boards it must not finish; the scale's bands and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "sudoku/candidate_grid.h"
#include "sudoku/generator.h"
#include "sudoku/rater.h"
#include "sudoku/rater_explain.h"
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

void Transpose(int cells[81])
{
    for (int r = 0; r < 9; ++r)
        for (int c = r + 1; c < 9; ++c) std::swap(cells[r * 9 + c], cells[c * 9 + r]);
}

// A finished board: complete, within the rules, and holding every given.
bool SolvesPuzzle(const int solved[81], const int givens[81])
{
    for (int c = 0; c < 81; ++c)
        if (solved[c] == 0 || (givens[c] && givens[c] != solved[c])) return false;
    return CountSolutions(solved, 2) == 1;
}

// Found with the generator and the rater: the hardest step of each is one step of its
// technique, as given and transposed (which turns rows into columns and so exercises each
// pattern in the other direction).
struct Fixture {
    Technique technique;
    const char* puzzle;
};
const Fixture kFixtures[] = {
    {Technique::kLockedCandidates,
     "...5..7.4.8.1...3........2..1.4.3....59.....3.3.9..6....5.7...6.68........7..4.9."},
    {Technique::kNakedPair,
     ".......1.213...5..6....27..53..........7..3.4....24.....2.49.8..5..1.....415.3..9"},
    {Technique::kXWing, "......8...4...5..7.5..9...3..48......9..7.5......1...4.3.....8.8...296..6....31.."},
    {Technique::kHiddenPair,
     "...........742.1...5....8.7..41.....8.....5...95..623..8...1..5.1...9.7....3...9."},
    {Technique::kNakedTriple,
     "3.5..7..1.........6.1..85....8.7.2..4..2......7..81.96......6.8.5.....73..4.9...."},
    {Technique::kSwordfish,
     "...3.....9.6..51...28.619...4......75.........132...5......8.7.....3.6.4.6.4...2."},
    {Technique::kHiddenTriple,
     "..........9...34.67..8...95..819.3...2.4....93....8..2.1........4..2.5..2..54..1."},
    {Technique::kSkyscraper,
     "......2.87..4.9....9....1..3.5.2..6...13.........7.9....2.........5.4.3.....3.5.."},
    {Technique::kTwoStringKite,
     ".....7..6..8.....2...81......91.4.7.....3...1.7....26.4...86...3.5.9.82.9........"},
    {Technique::kTurbotFish,
     "......2.5.6...4...14...8.........9..41..6.....9..5..1368..7...1.5.1....2....96..7"},
    {Technique::kEmptyRectangle,
     ".....7.513...4.7......5....48.1........47..8....3.8....1....5.285..6.9....7..2..8"},
    {Technique::kXYWing, "..31...4......32.62...8..9.5647.....1...6.........29....6..5....3....4.8..1....5."},
    {Technique::kGroupedTurbotFish,
     ".......6.1...8.3..95....4.7...2.3..67...4....36..9............38.367.9...12....8."},
    {Technique::kXYZWing,
     "...41.......3..5.6.76....4.8....2.5..92.81...7.......3....2....5..1.....1....37.."},
    {Technique::kUniqueRectangle,
     "...8.....8.3..4....2......6.3..........23.4.76..4..5...8..2.9.31.5.......7...9..1"},
    {Technique::kUniqueLoop,
     "..5.4..3..316.....4..9..1....7..1.6....26.7...69.............86.1...834..8.5....."},
    {Technique::kNakedQuad,
     ".....6.27.9.7....4..8.3.1......64....6.81....1.4..3..5..2......5.....2.1.3....97."},
    {Technique::kJellyfish,
     "4......8..6....32.1..3......3.59.....5...4.......2.4...2.96...151..3...6..6..2..5"},
    {Technique::kHiddenQuad,
     ".......5...8.....32.....6..8..4.2..7..7..1.9..59...24....1.........4532.....3.9.."},
    {Technique::kWXYZWing,
     "...8....3..8...97..4......5..9..5.2.8.....4..67..9..8.....2.........9....924715.."},
    {Technique::kBug, "...3.1........678.1..75.6....9.....42...1.....5.8...73...4...1.69..3............9"},
    {Technique::kFinnedFish,
     ".....7.1...9.5..727..9.....4..8......1.23.....6..4.8.5.8....4..95....2.3.....8..6"},
    {Technique::kVWXYZWing,
     "...3.5..9.8...13.7....2...8......7..1.7..4.....5....26..4153...9.........61....4."},
    {Technique::kWWing, "...4.....76....1....8.5...9.7.2........9.83......71.9...23.9.71.8.......9....763."},
    {Technique::kXYChain,
     "..64.9.8..5.........1........98..51.4.2....3...32..8......3...7......2..6...75..."},
    {Technique::kXChain, "71.8....48...5....5.27.......39.8.45...1..973........2.9...4.8.3.5.........59...1"},
    {Technique::kAlternatingChain,
     ".....9..182.5......3.6..7.......4......1.76.3.17...8.......5.62....96385..4......"},
    {Technique::kContradictionChain,
     ".3...19.4.2.5..6.........123.1....2...2.4..79.....5.....94.7..5.8.1.....5......9."},
    {Technique::kForcingNet,
     ".6.2..8...1.......3..961....3.....6..8....9.7..2...4.....79....74...3..8..68..3.4"},
};

TEST(Rater, EachFixtureNeedsItsTechniqueOnce)
{
    for (const Fixture& f : kFixtures)
        for (bool transposed : {false, true}) {
            SCOPED_TRACE(std::string(TechniqueName(f.technique)) + (transposed ? ", transposed" : ""));
            int givens[81];
            FromLine(f.puzzle, givens);
            if (transposed) Transpose(givens);
            ASSERT_EQ(CountSolutions(givens, 2), 1);
            Rating rating;
            RatePuzzle(givens, rating);
            EXPECT_TRUE(rating.finished);
            EXPECT_FALSE(rating.contradiction);
            EXPECT_TRUE(SolvesPuzzle(rating.cells, givens));
            EXPECT_EQ(rating.hardest, f.technique) << TechniqueName(rating.hardest);
            EXPECT_EQ(rating.uses[static_cast<int>(f.technique)], 1);
            EXPECT_GE(rating.value, TechniqueValue(f.technique));
            EXPECT_EQ(rating.grade, GradeOfValue(rating.value));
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
        int value;
    };
    const Case cases[] = {
        {"box to row", {9, 10, 11, 18, 19, 20}, {3, 4, 5, 6, 7, 8}, 26},
        {"box to column", {1, 2, 10, 11, 19, 20}, {27, 36, 45, 54, 63, 72}, 26},
        {"row to box", {3, 4, 5, 6, 7, 8}, {9, 10, 11, 18, 19, 20}, 28},
        {"column to box", {27, 36, 45, 54, 63, 72}, {1, 2, 10, 11, 19, 20}, 28},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        rating::CandidateGrid g;
        for (int c : k.without) g.candidates[c] &= ~1u;
        const rating::CandidateGrid before = g;
        ASSERT_TRUE(rating::LockedCandidates(g));
        EXPECT_EQ(g.stepValue, k.value);
        for (int c = 0; c < 81; ++c) {
            const bool gone = std::find(k.eliminated.begin(), k.eliminated.end(), c) != k.eliminated.end();
            EXPECT_EQ(g.candidates[c], gone ? before.candidates[c] & ~1u : before.candidates[c]) << c;
        }
    }
}

// The forcing chains that the rating loop seldom reaches, on built boards. A cell with {1,2}
// that sees {1,3} and {2,3}: either digit makes a 3 that the cell seeing both cannot hold.
// Digit 1 of row 0 in two cells of box 0: either place keeps 1 from one more cell of the box.
TEST(Rater, CellAndUnitForcingChainsOnBuiltBoards)
{
    for (bool transposed : {false, true}) {
        SCOPED_TRACE(transposed ? "transposed" : "as built");
        auto at = [&](int r, int c) { return transposed ? c * 9 + r : r * 9 + c; };
        rating::CandidateGrid cell;
        cell.candidates[at(0, 0)] = 0x3;
        cell.candidates[at(0, 4)] = 0x5;
        cell.candidates[at(4, 0)] = 0x6;
        rating::CandidateGrid before = cell;
        ASSERT_TRUE(rating::Chain(cell, Technique::kCellForcingChain));
        for (int c = 0; c < 81; ++c)
            EXPECT_EQ(cell.candidates[c], c == at(4, 4) ? before.candidates[c] & ~4u : before.candidates[c])
                << c;

        rating::CandidateGrid unit;
        for (int c = 2; c < 9; ++c) unit.candidates[at(0, c)] &= ~1u;
        before = unit;
        ASSERT_TRUE(rating::Chain(unit, Technique::kUnitForcingChain));
        int lost = 0;
        for (int c = 0; c < 81; ++c) {
            if (unit.candidates[c] == before.candidates[c]) continue;
            ++lost;
            EXPECT_EQ(unit.candidates[c], before.candidates[c] & ~1u) << c;
            EXPECT_TRUE(
                c != at(0, 0) && c != at(0, 1) &&
                (transposed ? c % 9 < 3 && c / 9 < 3 && c % 9 > 0 : c / 9 > 0 && c / 9 < 3 && c % 9 < 3))
                << c;
        }
        EXPECT_EQ(lost, 1);
    }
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
    EXPECT_EQ(rating.value, 23);
    EXPECT_EQ(rating.uses[static_cast<int>(Technique::kNakedSingle)], 1);
    EXPECT_TRUE(SolvesPuzzle(rating.cells, givens));
}

// tdoku's test puzzles: unique ones, ones without a solution, ones with many.
TEST(Rater, SharedTestPuzzlesReachTheirSolutionsOrStayUnfinished)
{
    std::ifstream in(NELOX_TESTDATA_DIR "/tdoku_test_puzzles.txt");
    ASSERT_TRUE(in) << "test data missing in " NELOX_TESTDATA_DIR;
    std::string line;
    int puzzles = 0, unique = 0;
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
            ++unique;
            // Every unique puzzle is finished by logic, with the solution's digits.
            const std::string solution = line.substr(b + 1, 81);
            EXPECT_TRUE(rating.finished);
            for (int c = 0; c < 81; ++c)
                ASSERT_EQ(rating.cells[c], solution[static_cast<size_t>(c)] - '0') << c;
        } else {
            EXPECT_FALSE(rating.finished);
            EXPECT_EQ(rating.grade, Grade::kExtrem);
        }
    }
    EXPECT_EQ(puzzles, 43);
    EXPECT_GT(unique, 0);
}

// Every step keeps every cell's digit of the solution (placed, or still a candidate).
struct Watched {
    const int* solution;
    int steps[kTechniqueCount];
    std::string fault;
};

void CheckStep(const rating::Step& step, void* context)
{
    Watched& w = *static_cast<Watched*>(context);
    const rating::CandidateGrid& g = step.after;
    ++w.steps[static_cast<int>(step.technique)];
    for (int c = 0; c < 81 && w.fault.empty(); ++c) {
        const int d = w.solution[c];
        if (g.value[c] ? g.value[c] != d : !(g.candidates[c] & (1u << (d - 1))))
            w.fault = std::string(TechniqueName(step.technique)) + " lost the solution's digit in cell " +
                      std::to_string(c);
    }
}

void RateWatched(const int givens[81], Watched& watched, Rating& rating)
{
    int solution[81];
    CSolver solver;
    solver.size = 9;
    solver.blockSize = 3;
    solver.lastIndex = 80;
    solver.BuildPeerTables();
    std::copy(givens, givens + 81, solver.cells);
    ASSERT_TRUE(solver.Solve(0));
    std::copy(solver.cells, solver.cells + 81, solution);
    rating::CandidateGrid board;
    ASSERT_TRUE(rating::Givens(board, givens));
    board.unique = true;
    watched.solution = solution;
    rating::Rate(board, rating, CheckStep, &watched);
    watched.solution = nullptr;
}

// The calibration set (puzzles with published ratings, read from the shared test data
// beside the checkout; never part of the project), the fixtures and generated puzzles of
// every grade.
TEST(Rater, EveryStepKeepsTheSolution)
{
    Watched watched{};
    std::ifstream rated(NELOX_SOURCE_DIR "/../shared/testdata/rated/se_rated.txt");
    if (!rated) rated.open(NELOX_SOURCE_DIR "/../../shared/testdata/rated/se_rated.txt");
    int calibration = 0;
    for (std::string line; std::getline(rated, line);) {
        if (line.size() < 81) continue;
        int givens[81];
        FromLine(line, givens);
        Rating rating;
        RateWatched(givens, watched, rating);
        ASSERT_EQ(watched.fault, "") << line;
        EXPECT_TRUE(rating.finished) << line;
        ++calibration;
    }
    if (calibration == 0) std::printf("calibration set not found beside the checkout; its part skipped\n");
    for (const Fixture& f : kFixtures) {
        int givens[81];
        FromLine(f.puzzle, givens);
        Rating rating;
        RateWatched(givens, watched, rating);
        ASSERT_EQ(watched.fault, "") << f.puzzle;
    }
    for (int g = 0; g < kGradeCount; ++g)
        for (int n = 1; n <= 20; ++n) {
            PuzzleRequest request;
            request.grade = static_cast<Grade>(g);
            request.symmetry = static_cast<Symmetry>(n % 3);
            GeneratedPuzzle puzzle;
            ASSERT_TRUE(GeneratePuzzle(request, 77, n, puzzle));
            Rating rating;
            RateWatched(puzzle.givens, watched, rating);
            ASSERT_EQ(watched.fault, "") << Line(puzzle.givens);
            EXPECT_EQ(rating.grade, request.grade);
        }
    for (const Fixture& f : kFixtures)
        EXPECT_GT(watched.steps[static_cast<int>(f.technique)], 0) << TechniqueName(f.technique);
}

// With a given taken away, the fixtures of the uniqueness techniques have several solutions:
// the rater must not reach for those techniques there, nor claim to finish.
TEST(Rater, NoUniquenessStepOnPuzzlesWithSeveralSolutions)
{
    const Technique uniqueness[] = {Technique::kUniqueRectangle, Technique::kUniqueLoop, Technique::kBug};
    for (const Fixture& f : kFixtures) {
        if (std::find(std::begin(uniqueness), std::end(uniqueness), f.technique) == std::end(uniqueness))
            continue;
        int givens[81];
        FromLine(f.puzzle, givens);
        for (int c = 0; c < 81; ++c) {
            if (!givens[c]) continue;
            SCOPED_TRACE(std::string(TechniqueName(f.technique)) + ", without the given in cell " +
                         std::to_string(c));
            const int kept = givens[c];
            givens[c] = 0;
            ASSERT_GE(CountSolutions(givens, 2), 2);
            Rating rating;
            RatePuzzle(givens, rating);
            for (Technique t : uniqueness) EXPECT_EQ(rating.uses[static_cast<int>(t)], 0) << TechniqueName(t);
            EXPECT_FALSE(rating.finished);
            givens[c] = kept;
        }
    }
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

// The bands, the grade names in their three spellings, the rating's text whatever the
// locale, and the chains' length steps.
TEST(Rater, ScaleBandsNamesAndText)
{
    const struct {
        int value;
        Grade grade;
    } bands[] = {{12, Grade::kLeicht},     {23, Grade::kLeicht},     {26, Grade::kMittel},
                 {34, Grade::kMittel},     {36, Grade::kSchwer},     {44, Grade::kSchwer},
                 {45, Grade::kSehrSchwer}, {64, Grade::kSehrSchwer}, {65, Grade::kExtrem},
                 {120, Grade::kExtrem}};
    for (const auto& b : bands) EXPECT_EQ(GradeOfValue(b.value), b.grade) << b.value;

    for (const char* name : {"sehr schwer", "sehr-schwer", "sehr_schwer"}) {
        Grade grade = Grade::kLeicht;
        EXPECT_TRUE(GradeFromName(name, grade)) << name;
        EXPECT_EQ(grade, Grade::kSehrSchwer) << name;
    }
    for (const char* name : {"sehr", "sehr  schwer", "sehrschwer", "Sehr schwer", "extrem ", ""}) {
        Grade grade = Grade::kMittel;
        EXPECT_FALSE(GradeFromName(name, grade)) << name;
        EXPECT_EQ(grade, Grade::kMittel) << name;
    }
    EXPECT_STREQ(GradeName(Grade::kSehrSchwer), "sehr schwer");
    for (int g = 0; g < kGradeCount; ++g) {
        Grade back = Grade::kLeicht;
        EXPECT_TRUE(GradeFromName(GradeName(static_cast<Grade>(g)), back));
        EXPECT_EQ(back, static_cast<Grade>(g));
    }

    // A decimal comma locale, where one is installed, must not reach the text.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    char text[8];
    EXPECT_STREQ(FormatRating(42, text), "4.2");
    EXPECT_STREQ(FormatRating(100, text), "10.0");
    std::setlocale(LC_ALL, "C");

    const int lengths[][2] = {{1, 0}, {4, 0}, {5, 1},  {6, 1},  {7, 2},
                              {8, 2}, {9, 3}, {12, 3}, {13, 4}, {17, 5}};
    for (const auto& l : lengths) EXPECT_EQ(rating::LengthPenalty(l[0]), l[1]) << l[0];
}

// The explanation of a nearly solved grid, line by line, and the one line of an X-wing.
TEST(Rater, ExplanationNamesStepsAndCells)
{
    int cells[81];
    FromLine("652483917978162435314975628825736149791824563436519872269348751547291386183657294", cells);
    cells[0] = 0;               // the last open cell of its box
    cells[9 * 4 + 4] = 0;       // and of its row, column and box
    cells[80] = cells[79] = 0;  // two in the last row and box
    Rating rating;
    const std::vector<std::string> lines = rating::ExplainPuzzle(cells, rating);
    const std::vector<std::string> want = {
        "versteckter Einer (1.2): setzt 6 in Zeile 1, Spalte 1",
        "versteckter Einer (1.2): setzt 2 in Zeile 5, Spalte 5",
        "versteckter Einer (1.2): setzt 9 in Zeile 9, Spalte 8",
        "versteckter Einer (1.2): setzt 4 in Zeile 9, Spalte 9",
    };
    EXPECT_EQ(lines, want);
    EXPECT_EQ(rating.value, 12);

    const Fixture* xWing = nullptr;
    for (const Fixture& f : kFixtures)
        if (f.technique == Technique::kXWing) xWing = &f;
    ASSERT_NE(xWing, nullptr);
    FromLine(xWing->puzzle, cells);
    int techniqueLines = 0;
    for (const std::string& line : rating::ExplainPuzzle(cells, rating))
        if (line.rfind("X-Wing (3.2) mit ", 0) == 0) {
            ++techniqueLines;
            EXPECT_NE(line.find(": entfernt "), std::string::npos) << line;
        }
    EXPECT_EQ(techniqueLines, 1);
}

}  // namespace
