// The solver record: peer tables over the 9 x 9 board and the solver's own cells
// (0 empty, 1-9 a digit; givens as plain digits, never x 10).
#pragma once

class CSolver {
public:
    int size;
    int blockSize;
    int lastIndex;
    int rowPeers[81][9];
    int colPeers[81][9];
    int boxPeers[81][9];
    int cells[81];

    // Clears cells and fills the three peer tables (slot 8 of each list is unused).
    void BuildPeerTables();
    // No peer of cell holds digit in cells; the cell itself is not looked at.
    bool IsCandidate(int cell, int digit) const;
    // Fills every empty cell from start on with the lexicographically smallest completion
    // that reading-order backtracking would find. False, with cells untouched, when there is
    // none. Givens are never tested against each other; empty cells before start stay empty
    // and do not constrain.
    bool Solve(int start);
};

// Number of completions of the givens in cells (0 empty, 1-9 a given) under the proper
// Sudoku rules, counted up to limit: givens that repeat a digit in a row, column or box,
// or a value outside 0-9, give 0. Used to check that shipped puzzles are unique.
int CountSolutions(const int cells[81], int limit);
