// The fast search for boards under the proper rules (every row, column and box ends up
// holding each digit once): per digit and band of three rows a 27-bit set of the cells
// that may still hold it, with singles and the band and stack matchings as propagation.
#pragma once

#include <cstdint>

#include "sudoku/solver_search.h"

namespace bands {

struct Board {
    uint32_t cand[3][9];      // band, digit - 1: bit row % 3 * 9 + column; a solved cell keeps its bit
    uint32_t unsolved[3];     // per band, the cells not yet solved
    uint32_t rowsToPlace[3];  // per band, bit (digit - 1) * 3 + row % 3: the row still lacks it
    uint32_t dirty;           // bit band * 9 + digit - 1: the set changed since it was looked at
    uint32_t stacksToDo;      // bit digit - 1: its sets changed since its stacks were looked at
};

// The board of cells (0 empty, 1-9 a given) with every empty cell from start on open;
// false when the proper rules do not hold: a value that is no digit, an empty cell before
// start, a digit repeated in a unit.
bool Load(const int cells[81], int start, Board& b);
// Puts digit (1-9) into cell; false when the cell cannot take it.
bool Place(Board& b, int cell, int digit);
// Fills and prunes what is forced; false when the board has no completion.
bool Propagate(Board& b);
// The digits (bit d for digit d) cell may still hold; a solved cell's own digit.
unsigned Candidates(const Board& b, int cell);
// Takes every digit outside digits (bit d for digit d) away from cell.
void Keep(Board& b, int cell, unsigned digits);
// Counts the completions of b into found, up to found.limit, branching where the fewest
// candidates are or, with readingOrder, on the first open cell. False when it gave up
// after budget dead ends (choices that propagation refutes); below zero, no limit.
bool Count(const Board& b, Completions& found, bool readingOrder = false, long budget = -1);
// Counts completions of b into found like Count, but each one found after the first must
// be smaller in reading order than those before: a search that branches where the fewest
// candidates are and, once it holds a completion, looks only for smaller ones. When it
// stops short of found.limit, found.smallest is the smallest of all (smallestOfAll).
void Smallest(const Board& b, Completions& found);

}  // namespace bands
