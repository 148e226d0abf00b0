// The solving path in words: each step of the rater as German lines, one per step (one per
// digit placed for a round of singles), with cells in the game's own words ("Zeile 3,
// Spalte 5", counted from 1).
#pragma once

#include <string>
#include <vector>

#include "sudoku/candidate_grid.h"

namespace rating {

void ExplainStep(const Step& step, std::vector<std::string>& lines);

// The whole path of a puzzle (0 empty, 1-9 a given) and its rating.
std::vector<std::string> ExplainPuzzle(const int cells[81], Rating& rating);

}  // namespace rating
