// Moves and undo on a started game: placing, overwriting, erasing, undoing and clearing,
// with the stones checked against grid after every step, and the finish message.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

// A classic puzzle; (0, 2) and (0, 3) are empty, (0, 0) holds a given 5.
constexpr const char* kPuzzle =
    "53..7.... 6..195... .98....6. 8...6...3 4..8.3..1 7...2...6 .6....28. ...419..5 ....8..79";
// The puzzle's lower eight rows, so that a case need only spell out its top row.
constexpr const char* kPuzzleRest =
    "6..195... .98....6. 8...6...3 4..8.3..1 7...2...6 .6....28. ...419..5 ....8..79";

// The moves a step can make; RunStep maps each to one call on the game.
enum class Op { kPlace, kErase, kUndo, kClear };

// One move and the state expected after it. Undo and clear ignore row, col and digit, and erase
// ignores digit; the tables put 0 there. In row0 a plain digit is a given, "+" marks the next
// digit as entered and "." is an empty cell, so "53+4.7...." has an entered 4 in column 2.
struct Step {
    Op op;
    int row, col, digit;
    const char* row0;  // the top row afterwards; the other rows stay as the puzzle has them
    int records;       // undo records afterwards
};

// A starting top row and the steps played from it on one game, each building on the state the last
// one left. gtest finds PrintTo by argument lookup and shows the name in place of the object's raw
// bytes.
struct MoveCase {
    const char* name;
    const char* firstRow;
    std::vector<Step> steps;
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

void RunStep(CSudokuGame& game, const Step& step)
{
    switch (step.op) {
        case Op::kPlace:
            game.PlaceDigit(step.row, step.col, step.digit);
            break;
        case Op::kErase:
            game.EraseCell(step.row, step.col);
            break;
        case Op::kUndo:
            game.Undo();
            break;
        case Op::kClear:
            game.ClearEntries();
            break;
    }
}

// Counts the logged message boxes reading exactly "Fertig". Nothing here empties the log, so the
// result is a running total and not the number since the last step.
int FertigCount()
{
    const auto& log = MessageBoxLog();
    return static_cast<int>(std::count(log.begin(), log.end(), std::string("Fertig")));
}

// Parameterised on top of the game fixture, so each case runs as a test of its own with its own
// fixture object.
class MoveSequence : public GameFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveSequence, BoardStonesAndRecordsFollowEveryStep)
{
    const MoveCase& c = GetParam();
    SetBoard(std::string(c.firstRow) + " " + kPuzzleRest);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        RunStep(game(), step);
        SCOPED_TRACE("after step " + std::to_string(i + 1));
        // Compares the whole board, not just the top row, so a move that disturbs another row is
        // caught too.
        EXPECT_EQ(GridText(), game_fixture::Board(std::string(step.row0) + " " + kPuzzleRest));
        // The stones are kept apart from grid, so a move that updates one and forgets the other
        // shows up here.
        EXPECT_EQ(StoneText(), GridText());
        EXPECT_TRUE(StonesConsistent());
        EXPECT_EQ(game().undoStack.Count(), step.records);
    }
    // The boards in these cases keep empty cells throughout, so no move may announce a finished
    // game.
    EXPECT_EQ(FertigCount(), 0);
}

