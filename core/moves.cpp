// Moves and undo: placing, overwriting and erasing entered digits, taking moves back,
// clearing all entries and emptying the board, with grid, cellStone, the stones and
// placedCount kept in step.
//
// While the solution is shown, grid is empty and the stones show the solution; a move then
// would act on a board the next flip throws away, so moves wait for the play view.
#include "core/assertions.h"
#include "core/board.h"
#include "game/sudoku_game.h"
#include "platform/win/afx.h"

void CSudokuGame::PlaceDigit(int row, int col, int digit)
{
    NELOX_ASSERT(row >= 0 && row < kBoardSize && col >= 0 && col < kBoardSize);
    NELOX_ASSERT(digit >= 1 && digit <= 9);
    if (solutionShown) return;
    const int cell = CellIndex(row, col);
    const int old = grid[cell];
    if (IsGivenValue(old)) return;

    if (cellStone[cell] == -1) {
        // The box comes first: the last stone is drawn once the player has closed it.
        if (placedCount == kCellCount - 1) AfxMessageBox("Fertig", MB_OK);
        grid[cell] = digit;
        undoStack.Push({col, row, digit, cell, true});
        BuildStone(cell, digit);
        cellStone[cell] = cell;
        ++placedCount;
        return;
    }

    // A new digit over an entered one replaces it, stone included, so the screen and a save
    // show the same board. It is recorded as an erase of the old digit and a placement of
    // the new one: the first undo empties the cell, the second brings the old digit back.
    // The cell was full already, so this never finishes the board.
    if (!IsEnteredValue(old) || old == digit) return;
    undoStack.Push({col, row, old, cell, false});
    grid[cell] = digit;
    undoStack.Push({col, row, digit, cell, true});
    BuildStone(cell, digit);
}

void CSudokuGame::EraseCell(int row, int col)
{
    NELOX_ASSERT(row >= 0 && row < kBoardSize && col >= 0 && col < kBoardSize);
    if (solutionShown) return;
    const int cell = CellIndex(row, col);
    const int v = grid[cell];
    if (!IsEnteredValue(v)) return;
    grid[cell] = 0;
    cellStone[cell] = -1;
    undoStack.Push({col, row, v, cell, false});
    stones[cell].Reset();
    --placedCount;
}

// Undo records nothing itself, and bringing a digit back never says "Fertig".
void CSudokuGame::Undo()
{
    if (solutionShown) return;
    if (undoStack.Count() == 0) return;
    const STACKELEMENT rec = undoStack.Pop();
    const int cell = rec.cell;

    if (rec.placed) {
        // Moves made after a full stack left no record, so the cell may be empty already;
        // only a stone that is really there leaves the count.
        if (cellStone[cell] != -1) --placedCount;
        stones[cell].Reset();
        cellStone[cell] = -1;
        grid[cell] = 0;
        return;
    }

    if (IsGivenValue(grid[cell])) return;
    const int shown = grid[cell];
    grid[cell] = rec.value;
    if (cellStone[cell] == -1) {
        BuildStone(cell, rec.value);
        cellStone[cell] = cell;
        ++placedCount;
    } else if (shown != rec.value) {
        // An unrecorded move (the stack was full) put another digit here; its stone must
        // not go on showing what grid no longer holds.
        BuildStone(cell, rec.value);
    }
}

void CSudokuGame::ClearEntries()
{
    if (solutionShown) return;
    selectedDigit = 0;
    undoStack.Clear();
    for (int cell = 0; cell < kCellCount; ++cell) {
        // cellStone is 0 for a red stone, but also for a black one in cell 0: there the
        // value the stone was built from decides.
        const int builtFrom = solutionShown ? solutionGrid[cell] : grid[cell];
        const bool redStone = cellStone[cell] == 0 && (cell != 0 || IsGivenValue(builtFrom));
        if (IsGivenValue(grid[cell]) || redStone) continue;
        if (cellStone[cell] != -1) {
            stones[cell].Reset();
            --placedCount;
        }
        cellStone[cell] = -1;
        grid[cell] = 0;
    }
}

void CSudokuGame::ResetBoard(bool clearStacks)
{
    selectedDigit = 0;
    placedCount = 0;
    if (clearStacks) undoStack.Clear();
    for (int cell = 0; cell < kCellCount; ++cell) {
        cellStone[cell] = -1;
        grid[cell] = 0;
        stones[cell].Reset();
    }
}
