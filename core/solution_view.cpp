// The solution view: the board in play is kept aside, the solver's answer is shown (givens
// red, found digits black), and the kept board comes back. The frame loop switches in the
// middle of the flip and passes the angle its turned stones have reached.
#include "core/board.h"
#include "game/sudoku_game.h"

void CSudokuGame::ShowSolution(float angle)
{
    for (int cell = 0; cell < kCellCount; ++cell) savedGrid[cell] = grid[cell];
    // On failure the solver's cells keep only the givens, and that is what is shown: the
    // result has nothing else to say. Solved cells are full, so a second show searches nothing.
    solver.Solve(0);
    FillSolutionGrid();
    ResetBoard(false);
    RebuildStones(solutionGrid, angle);
    solutionShown = true;
}

void CSudokuGame::HideSolution(float angle)
{
    ResetBoard(false);
    for (int cell = 0; cell < kCellCount; ++cell) grid[cell] = savedGrid[cell];
    RebuildStones(grid, angle);
    solutionShown = false;
}

void CSudokuGame::FillSolutionGrid()
{
    for (int cell = 0; cell < kCellCount; ++cell)
        solutionGrid[cell] = IsGivenValue(grid[cell]) ? solver.cells[cell] * 10 : solver.cells[cell];
}
