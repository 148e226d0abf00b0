// The cell cursor: client pixels to board cells, the target marker placed exactly on a
// cell, and the right click that moves the cursor and places the chosen digit.
#include "core/assertions.h"
#include "core/board.h"
#include "game/sudoku_game.h"
#include "input/click_regions.h"
#include "render/scene_layout.h"

int CSudokuGame::ColumnAt(int x) const
{
    if (x < kBoardLeft) return -1;
    const int column = (x - kBoardLeft) / kCellWidth;
    return column <= 8 ? column : -1;
}

int CSudokuGame::RowAt(int y) const
{
    if (y < kBoardTop) return -1;
    const int row = (y - kBoardTop) / kCellHeight;
    return row <= 8 ? row : -1;
}

void CSudokuGame::SelectCell(int column, int row)
{
    NELOX_ASSERT(column >= 0 && column < kBoardSize && row >= 0 && row < kBoardSize);
    cursorCol = column;
    cursorRow = row;
    // Built afresh, so arrow-key steps (which drift a little) never accumulate: the marker
    // gets the stone's own size and position. Its colour key survives the reset.
    target.Reset();
    target.BuildQuad(renderDevice.device, quadPositions, quadTexCoords, tileQuad);
    target.LoadTexture(MediaPath(kTargetSlot.bitmap));
    target.alphaBlend = true;
    D3DXMatrixScaling(&target.scaling, kStoneScaleX, kStoneScaleY, 0.0f);
    D3DXMatrixTranslation(&target.translation, colX[column], rowY[row], 0.0f);
}

void CSudokuGame::RightClick()
{
    const int x = mousePos.x;
    if (!kStripX[kStripBoard].Contains(x)) return;
    const int column = ColumnAt(x);
    const int row = RowAt(mousePos.y);
    if (column == -1 || row == -1) return;
    SelectCell(column, row);
    // Only 1-9 is a chosen digit; a button number or -1 places nothing.
    if (selectedDigit >= 1 && selectedDigit <= 9) PlaceDigit(row, column, selectedDigit);
}
