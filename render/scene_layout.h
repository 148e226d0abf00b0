// The fixed scene as data: every scenery slot, the playfield and the target with bitmap,
// quad list, scale, translation and blending; the stone grid and its bitmaps. BuildScene,
// the stones and the asset generator all read these tables, so a bitmap is always drawn
// for the size its quad has on screen.
#pragma once

#include "core/assertions.h"

enum QuadList { kTileQuad, kBackgroundQuad, kPanelQuad, kQuadListCount };

// Size of each quad list before scaling, in world units.
struct QuadSize {
    float width;
    float height;
};
inline constexpr QuadSize kQuadListSize[kQuadListCount] = {{0.56f, 1.0f}, {2.0f, 2.0f}, {1.0f, 2.9f}};

struct SceneSlot {
    const char* bitmap;  // relative media path, backslashes as the game names it
    QuadList quad;
    float scaleX, scaleY;
    float moveX, moveY;
    bool secondMove;  // the info panels are moved once more by (kPanelHiddenOffset, 0)
    bool alphaBlend;
};

inline constexpr int kSceneSlotCount = 21;
inline constexpr float kPanelHiddenOffset = 2.0f;

inline constexpr SceneSlot kSceneSlots[kSceneSlotCount] = {
    {"spielbereich\\HG1.bmp", kBackgroundQuad, 1.45f, 1.5f, -1.45f, 1.45f, false, false},
    {"spielbereich\\info1.bmp", kPanelQuad, 0.61f, 0.946f, 0.83f, 1.43f, true, false},
    {"spielbereich\\info2.bmp", kPanelQuad, 0.61f, 0.946f, 0.83f, -1.48f, true, false},
    {"spielbereich\\HG2.bmp", kBackgroundQuad, 1.45f, 1.46f, -1.45f, 1.47f, false, true},
    {"up\\Taste1.bmp", kTileQuad, 0.22f, 0.21f, -1.395f, 1.34f, false, false},
    {"up\\Taste2.bmp", kTileQuad, 0.22f, 0.21f, -1.395f, 1.08f, false, false},
    {"up\\Taste3.bmp", kTileQuad, 0.22f, 0.21f, -1.395f, 0.825f, false, false},
    {"up\\Taste4.bmp", kTileQuad, 0.22f, 0.21f, -1.395f, 0.569f, false, false},
    {"up\\Taste5.bmp", kTileQuad, 0.22f, 0.21f, -1.395f, 0.307f, false, false},
    {"up\\Taste6.bmp", kTileQuad, 0.22f, 0.21f, -1.395f, 0.045f, false, false},
    {"up\\Taste7.bmp", kTileQuad, 0.22f, 0.21f, -1.395f, -0.212f, false, false},
    {"up\\Taste8.bmp", kTileQuad, 0.22f, 0.21f, -1.395f, -0.469f, false, false},
    {"up\\Taste9.bmp", kTileQuad, 0.22f, 0.21f, -1.395f, -0.73f, false, false},
    {"button\\clear.bmp", kTileQuad, 0.22f, 0.21f, -1.395f, -1.09f, false, false},
    {"button\\close.bmp", kTileQuad, 0.335f, 0.135f, 0.575f, -1.17f, false, false},
    {"button\\help.bmp", kTileQuad, 0.335f, 0.135f, 0.575f, -0.93f, false, false},
    {"button\\solve.bmp", kTileQuad, 0.335f, 0.135f, 0.575f, -0.67f, false, false},
    {"button\\undo.bmp", kTileQuad, 0.335f, 0.135f, 0.575f, -0.39f, false, false},
    {"button\\save.bmp", kTileQuad, 0.335f, 0.135f, 0.575f, 0.695f, false, false},
    {"button\\load.bmp", kTileQuad, 0.335f, 0.135f, 0.575f, 0.935f, false, false},
    {"button\\sound.bmp", kTileQuad, 0.335f, 0.135f, 0.575f, 1.33f, false, false},
};

inline constexpr SceneSlot kPlayfieldSlot = {
    "spielbereich\\spielbereich.bmp", kTileQuad, 2.85f, 2.6f, -1.173f, 1.29f, false, false};
inline constexpr SceneSlot kTargetSlot = {
    "spielbereich\\target.bmp", kTileQuad, 0.34f, 0.29f, -1.175f, 1.29f, false, true};

// Scenery slot of digit tile d (1-9) and of the two info panels.
constexpr int TileSlot(int digit)
{
    NELOX_ASSERT(digit >= 1 && digit <= 9);
    return digit + 3;
}
inline constexpr int kInfoPanel1Slot = 1;
inline constexpr int kInfoPanel2Slot = 2;

// Tile images: normal and highlighted, formatted with the digit 1-9.
inline constexpr const char* kTileNormalFormat = "up\\Taste%d.bmp";
inline constexpr const char* kTileHighlightFormat = "over\\Over%d.bmp";

// Stones: top-left corners per column and row, scale of tileQuad, bitmaps per digit.
inline constexpr float kColX[9] = {-1.17f, -0.992f, -0.814f, -0.636f, -0.458f,
                                   -0.28f, -0.102f, 0.076f,  0.254f};
inline constexpr float kRowY[9] = {1.278f, 0.99f, 0.702f, 0.414f, 0.126f, -0.162f, -0.452f, -0.747f, -1.04f};
inline constexpr float kStoneScaleX = 0.3f;
inline constexpr float kStoneScaleY = 0.268f;
inline constexpr const char* kBlackStoneFormat = "steine\\sw\\stein%d.bmp";
inline constexpr const char* kRedStoneFormat = "steine\\rot\\stein%d.bmp";

inline constexpr const char* kDefaultPuzzle = "spiele\\spiel1.txt";
inline constexpr const char* kMusicFile = "MP3\\test.mp3";

// The camera shows x, y in [-kViewHalfExtent, kViewHalfExtent] over the whole client area.
inline constexpr float kViewHalfExtent = 1.449747f;  // 3.5 * tan(pi / 8)
inline constexpr int kClientWidth = 894;
inline constexpr int kClientHeight = 567;
