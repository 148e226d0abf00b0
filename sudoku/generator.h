// Graded puzzles from a seed: a random solved grid, givens taken away while the solution
// stays unique, and the result rated; candidates that miss the grade are thrown away.
// The same seed and request give the same puzzles on every machine.
#pragma once

#include <cstdint>
#include <string>

#include "sudoku/rater.h"

// none: any givens; point: a given's mirror through the centre is a given too; mirror: its
// mirror across the middle column is.
enum class Symmetry { kNone, kPoint, kMirror };
const char* SymmetryName(Symmetry symmetry);
bool SymmetryFromName(const char* name, Symmetry& symmetry);

struct PuzzleRequest {
    Grade grade = Grade::kMittel;
    Symmetry symmetry = Symmetry::kNone;
    // Minimal: no given (no symmetric pair, under a symmetry) can go without losing the
    // unique solution. Otherwise givens are taken away only until the grade is reached
    // and the givens are few enough for it, so the puzzle keeps more of them.
    bool minimal = true;
};

struct GeneratedPuzzle {
    int givens[81];  // 0 or the given digit
    int solution[81];
    int givenCount;
    Rating rating;
    int candidates;  // puzzles made until one met the request
};

// The puzzle numbered number (1, 2, ...) of the series that seed starts; the numbers are
// independent, so the first n puzzles of a longer run are those of a shorter one. False
// only if no candidate met the request within a generous bound.
bool GeneratePuzzle(const PuzzleRequest& request, uint64_t seed, int number, GeneratedPuzzle& out);

// "1_leicht_001.txt", "4_sehr_schwer_012.txt": the grade's place, its name (an underscore
// for the blank) and the number, three digits at least, so that a sorted listing shows the
// grades in order.
std::string PuzzleFileName(Grade grade, int number);

// A unique puzzle from which no given (no symmetric pair of givens, under a symmetry) can
// be taken without losing uniqueness.
bool IsMinimalPuzzle(const int givens[81], Symmetry symmetry = Symmetry::kNone);
// Every given's twin under the symmetry is a given too.
bool HasSymmetry(const int givens[81], Symmetry symmetry);
