// The plain search as the game's solver was first defined: cells in index order, digits
// ascending, each digit tried with the candidate test of the peer tables, nothing else.
// The yardstick Solve is measured against. A cap on placements lets boards made to defeat
// it end; a capped run says so.
#pragma once

#include "sudoku/solver.h"

class PlainSearch {
public:
    PlainSearch(CSolver& solver, long cap) : solver(solver), cap(cap) {}

    // Solve(start) of the first definition; false also when the cap was hit.
    bool Solve(int start)
    {
        int idx = start;
        while (idx <= solver.lastIndex && solver.cells[idx] != 0) ++idx;
        if (idx > solver.lastIndex) return true;
        for (int d = 1; d <= solver.size; ++d) {
            if (!solver.IsCandidate(idx, d)) continue;
            if (++placements > cap) {
                capped = true;
                return false;
            }
            solver.cells[idx] = d;
            if (Solve(idx + 1)) return true;
            solver.cells[idx] = 0;
            if (capped) return false;
        }
        return false;
    }

    long placements = 0;
    bool capped = false;

private:
    CSolver& solver;
    long cap;
};
