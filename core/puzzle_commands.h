// The puzzle a run starts with when its command line names one: a puzzle file
// (nelox PUZZLE) or a freshly generated one of a grade (nelox --new GRADE [--seed N]).
// main sets it before the dialog runs; the game takes it once, right after start-up.
#pragma once

#include <cstdint>
#include <string>

#include "sudoku/generator.h"

struct StartPuzzle {
    enum Kind { kDefault, kFile, kNew };
    Kind kind = kDefault;
    std::string path;  // kFile: read as Laden reads it
    Grade grade = Grade::kMittel;
    bool haveSeed = false;  // kNew: without a seed, a fresh puzzle every run
    uint64_t seed = 0;
};

void SetStartPuzzle(const StartPuzzle& start);