// The record counts show how moves are stored. Overwriting a 4 with a 1 adds two records, the
// removal of the 4 and the placing of the 1, so the count goes from 1 to 3; the first undo then
// leaves the cell empty and the second brings the 4 back. Undo itself adds no record, clearing
// drops them all, and moves that change nothing (the same digit again, a given, an empty cell
// erased) leave the count as it was.
INSTANTIATE_TEST_SUITE_P(Moves, MoveSequence,
                         ::testing::Values(MoveCase{"PlaceEraseAndPlaceAgainThenThreeUndos",
                                                    "53..7....",
                                                    {{Op::kPlace, 0, 2, 4, "53+4.7....", 1},
                                                     {Op::kErase, 0, 2, 0, "53..7....", 2},
                                                     {Op::kPlace, 0, 2, 7, "53+7.7....", 3},
                                                     {Op::kUndo, 0, 0, 0, "53..7....", 2},
                                                     {Op::kUndo, 0, 0, 0, "53+4.7....", 1},
                                                     {Op::kUndo, 0, 0, 0, "53..7....", 0}}},
                                           MoveCase{"OverwriteReplacesTheStoneAndUndoesInTwoSteps",
                                                    "53..7....",
                                                    {{Op::kPlace, 0, 2, 4, "53+4.7....", 1},
                                                     {Op::kPlace, 0, 2, 1, "53+1.7....", 3},
                                                     {Op::kUndo, 0, 0, 0, "53..7....", 2},
                                                     {Op::kUndo, 0, 0, 0, "53+4.7....", 1},
                                                     {Op::kUndo, 0, 0, 0, "53..7....", 0}}},
                                           MoveCase{"OverwrittenDigitErasedAndBroughtBack",
                                                    "53..7....",
                                                    {{Op::kPlace, 0, 2, 4, "53+4.7....", 1},
                                                     {Op::kPlace, 0, 2, 1, "53+1.7....", 3},
                                                     {Op::kErase, 0, 2, 0, "53..7....", 4},
                                                     {Op::kUndo, 0, 0, 0, "53+1.7....", 3},
                                                     {Op::kUndo, 0, 0, 0, "53..7....", 2},
                                                     {Op::kUndo, 0, 0, 0, "53+4.7....", 1}}},
                                           MoveCase{"SameDigitAgainRecordsNothing",
                                                    "53..7....",
                                                    {{Op::kPlace, 0, 2, 4, "53+4.7....", 1},
                                                     {Op::kPlace, 0, 2, 4, "53+4.7....", 1},
                                                     {Op::kUndo, 0, 0, 0, "53..7....", 0},
                                                     {Op::kUndo, 0, 0, 0, "53..7....", 0}}},
                                           MoveCase{"GivenAndEmptyCellsAreLeftAlone",
                                                    "53..7....",
                                                    {{Op::kPlace, 0, 0, 9, "53..7....", 0},
                                                     {Op::kErase, 0, 0, 0, "53..7....", 0},
                                                     {Op::kErase, 0, 2, 0, "53..7....", 0},
                                                     {Op::kUndo, 0, 0, 0, "53..7....", 0}}},
                                           MoveCase{"UndoAfterClearDoesNothing",
                                                    "53..7....",
                                                    {{Op::kPlace, 0, 2, 4, "53+4.7....", 1},
                                                     {Op::kPlace, 0, 3, 6, "53+4+67....", 2},
                                                     {Op::kClear, 0, 0, 0, "53..7....", 0},
                                                     {Op::kUndo, 0, 0, 0, "53..7....", 0}}},
                                           MoveCase{"ClearKeepsAGivenInTheTopLeftCell",
                                                    "53+4.7....",
                                                    {{Op::kClear, 0, 0, 0, "53..7....", 0}}},
                                           MoveCase{"ClearRemovesAnEntryInTheTopLeftCell",
                                                    ".3..7....",
                                                    {{Op::kPlace, 0, 0, 5, "+53..7....", 1},
                                                     {Op::kClear, 0, 0, 0, ".3..7....", 0},
                                                     {Op::kPlace, 0, 0, 2, "+23..7....", 1}}}),
                         [](const ::testing::TestParamInfo<MoveCase>& info) {
                             // The name becomes part of the test's name, so gtest needs it to be
                             // unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

using ClearEntries = GameFixture;

TEST_F(ClearEntries, ForgetsTheChosenDigit)
{
    // This board has givens only, so the chosen digit must be forgotten even when there is no
    // entry to remove.
    SetBoard(kPuzzle);
    game().selectedDigit = 7;
    game().ClearEntries();
    EXPECT_EQ(game().selectedDigit, 0);
}

// --- the finish message

// A solved board of givens with two entered digits in the top row and (8, 8) still empty.
constexpr const char* kOneGapFirstRow = "53+4+678912";
// The last row lacks its 9, which makes (8, 8) the single gap; with the top row's 4 and 6 the
// board has 78 givens and 2 entries.
constexpr const char* kOneGapRest =
    "672195348 198342567 859761423 426853791 713924856 961537284 287419635 34528617.";

// fertigAfter holds the running message total after each step and is indexed along with steps, so
// it needs at least as many entries. The steps' records field is not checked either.
struct FinishCase {
    const char* name;
    std::vector<Step> steps;  // row0 unused here
    std::vector<int> fertigAfter;
    friend void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }
};

// Separate from MoveSequence because a gtest fixture class of this kind is bound to one parameter
// type.
class FinishMessage : public GameFixture, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishMessage, ComesOnlyWithThePlacementThatFillsTheLastCell)
{
    const FinishCase& c = GetParam();
    SetBoard(std::string(kOneGapFirstRow) + " " + kOneGapRest);
    // placedCount includes givens as well as entries: 78 + 2 = 80, one short of a full board.
    ASSERT_EQ(game().placedCount, 80);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        RunStep(game(), c.steps[i]);
        SCOPED_TRACE("after step " + std::to_string(i + 1));
        EXPECT_EQ(FertigCount(), c.fertigAfter[i]);
        EXPECT_EQ(StoneText(), GridText());
        EXPECT_TRUE(StonesConsistent());
    }
}

