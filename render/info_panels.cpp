// The help panels: slid in and out sideways by the panel offset. Only their x changes here;
// the frame loop's scroll changes only their y, so the two combine in either order.
#include "game/sudoku_game.h"
#include "render/scene_layout.h"

void CSudokuGame::ToggleInfoPanels()
{
    const float dx = infoShown ? kPanelHiddenOffset : -kPanelHiddenOffset;
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, dx, 0.0f, 0.0f);
    for (int slot : {kInfoPanel1Slot, kInfoPanel2Slot})
        D3DXMatrixMultiply(&scenery[slot].translation, &scenery[slot].translation, &move);
    infoShown = !infoShown;
}
