// The board encoding shared by every per-cell array: index row x 9 + column; values 0
// empty, 1-9 entered, digit x 10 given.
#pragma once

constexpr int kCellCount = 81;
constexpr int kBoardSize = 9;

constexpr bool IsGivenValue(int value)
{
    return value > 9;
}
constexpr bool IsEnteredValue(int value)
{
    return value >= 1 && value <= 9;
}
constexpr int CellIndex(int row, int col)
{
    return row * kBoardSize + col;
}