// The total rises only when a placement takes the board from 80 to 81 digits. An undo that refills
// the last cell adds nothing, nor does replacing a digit, whether the board is full or still has
// its gap. After a clear 78 digits remain, so the placements lead to 79, 80 and 81 and the message
// comes with the third, in a cell other than the original gap.
INSTANTIATE_TEST_SUITE_P(
    Moves, FinishMessage,
    ::testing::Values(
        FinishCase{"LastCellFilled", {{Op::kPlace, 8, 8, 9, "", 0}}, {1}},
        FinishCase{"UndoneAndFilledAgain",
                   {{Op::kPlace, 8, 8, 9, "", 0}, {Op::kUndo, 0, 0, 0, "", 0}, {Op::kPlace, 8, 8, 9, "", 0}},
                   {1, 1, 2}},
        FinishCase{"ErasedAndBroughtBackByUndo",
                   {{Op::kPlace, 8, 8, 9, "", 0}, {Op::kErase, 8, 8, 0, "", 0}, {Op::kUndo, 0, 0, 0, "", 0}},
                   {1, 1, 1}},
        FinishCase{"DigitPlacedOverAFullBoard",
                   {{Op::kPlace, 8, 8, 9, "", 0}, {Op::kPlace, 8, 8, 3, "", 0}},
                   {1, 1}},
        FinishCase{"DigitPlacedOverAnEntryWithOneGapLeft", {{Op::kPlace, 0, 2, 1, "", 0}}, {0}},
        FinishCase{"ErasedFirstThenFilled",
                   {{Op::kErase, 0, 2, 0, "", 0}, {Op::kPlace, 8, 8, 9, "", 0}, {Op::kPlace, 0, 2, 4, "", 0}},
                   {0, 0, 1}},
        FinishCase{"RefilledAfterClear",
                   {{Op::kClear, 0, 0, 0, "", 0},
                    {Op::kPlace, 0, 2, 4, "", 0},
                    {Op::kPlace, 8, 8, 9, "", 0},
                    {Op::kPlace, 0, 3, 6, "", 0}},
                   {0, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<FinishCase>& info) { return std::string(info.param.name); });

// --- the undo stack's capacity

const std::string kEmptyBoard(81, '.');

using UndoStack = GameFixture;

// Pins down what happens at the limit of 100 records: the move still changes the board, and the
// records already held are kept instead of the oldest making room.
TEST_F(UndoStack, TheHundredAndFirstMoveIsMadeButNotRecorded)
{
    SetBoard(kEmptyBoard);
    // Moves 1-100 alternate a 4 in and out of (0, 0); move 101 puts a 9 there unrecorded.
    for (int move = 1; move <= 100; ++move) {
        // Odd moves place and even moves erase, so after move 100 the cell is empty and the stack
        // is full.
        if (move % 2 == 1)
            game().PlaceDigit(0, 0, 4);
        else
            game().EraseCell(0, 0);
    }
    game().PlaceDigit(0, 0, 9);
    EXPECT_EQ(game().undoStack.Count(), 100);
    // An entered digit is stored as its plain value.
    EXPECT_EQ(game().grid[0], 9);

    // The newest record is the erase of move 100: the 4 comes back, and its stone with it.
    game().Undo();
    // Undo writes the recorded digit over whatever the cell holds now: the unrecorded 9 is
    // replaced by the 4, and its stone must be exchanged as well.
    EXPECT_EQ(GridText().substr(0, 2), "+4");
    EXPECT_EQ(StoneText(), GridText());
    EXPECT_TRUE(StonesConsistent());

    // One of the 100 records is already used up, so 99 more undos empty the stack. The last one
    // takes back move 1, a placement, which leaves the board empty.
    for (int i = 0; i < 99; ++i) game().Undo();
    EXPECT_EQ(game().undoStack.Count(), 0);
    EXPECT_EQ(GridText(), game_fixture::Board(kEmptyBoard));
    EXPECT_TRUE(StonesConsistent());
}

// The full stack leaves a placement as the newest record although its digit has since been erased,
// so the undo meets a cell that is already empty.
TEST_F(UndoStack, UndoOfAPlacementWhoseEraseWentUnrecordedKeepsTheCount)
{
    SetBoard(kEmptyBoard);
    // An odd number of moves ends on a placement: the 4 stays in (0, 0), with 99 records and room
    // for one more.
    for (int move = 1; move <= 99; ++move) {
        if (move % 2 == 1)
            game().PlaceDigit(0, 0, 4);
        else
            game().EraseCell(0, 0);
    }
    game().PlaceDigit(0, 1, 5);  // the hundredth record
    game().EraseCell(0, 1);      // made, not recorded
    ASSERT_EQ(game().undoStack.Count(), 100);

    game().Undo();  // takes back the placement of the 5, which is gone already
    // The count goes from 1 to 2 with the 5 and back to 1 with its erase. Undoing the placement
    // must not subtract again, or the remaining 4 would be on the board with a count of 0 and
    // later moves would misjudge when the board is full.
    EXPECT_EQ(game().placedCount, 1);
    EXPECT_TRUE(StonesConsistent());
    EXPECT_EQ(StoneText(), GridText());
}

}  // namespace
