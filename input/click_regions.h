// Where a click lands: the three strips of the client area and the board's cell grid, in
// client pixels (x right, y down from the client area's top-left corner). Bounds are
// inclusive unless a name says otherwise. They fit the 894 x 567 client area the window
// keeps, so every range stays on what it hits.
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
