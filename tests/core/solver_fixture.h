// Shared by the core tests: a solver record as the game constructs it, boards written as
// 81-character strings, and random full grids.
#pragma once

#include <algorithm>
#include <random>
#include <string>

#include "sudoku/solver.h"

inline void InitSolver(CSolver& solver)
{
    solver.size = 9;
    solver.blockSize = 3;
    solver.lastIndex = 80;
    solver.BuildPeerTables();
}

// '.' or '0' empty, '1'-'9' a digit.
inline void LoadCells(int cells[81], const std::string& text)
{
    for (int i = 0; i < 81; ++i) {
        const char ch = text[static_cast<size_t>(i)];
        cells[i] = ch >= '1' && ch <= '9' ? ch - '0' : 0;
    }
}

inline std::string CellsText(const int cells[81])
{
    std::string text;
    for (int i = 0; i < 81; ++i)
        text += cells[i] >= 0 && cells[i] <= 9 ? static_cast<char>('0' + cells[i]) : '?';
    return text;
}

// A uniformly shuffled valid full grid, by randomised backtracking.
inline bool FillRandom(int grid[81], int idx, std::mt19937& rng)
{
    if (idx == 81) return true;
    int digits[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(digits, digits + 9, rng);
    const int row = idx / 9, col = idx % 9;
    for (int d : digits) {
        bool fits = true;
        for (int i = 0; i < 9 && fits; ++i) {
            const int box = (row / 3 * 3 + i / 3) * 9 + col / 3 * 3 + i % 3;
            fits = grid[row * 9 + i] != d && grid[i * 9 + col] != d && grid[box] != d;
        }
        if (!fits) continue;
        grid[idx] = d;
        if (FillRandom(grid, idx + 1, rng)) return true;
        grid[idx] = 0;
    }
    return false;
}

inline void RandomFullGrid(int grid[81], std::mt19937& rng)
{
    std::fill(grid, grid + 81, 0);
    FillRandom(grid, 0, rng);
}
