// The search for boards the proper rules do not hold on: givens that repeat a digit in a
// unit, cells that stay empty (before the start) or hold no digit. Open cells take a digit
// no peer holds; a unit need not end up with every digit, so what must appear where is
// worked out by counting.
#pragma once

#include <cstdint>

#include "sudoku/solver_search.h"

namespace loose {

__extension__ typedef unsigned __int128 CellSet;

struct Board {
    CellSet cand[10];   // cand[d]: the open cells that may take d; index 0 unused
    CellSet holds[10];  // holds[d]: the cells holding d, givens and placed digits
    CellSet open;
    uint16_t present[27];   // per unit (rows 0-8, columns 9-17, boxes 18-26), the digits it holds
    uint16_t required[27];  // per unit, the digits it lacks and must end up with
    // Per digit, the units whose places for it changed since the single and the box-line
    // steps last looked at them.
    uint32_t singlesToDo[10];
    uint32_t lockedToDo[10];
    int filled;  // cells that end up holding a digit: givens and open cells
    uint8_t value[81];
};

// Loads cells (0 empty, 1-9 a given, anything else a cell that holds no digit); empty
// cells before start stay empty.
void Load(const int cells[81], int start, Board& b);
bool Propagate(Board& b);
// The digits (bit d) an open cell may still take; the digit of a filled one.
unsigned Candidates(const Board& b, int cell);
void Keep(Board& b, int cell, unsigned digits);
bool Place(Board& b, int cell, int digit);
// Counts the completions of b into found, up to found.limit.
void Count(const Board& b, Completions& found);
// The same with one way of branching (where the fewest candidates are or, with
// readingOrder, on the first open cell); false when it gave up after budget nodes.
bool Count(const Board& b, Completions& found, bool readingOrder, long budget);

}  // namespace loose
