// Seeded puzzle making: a full grid from a shuffled pattern, then givens taken away in
// point-symmetric pairs while the game's solver still finds exactly one solution.
#pragma once

#include <cstdint>
#include <string>

#include "assets/logic_grader.h"

// Small deterministic generator (the same on every standard library).
class PuzzleRandom {
public:
    explicit PuzzleRandom(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next();
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    template <typename T, int N>
    void Shuffle(T (&items)[N]) {
        for (int i = N - 1; i > 0; --i) {
            int j = Below(i + 1);
            T t = items[i];
            items[i] = items[j];
            items[j] = t;
        }
    }

private:
    uint64_t state_;
};

struct Puzzle {
    int givens[81];    // 0 or the given digit
    int solution[81];
    int givenCount;
    LogicLevel level;
};

struct GradeRule {
    int minGivens, maxGivens;
    LogicLevel easiest, hardest;  // the grade's range of needed techniques
};
inline constexpr GradeRule kEasyRule = {34, 38, LogicLevel::kNakedSingles, LogicLevel::kHiddenSingles};
inline constexpr GradeRule kMediumRule = {28, 31, LogicLevel::kHiddenSingles, LogicLevel::kLockedAndPairs};
inline constexpr GradeRule kHardRule = {22, 27, LogicLevel::kLockedAndPairs, LogicLevel::kBeyond};

void MakeSolvedGrid(PuzzleRandom& random, int grid[81]);

// Tries seeds derived from seed until a puzzle meets the rule; false after maxTries.
bool MakePuzzle(uint64_t seed, const GradeRule& rule, Puzzle& out, int maxTries = 400);

// The game's file format: nine lines of "|%d" (0 for empty) or "|*%d" (a given), CR LF.
std::string PuzzleFileText(const int givens[81]);
