// Number stones: one textured quad per board cell, black for an entered (or solved) digit,
// red for a given one, placed at the cell's corner from colX / rowY.
#include "core/board.h"
#include "game/sudoku_game.h"
#include "render/scene_layout.h"

void CSudokuGame::BuildStone(int cell, int value)
{
    const int row = cell / kBoardSize;
    const int col = cell % kBoardSize;
    Class_3D_Object& stone = stones[cell];

    // From a reset object, so a stone built after a flip starts upright.
    stone.Reset();
    stone.BuildQuad(renderDevice.device, quadPositions, quadTexCoords, tileQuad);

    CString bitmap;
    if (IsGivenValue(value))
        bitmap.Format(kRedStoneFormat, value / 10);
    else
        bitmap.Format(kBlackStoneFormat, value);
    stone.LoadTexture(MediaPath(bitmap));
    stone.alphaBlend = true;

    D3DXMATRIX step;
    D3DXMatrixScaling(&step, kStoneScaleX, kStoneScaleY, 0.0f);
    D3DXMatrixMultiply(&stone.scaling, &stone.scaling, &step);
    D3DXMatrixTranslation(&step, colX[col], rowY[row], 0.0f);
    D3DXMatrixMultiply(&stone.translation, &stone.translation, &step);
}

// Callers empty every stone first (ResetBoard, or nothing built yet at start-up); cells
// holding 0 are left as they are.
void CSudokuGame::RebuildStones(const int* source, float angle)
{
    placedCount = 0;
    for (int cell = 0; cell < kCellCount; ++cell) {
        const int v = source[cell];
        cellStone[cell] = -1;
        if (v == 0) continue;
        BuildStone(cell, v);
        // Cell 0 holds 0 for either colour; ClearEntries tells them apart by the value.
        cellStone[cell] = IsGivenValue(v) ? 0 : cell;
        ++placedCount;
        // -1 is the "no turn" mark, compared exactly as the flip passes it.
        if (angle != -1.0f) stones[cell].Rotate(angle, 0.0f, 0.0f);
    }
}
