// The shipped puzzles: in the game's file format, givens only, exactly one solution by the
// game's own counter, and graded so that easy ones are easier than hard ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "assets/logic_grader.h"
#include "assets/puzzle_maker.h"
#include "core/solver.h"
#include "tests/assets/media_dir.h"

namespace {

// Strict reading of the format the generator promises: nine CR LF lines of nine "|d" or "|*d".
bool ParseStrict(const std::string& text, int givens[81], std::string& why) {
    size_t i = 0;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            if (i >= text.size() || text[i++] != '|') return why = "bar expected", false;
            bool star = i < text.size() && text[i] == '*';
            if (star) ++i;
            if (i >= text.size() || text[i] < '0' || text[i] > '9') return why = "digit expected", false;
            int d = text[i++] - '0';
            if (star == (d == 0)) return why = "a star marks each given digit and nothing else", false;
            givens[r * 9 + c] = d;
        }
        if (text.compare(i, 2, "\r\n") != 0) return why = "CR LF expected", false;
        i += 2;
    }
    if (i != text.size()) return why = "trailing data", false;
    return true;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Givens(const int cells[81]) {
    int n = 0;
    for (int c = 0; c < 81; ++c) n += cells[c] != 0;
    return n;
}

TEST(MediaPuzzles, EveryShippedPuzzleIsWellFormedAndUnique) {
    std::vector<std::string> paths = CollectionPuzzlePaths();
    paths.push_back(kDefaultPuzzle);
    for (const std::string& p : paths) {
        SCOPED_TRACE(p);
        int givens[81];
        std::string why;
        ASSERT_TRUE(ParseStrict(ReadAll(MediaFile(p)), givens, why)) << why;
        EXPECT_EQ(CountSolutions(givens, 2), 1);
        EXPECT_GE(Givens(givens), 17);
    }
}

TEST(MediaPuzzles, GradesGrowHarder) {
    double average[3] = {};
    int counts[3] = {};
    for (const std::string& p : CollectionPuzzlePaths()) {
        int g = p.find("leicht") != std::string::npos ? 0 : p.find("mittel") != std::string::npos ? 1 : 2;
        int givens[81];
        std::string why;
        ASSERT_TRUE(ParseStrict(ReadAll(MediaFile(p)), givens, why)) << p << ": " << why;
        average[g] += Givens(givens);
        ++counts[g];
        LogicLevel level = GradePuzzle(givens);
        if (g == 0) {
            EXPECT_LE(level, LogicLevel::kHiddenSingles) << p;
        } else if (g == 2) {
            EXPECT_GE(level, LogicLevel::kLockedAndPairs) << p;
        }
    }
    for (int g = 0; g < 3; ++g) {
        ASSERT_GE(counts[g], 10);
        average[g] /= counts[g];
    }
    EXPECT_GT(average[0], average[1]);
    EXPECT_GT(average[1], average[2]);
}

// Grader fixtures made from one solved grid: a single hole, an emptied box (solved back to
// the grid), givens that repeat a digit, and a board with nothing to start from.
TEST(LogicGrader, NamesTheHardestTechniqueNeeded) {
    int solution[81];
    PuzzleRandom random(7);
    MakeSolvedGrid(random, solution);
    ASSERT_EQ(CountSolutions(solution, 2), 1);

    int oneHole[81];
    std::copy(solution, solution + 81, oneHole);
    oneHole[40] = 0;
    EXPECT_EQ(GradePuzzle(oneHole), LogicLevel::kNakedSingles);

    int box[81], solved[81];
    std::copy(solution, solution + 81, box);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) box[r * 9 + c] = 0;
    EXPECT_LE(GradePuzzle(box, solved), LogicLevel::kHiddenSingles);
    EXPECT_TRUE(std::equal(solved, solved + 81, solution));

    int clash[81];
    std::copy(solution, solution + 81, clash);
    clash[1] = clash[0];
    EXPECT_EQ(GradePuzzle(clash), LogicLevel::kBeyond);

    int empty[81] = {};
    EXPECT_EQ(GradePuzzle(empty), LogicLevel::kBeyond);
}

TEST(PuzzleMaker, SameSeedSamePuzzle) {
    Puzzle a, b;
    ASSERT_TRUE(MakePuzzle(42, kMediumRule, a));
    ASSERT_TRUE(MakePuzzle(42, kMediumRule, b));
    EXPECT_TRUE(std::equal(a.givens, a.givens + 81, b.givens));
    EXPECT_EQ(CountSolutions(a.givens, 2), 1);
    for (int c = 0; c < 81; ++c) {
        if (a.givens[c]) {
            EXPECT_EQ(a.givens[c], a.solution[c]);
        }
        EXPECT_EQ(a.givens[c] != 0, a.givens[80 - c] != 0) << "givens are point-symmetric";
    }
}

TEST(PuzzleMaker, FileTextIsTheGameFormat) {
    int givens[81] = {};
    givens[0] = 5;
    givens[80] = 9;
    std::string text = PuzzleFileText(givens);
    EXPECT_EQ(text.substr(0, 20), "|*5|0|0|0|0|0|0|0|0\r");
    EXPECT_EQ(text.substr(text.size() - 21), "|0|0|0|0|0|0|0|0|*9\r\n");
    int back[81];
    std::string why;
    EXPECT_TRUE(ParseStrict(text, back, why)) << why;
}

}  // namespace
