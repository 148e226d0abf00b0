// Puzzles on paper: A4 pages with six puzzles each, and their solutions on pages of their own,
// drawn through cairo's PDF surface so the digits stay text a reader can search and copy.
#pragma once

#include <string>
#include <vector>

struct PrintedPuzzle {
    int givens[81];       // 0 or the given digit
    int solution[81];     // the completed board; read only for the solution pages
    std::string caption;  // UTF-8, shown above the grid: "Rätsel 3 · schwer"
};

// Writes the pages to path (replacing a regular file there). False with a line in error when
// the file cannot be written whole; a partly written file is then removed, since it is ours.
// Releases cairo's and fontconfig's caches when done, so call it where nothing else in the
// process draws text with them.
bool WritePuzzlePdf(const std::string& path, const std::vector<PrintedPuzzle>& puzzles, bool withSolutions,
                    std::string& error);

constexpr int kPuzzlesPerPage = 6;
