// Grades a puzzle by the techniques a person needs to solve it without guessing: naked
// singles, hidden singles, then locked candidates and naked pairs. Cells are 0 (empty)
// or 1-9.
#pragma once

enum class LogicLevel {
    kNakedSingles,   // every step is a cell with a single candidate
    kHiddenSingles,  // some step needs a digit with a single place in a row, column or box
    kLockedAndPairs, // some step needs locked candidates or naked pairs
    kBeyond,         // these techniques get stuck (or the givens contradict each other)
};

// The hardest technique the solve needed; solved (if given) receives the board as far as it got.
LogicLevel GradePuzzle(const int cells[81], int solved[81] = nullptr);
