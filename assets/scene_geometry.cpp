// Scene geometry for the painters, computed from render/scene_layout.h.
#include "assets/scene_geometry.h"

#include <cmath>
#include <cstdio>

// Turns the scene's layout tables into world rectangles and pixel sizes for the painters. Slots,
// stones and the marker all pass through this one function, so their bitmaps share the same scale
// and rounding, and GameBitmaps gathers the results into one list of file names with geometry.
// ScreenX and ScreenY map world points to client pixels by the same view extent.
SlotGeometry QuadGeometry(QuadList quad, float scaleX, float scaleY, float left, float top)
{
    SlotGeometry g;
    g.left = left;
    g.top = top;
    g.width = kQuadListSize[quad].width * scaleX;
    g.height = kQuadListSize[quad].height * scaleY;
    g.pixelWidth = static_cast<int>(std::lround(g.width / (2 * kViewHalfExtent) * kClientWidth));
    g.pixelHeight = static_cast<int>(std::lround(g.height / (2 * kViewHalfExtent) * kClientHeight));
    return g;
}

SlotGeometry SlotGeometryOf(const SceneSlot& slot)
{
    return QuadGeometry(slot.quad, slot.scaleX, slot.scaleY, slot.moveX, slot.moveY);
}

SlotGeometry StoneGeometry(int row, int col)
{
    return QuadGeometry(kTileQuad, kStoneScaleX, kStoneScaleY, kColX[col], kRowY[row]);
}

SlotGeometry TargetGeometry()
{
    return StoneGeometry(0, 0);
}

float ScreenX(float worldX)
{
    return (worldX / kViewHalfExtent + 1) / 2 * kClientWidth;
}
float ScreenY(float worldY)
{
    // World y grows upwards and screen y downwards: +kViewHalfExtent gives 0, 0 the middle,
    // -kViewHalfExtent the full client height.
    return (1 - worldY / kViewHalfExtent) / 2 * kClientHeight;
}

WorldRect HelpWindow()
{
    SlotGeometry panel = SlotGeometryOf(kSceneSlots[kInfoPanel1Slot]);
    // Top at the first panel's starting edge; bottom a few pixels above the screen's edge.
    return {panel.left, panel.top, panel.left + panel.width, -1.42f};
}

std::string NativeMediaPath(const std::string& gamePath)
{
    std::string out = gamePath;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string Formatted(const char* format, int digit)
{
    // Room for 63 characters; snprintf cuts off a longer name. The format must take exactly one
    // int.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, digit);
    return buffer;
}

std::vector<BitmapEntry> GameBitmaps()
{
    std::vector<BitmapEntry> list;
    for (const SceneSlot& slot : kSceneSlots) list.push_back({slot.bitmap, SlotGeometryOf(slot)});
    list.push_back({kPlayfieldSlot.bitmap, SlotGeometryOf(kPlayfieldSlot)});
    list.push_back({kTargetSlot.bitmap, TargetGeometry()});
    // All nine highlighted tiles get the geometry of digit 1's tile, so left and top are not each
    // digit's own place. The stones below likewise all use cell (0, 0).
    SlotGeometry tile = SlotGeometryOf(kSceneSlots[TileSlot(1)]);
    for (int d = 1; d <= 9; ++d) list.push_back({Formatted(kTileHighlightFormat, d), tile});
    for (int d = 1; d <= 9; ++d) {
        list.push_back({Formatted(kBlackStoneFormat, d), StoneGeometry(0, 0)});
        list.push_back({Formatted(kRedStoneFormat, d), StoneGeometry(0, 0)});
    }
    return list;
}

std::string IconPath(int size)
{
    return "icon" + std::to_string(size) + ".bmp";
}
