// Where a click lands, in client pixels (x right, y down from the client area's top-left
// corner): the three strips of the client area, the board's cell grid, the tiles and the
// clear button of the left column and the command buttons. Bounds are inclusive unless a
// name says otherwise. They fit the 894 x 567 client area the window keeps, so every range
// stays on what it hits.
#pragma once

struct PixelSpan {
    int first;
    int last;  // inclusive
    constexpr bool Contains(int v) const { return first <= v && v <= last; }
};

enum ClickStrip { kStripTiles, kStripBoard, kStripCommands, kClickStripCount };

// Horizontal extent of each strip; they do not overlap, so a click is in at most one.
inline constexpr PixelSpan kStripX[kClickStripCount] = {
    {17, 53},    // digit tiles and the clear button
    {86, 577},   // the board, as far as clicks reach it
    {625, 685},  // the command buttons
};

// The board grid: cells of 55 x 56 pixels from (86, 32). The grid itself reaches x = 580,
// but clicks stop at the board strip's right edge (577).
inline constexpr int kBoardLeft = 86;
inline constexpr int kBoardTop = 32;
inline constexpr int kCellWidth = 55;
inline constexpr int kCellHeight = 56;

// Tile N (1-9) at index N - 1, top to bottom, 40 pixels high every 50; the clear button below.
inline constexpr PixelSpan kTileY[9] = {
    {20, 60}, {70, 110}, {120, 160}, {170, 210}, {220, 260}, {270, 310}, {320, 360}, {370, 410}, {420, 460},
};
inline constexpr PixelSpan kClearButtonY = {500, 536};

// The command column, top to bottom.
enum CommandButton {
    kButtonSound,
    kButtonLoad,
    kButtonSave,
    kButtonUndo,
    kButtonSolve,
    kButtonHelp,
    kButtonClose,
    kCommandButtonCount
};
inline constexpr PixelSpan kCommandButtonY[kCommandButtonCount] = {
    {25, 48}, {102, 124}, {149, 173}, {362, 385}, {416, 440}, {467, 490}, {514, 537},
};
