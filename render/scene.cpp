// The fixed scene, built once at start-up from the slot tables of scene_layout.h: the
// scenery slots, the playfield, the target marker, then the default puzzle and its stones.
#include "game/sudoku_game.h"
#include "render/scene_layout.h"

namespace {

const VertexRef* QuadRefs(QuadList list)
{
    switch (list) {
        case kBackgroundQuad:
            return backgroundQuad;
        case kPanelQuad:
            return panelQuad;
        case kTileQuad:
        case kQuadListCount:
            break;
    }
    return tileQuad;
}

void BuildFixedObject(CSudokuGame& game, Class_3D_Object& object, const SceneSlot& slot)
{
    object.BuildQuad(game.renderDevice.device, game.quadPositions, game.quadTexCoords, QuadRefs(slot.quad));
    object.LoadTexture(game.MediaPath(slot.bitmap));
    if (slot.alphaBlend) object.alphaBlend = true;

    D3DXMATRIX step;
    D3DXMatrixScaling(&step, slot.scaleX, slot.scaleY, 0.0f);
    D3DXMatrixMultiply(&object.scaling, &object.scaling, &step);
    D3DXMatrixTranslation(&step, slot.moveX, slot.moveY, 0.0f);
    D3DXMatrixMultiply(&object.translation, &object.translation, &step);
    // The help panels start hidden to the right of the visible square.
    if (slot.secondMove) {
        D3DXMatrixTranslation(&step, kPanelHiddenOffset, 0.0f, 0.0f);
        D3DXMatrixMultiply(&object.translation, &object.translation, &step);
    }
}

}  // namespace

void CSudokuGame::BuildScene()
{
    for (int slot = 0; slot < kSceneSlotCount; ++slot)
        BuildFixedObject(*this, scenery[slot], kSceneSlots[slot]);
    sceneryCount = kSceneSlotCount;

    BuildFixedObject(*this, playfield, kPlayfieldSlot);
    BuildFixedObject(*this, target, kTargetSlot);

    // At start-up only the givens of the default puzzle count.
    LoadPuzzleFile(MediaPath(kDefaultPuzzle), grid, false);
    RebuildStones(grid, -1.0f);
}
