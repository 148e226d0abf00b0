// The solution view: what the stones show when the solution is switched in and out, what
// survives the two switches, the turned new stones, and moves while the solution is shown.
#include <cmath>
#include <functional>
#include <string>

#include "tests/support/game_fixture.h"

namespace {

// The puzzle with a wrong entry (1 at (0, 2)) and a right one (6 at (0, 3)); entries never
// reach the solver.
constexpr const char* kBoard =
    "53+1+67.... 6..195... .98....6. 8...6...3 4..8.3..1 7...2...6 .6....28. ...419..5 ....8..79";
// What the solution view shows for kBoard: the givens red, every other digit of the
// solution black.
constexpr const char* kSolutionShown =
    "53+4+67+8+9+1+2 6+7+2195+3+4+8 +198+3+4+2+56+7 8+5+9+76+1+4+23 4+2+68+53+7+91 "
    "7+1+3+92+4+8+56 +96+1+5+3+728+4 +2+8+7419+6+35 +3+4+5+28+6+179";

constexpr float kStartAngle = 5.26968f;
constexpr float kFlipStep = 0.10134f;

bool NearMatrix(const D3DXMATRIX& a, const D3DXMATRIX& b, float tolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a.m[r][c] - b.m[r][c]) > tolerance) return false;
    return true;
}

class SolutionView : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        SetBoard(kBoard);
        game().PlaceDigit(1, 1, 7);  // one recorded move
        before_ = GridText();
    }
    std::string before_;
};

TEST_F(SolutionView, ShowKeepsTheBoardInPlayAndShowsTheSolvedBoard)
{
    game().selectedDigit = 5;
    game().ShowSolution(-1.0f);

    EXPECT_TRUE(game().solutionShown);
    EXPECT_EQ(GridText(), std::string(game_fixture::Board(std::string(81, '.'))));
    EXPECT_EQ(game_fixture::BoardText(game().savedGrid), before_);
    EXPECT_EQ(StoneText(), game_fixture::Board(kSolutionShown));
    EXPECT_EQ(game_fixture::BoardText(game().solutionGrid), game_fixture::Board(kSolutionShown));
    EXPECT_TRUE(StonesConsistent());
    EXPECT_EQ(game().selectedDigit, 0);
    EXPECT_EQ(game().undoStack.Count(), 1);
}

TEST_F(SolutionView, HideBringsBackTheBoardWithItsStonesAndUndoHistory)
{
    game().ShowSolution(-1.0f);
    game().selectedDigit = 3;
    game().HideSolution(-1.0f);

    EXPECT_FALSE(game().solutionShown);
    EXPECT_EQ(GridText(), before_);
    EXPECT_EQ(StoneText(), before_);
    EXPECT_TRUE(StonesConsistent());
    EXPECT_EQ(game().selectedDigit, 0);
    ASSERT_EQ(game().undoStack.Count(), 1);
    game().Undo();
    EXPECT_EQ(game().grid[CellIndex(1, 1)], 0);
}

TEST_F(SolutionView, SecondShowUsesTheSolutionFoundBefore)
{
    game().ShowSolution(-1.0f);
    game().HideSolution(-1.0f);
    // A new search from the givens would put the 4 back; the solver's full cells are kept.
    game().solver.cells[2] = 9;
    game().ShowSolution(-1.0f);
    EXPECT_EQ(StoneText().substr(0, 4), "53+9");
}

TEST_F(SolutionView, UnsolvablePuzzleShowsOnlyItsGivens)
{
    // (0, 8) can be nothing: 1-8 stand in its row and 9 in its column.
    const std::string puzzle = "12345678. ........9" + std::string(63, '.');
    SetBoard(puzzle);
    game().ShowSolution(-1.0f);
    EXPECT_EQ(StoneText(), game_fixture::Board(puzzle));
    EXPECT_TRUE(StonesConsistent());
}

TEST_F(SolutionView, NewStonesStartTurnedAndLieFlatAfterTheLastTenFlipSteps)
{
    D3DXMATRIX turned;
    D3DXMatrixRotationX(&turned, kStartAngle);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);

    for (const bool show : {true, false}) {
        SCOPED_TRACE(show ? "show" : "hide");
        if (show)
            game().ShowSolution(kStartAngle);
        else
            game().HideSolution(kStartAngle);
        for (int cell = 0; cell < kCellCount; ++cell) {
            if (game().cellStone[cell] == -1) continue;
            ASSERT_TRUE(NearMatrix(game().stones[cell].rotation, turned, 1e-5f)) << "cell " << cell;
        }
        for (int frame = 0; frame < 10; ++frame)
            for (auto& stone : game().stones) stone.Rotate(kFlipStep, 0.0f, 0.0f);
        for (int cell = 0; cell < kCellCount; ++cell) {
            if (game().cellStone[cell] == -1) continue;
            ASSERT_TRUE(NearMatrix(game().stones[cell].rotation, identity, 1e-3f)) << "cell " << cell;
        }
    }
}

// --- moves while the solution is shown

struct BlockedMove {
    const char* name;
    std::function<void(CSudokuGame&)> run;
    friend void PrintTo(const BlockedMove& m, std::ostream* os) { *os << m.name; }
};

class MoveWhileSolutionShown : public SolutionView, public ::testing::WithParamInterface<BlockedMove> {};

TEST_P(MoveWhileSolutionShown, ChangesNothingAndLosesNothing)
{
    game().ShowSolution(-1.0f);
    game().selectedDigit = 4;
    GetParam().run(game());

    EXPECT_EQ(GridText(), game_fixture::Board(std::string(81, '.')));
    EXPECT_EQ(StoneText(), game_fixture::Board(kSolutionShown));
    EXPECT_EQ(game().undoStack.Count(), 1);
    EXPECT_EQ(game().selectedDigit, 4);
    EXPECT_TRUE(MessageBoxLog().empty());

    game().HideSolution(-1.0f);
    EXPECT_EQ(GridText(), before_);
    EXPECT_EQ(StoneText(), before_);
}

INSTANTIATE_TEST_SUITE_P(
    SolutionView, MoveWhileSolutionShown,
    ::testing::Values(BlockedMove{"PlaceIntoAnEmptyCell", [](CSudokuGame& g) { g.PlaceDigit(0, 5, 8); }},
                      BlockedMove{"PlaceOverAnEntry", [](CSudokuGame& g) { g.PlaceDigit(0, 2, 4); }},
                      BlockedMove{"Erase", [](CSudokuGame& g) { g.EraseCell(0, 3); }},
                      BlockedMove{"Undo", [](CSudokuGame& g) { g.Undo(); }},
                      BlockedMove{"Clear", [](CSudokuGame& g) { g.ClearEntries(); }}),
    [](const ::testing::TestParamInfo<BlockedMove>& info) { return std::string(info.param.name); });

}  // namespace
