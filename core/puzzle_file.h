// Puzzle text files: nine lines of nine cells, each a bar, a star for a given digit, and
// one digit. The reader fills a board (grid encoding) and the solver's cells; the writer
// replaces a file only once the new one is completely on disk. Pure functions of their
// arguments: the game object's LoadPuzzleFile and the tools call them.
#pragma once

#include <cstddef>

// Reads the puzzle at path. Line breaks are LF, CR or CR LF; "|" is ignored; "*" makes the
// next cell character a given; any other character is a cell, its digit or 0 for a
// non-digit. board[row * 9 + column] takes digit x 10 for a given, the digit for an
// unstarred cell when loadValues (else 0); cells[k] takes the given's digit (else 0), k
// counting the cell characters stored so far. Cell characters with no cell (past the
// ninth of a line, after the ninth line break) are dropped. Board cells the file does not
// reach keep their values; cells entries it does not reach are cleared, so no earlier
// puzzle's givens stay behind.
// A path that cannot be opened or read (a directory, say) prints
// "Fehler beim Eröffnen von <path> \n" on standard output and returns false with board and
// cells untouched.
bool ReadPuzzleFile(const char* path, int board[81], int cells[81], bool loadValues);

// The same reading rules over text in memory (what nelox-solve and the fuzzer feed).
void ParsePuzzleText(const char* text, size_t length, int board[81], int cells[81], bool loadValues);

// Writes board as "|%d" per entered or empty cell and "|*%d" (value / 10) per given, with
// CR LF after column 8 of every row. The text goes to a temporary file beside the target,
// is flushed to disk and renamed over the target; a target that exists keeps its
// permissions. If the target or its directory cannot be opened for writing, prints
// "Fehler beim Eröffnen von <path> \n"; if writing fails later, prints
// "Fehler beim Speichern von <path> \n". Either way the old file stays as it was and the
// result is false.
bool WritePuzzleFile(const char* path, const int board[81]);

// The save operation under the name the game calls; reports failures as above.
void SavePuzzleFile(const char* path, const int* board);
