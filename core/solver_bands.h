// The fast search for boards under the proper rules (every row, column and box ends up
// holding each digit once): per digit and band of three rows a 27-bit set of the cells
// that may still hold it, with singles and the band and stack matchings as propagation.
#pragma once

#include <cstdint>

#include "core/solver_search.h"

namespace bands {

struct Board {
    uint32_t cand[9][3];      // digit - 1, band: bit row % 3 * 9 + column; a solved cell keeps its bit
    uint32_t unsolved[3];     // per band, the cells not yet solved
    uint32_t rowsToPlace[3];  // per band, bit (digit - 1) * 3 + row % 3: the row still lacks it
    uint32_t dirty;           // digits whose sets changed since they were last looked at
};

// A board with every cell open; then Place puts each given in.
void Clear(Board& b);
// Puts digit (1-9) into cell; false when the cell cannot take it.
bool Place(Board& b, int cell, int digit);
// Fills and prunes what is forced; false when the board has no completion.
bool Propagate(Board& b);
// The digits (bit d for digit d) cell may still hold; a solved cell's own digit.
unsigned Candidates(const Board& b, int cell);
// Takes every digit outside digits (bit d for digit d) away from cell.
void Keep(Board& b, int cell, unsigned digits);
// Counts the completions of b into found, up to found.limit.
void Count(const Board& b, Completions& found);

}  // namespace bands
