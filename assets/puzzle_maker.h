// The puzzles of the media directory: the default puzzle as players have always met it,
// and the graded collection beside it, made by the core's generator from a fixed seed (what
// nelox-generate --seed 1 --symmetry point writes for each grade).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sudoku/generator.h"

// The default puzzle, spiele\spiel1.txt, in the 81-character form (. empty).
extern const char kDefaultPuzzleLine[];

inline constexpr uint64_t kCollectionSeed = 1;
inline constexpr Symmetry kCollectionSymmetry = Symmetry::kPoint;
inline constexpr int kCollectionPerGrade = 50;

struct CollectionPuzzle {
    std::string gamePath;  // "spiele\leicht_001.txt"
    Grade grade;
    int number;  // from 1
};
// Every grade, kCollectionPerGrade puzzles each.
std::vector<CollectionPuzzle> CollectionPuzzles();

// The collection's puzzle: what nelox-generate makes for the same grade and number.
bool MakeCollectionPuzzle(const CollectionPuzzle& entry, GeneratedPuzzle& out);

// The file the game's own writer makes of these givens (0 or a digit per cell, or an
// 81-character line with . for empty): nine lines of "|0" and "|*d", CR LF.
std::string PuzzleFileText(const int givens[81]);
std::string PuzzleFileText(const char* line);
