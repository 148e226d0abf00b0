// Grid shuffling, symmetric digging with the core's solution counter, and grading.
#include "assets/puzzle_maker.h"

#include "core/solver.h"

uint32_t PuzzleRandom::Next() {
    // SplitMix64: tiny, well mixed, and fixed by its definition.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}

void MakeSolvedGrid(PuzzleRandom& random, int grid[81]) {
    // The classic pattern (row r, column c) -> (3 (r % 3) + r / 3 + c) % 9 is a valid grid;
    // relabelling digits and permuting bands, stacks, rows within bands and columns within
    // stacks keeps it valid and reaches a large family of grids.
    int digits[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    random.Shuffle(digits);
    int bands[3] = {0, 1, 2}, stacks[3] = {0, 1, 2};
    random.Shuffle(bands);
    random.Shuffle(stacks);
    int rows[9], cols[9];
    for (int b = 0; b < 3; ++b) {
        int inner[3] = {0, 1, 2}, innerCols[3] = {0, 1, 2};
        random.Shuffle(inner);
        random.Shuffle(innerCols);
        for (int i = 0; i < 3; ++i) {
            rows[b * 3 + i] = bands[b] * 3 + inner[i];
            cols[b * 3 + i] = stacks[b] * 3 + innerCols[i];
        }
    }
    bool transpose = random.Below(2) == 1;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            int pr = rows[r], pc = cols[c];
            if (transpose) {
                int t = pr;
                pr = pc;
                pc = t;
            }
            grid[r * 9 + c] = digits[(3 * (pr % 3) + pr / 3 + pc) % 9];
        }
}

namespace {

// One attempt: remove symmetric pairs in random order while the solution stays unique, and
// stop as soon as the givens reach the target.
void Dig(PuzzleRandom& random, const int solution[81], int target, Puzzle& out) {
    for (int c = 0; c < 81; ++c) out.givens[c] = solution[c], out.solution[c] = solution[c];
    int order[41];
    for (int i = 0; i < 41; ++i) order[i] = i;  // cell i and its mirror 80 - i
    random.Shuffle(order);
    int count = 81;
    for (int cell : order) {
        int mirror = 80 - cell;
        int removed = cell == mirror ? 1 : 2;
        if (count - removed < target) continue;
        int keepA = out.givens[cell], keepB = out.givens[mirror];
        out.givens[cell] = out.givens[mirror] = 0;
        if (CountSolutions(out.givens, 2) == 1) {
            count -= removed;
        } else {
            out.givens[cell] = keepA;
            out.givens[mirror] = keepB;
        }
    }
    out.givenCount = count;
    out.level = GradePuzzle(out.givens);
}

}  // namespace

bool MakePuzzle(uint64_t seed, const GradeRule& rule, Puzzle& out, int maxTries) {
    for (int attempt = 0; attempt < maxTries; ++attempt) {
        PuzzleRandom random(seed * 1000003ull + attempt);
        int solution[81];
        MakeSolvedGrid(random, solution);
        int target = rule.minGivens + random.Below(rule.maxGivens - rule.minGivens + 1);
        Dig(random, solution, target, out);
        if (out.givenCount >= rule.minGivens && out.givenCount <= rule.maxGivens && out.level >= rule.easiest &&
            out.level <= rule.hardest)
            return true;
    }
    return false;
}

std::string PuzzleFileText(const int givens[81]) {
    std::string text;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            int v = givens[r * 9 + c];
            text += v ? "|*" : "|";
            text += static_cast<char>('0' + v);
        }
        text += "\r\n";
    }
    return text;
}
