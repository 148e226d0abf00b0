// The operations on one cell take a cell of the board: a row or column outside 0-8 (a
// cursor that left the board) is the caller's fault, and the builds that check
// preconditions end there with its name instead of writing past the 81 cells.
#include <gtest/gtest.h>

#include <functional>

#include "render/scene_layout.h"
#include "tests/support/game_fixture.h"

namespace {

class CellPreconditionsDeathTest : public GameFixture {};

TEST_F(CellPreconditionsDeathTest, ACellOffTheBoardIsNamed)
{
#if NELOX_ASSERTIONS
    struct Case {
        const char* what;
        std::function<void(CSudokuGame&)> call;
    };
    const Case cases[] = {
        {"a digit below the bottom row", [](CSudokuGame& g) { g.PlaceDigit(9, 0, 5); }},
        {"a digit right of the last column", [](CSudokuGame& g) { g.PlaceDigit(0, 9, 5); }},
        {"no digit at all", [](CSudokuGame& g) { g.PlaceDigit(0, 2, 0); }},
        {"an erase above the board", [](CSudokuGame& g) { g.EraseCell(-1, 0); }},
        {"the cursor below the board", [](CSudokuGame& g) { g.SelectCell(0, 9); }},
        {"tile 10", [](CSudokuGame&) { (void)TileSlot(10); }},
    };
    for (const Case& c : cases) EXPECT_DEATH(c.call(game()), "precondition broken") << c.what;
    // The board's own corners are fine.
    game().SelectCell(8, 8);
    game().PlaceDigit(8, 8, 5);
    game().EraseCell(0, 0);
#else
    GTEST_SKIP() << "preconditions are not checked in this build (NELOX_ASSERTIONS off)";
#endif
}

}  // namespace
