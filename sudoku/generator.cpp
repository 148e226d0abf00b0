// Solved grids by randomised search, digging under the core's solution counter, and the
// grade check that decides which candidates are kept.
#include "sudoku/generator.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "sudoku/puzzle_random.h"
#include "sudoku/solver.h"

namespace {

// GeneratePuzzle gives up after this many misses; out.candidates then stands at 200001 and out
// holds the last rejected puzzle.
constexpr int kMaxCandidates = 200000;

// --- solved grids

struct Filler {
    PuzzleRandom& random;
    int* grid;
    // Bit d - 1 is set while the digit d stands in that row, column or box. The masks start empty,
    // so grid must be empty too when a Filler is made.
    uint16_t row[9] = {}, col[9] = {}, box[9] = {};

    // c / 27 is the band of three rows, c % 9 / 3 the stack of columns: cell 50 gives 1 * 3 + 5 /
    // 3 = 4, the centre box.
    static int BoxOf(int c) { return c / 27 * 3 + c % 9 / 3; }

    uint16_t Free(int c) const
    {
        return static_cast<uint16_t>(~(row[c / 9] | col[c % 9] | box[BoxOf(c)]) & 0x1FF);
    }

    // Undoing needs the same d that was set, because the masks are cleared by d and not by what
    // grid holds.
    void Set(int c, int d, bool on)
    {
        const uint16_t bit = static_cast<uint16_t>(1u << (d - 1));
        if (on) {
            row[c / 9] |= bit, col[c % 9] |= bit, box[BoxOf(c)] |= bit;
        } else {
            row[c / 9] &= ~bit, col[c % 9] &= ~bit, box[BoxOf(c)] &= ~bit;
        }
        grid[c] = on ? d : 0;
    }

    // Fills the open cell with the fewest digits left, digits in random order.
    bool Fill()
    {
        int best = -1, bestCount = 10;
        for (int c = 0; c < 81; ++c) {
            if (grid[c]) continue;
            const int n = std::popcount(Free(c));
            if (n < bestCount) best = c, bestCount = n;
            // One digit left is forced and none is a dead end, so the scan can stop. With none,
            // the loop below has nothing to try and the call returns false to the level above.
            if (n <= 1) break;
        }
        if (best < 0) return true;
        int digits[9], n = 0;
        for (unsigned m = Free(best); m; m &= m - 1) digits[n++] = std::countr_zero(m) + 1;
        random.Shuffle(digits, n);
        for (int i = 0; i < n; ++i) {
            Set(best, digits[i], true);
            if (Fill()) return true;
            Set(best, digits[i], false);
        }
        return false;
    }
};

void MakeSolvedGrid(PuzzleRandom& random, int grid[81])
{
    for (int c = 0; c < 81; ++c) grid[c] = 0;
    Filler filler{random, grid};
    filler.Fill();
}

// --- digging

// The groups of cells that come and go together under the symmetry.
int Orbits(Symmetry symmetry, int orbits[81][2])
{
    int n = 0;
    for (int c = 0; c < 81; ++c) {
        const int r = c / 9, k = c % 9;
        // Cell 10 (row 1, column 1) pairs with 70 under kPoint and with 9 + 8 - 1 = 16 under
        // kMirror.
        const int twin = symmetry == Symmetry::kPoint    ? 80 - c
                         : symmetry == Symmetry::kMirror ? r * 9 + 8 - k
                                                         : c;
        // A pair is recorded from its lower cell, a cell that is its own twin with both entries
        // equal: 81 orbits for kNone, 41 for kPoint, 45 for kMirror.
        if (twin < c) continue;
        orbits[n][0] = c;
        orbits[n][1] = twin;
        ++n;
    }
    return n;
}

// Givens each grade may keep at most when the puzzle need not be minimal.
constexpr int kLooseGivens[kGradeCount] = {34, 30, 28, 26, 25};

// Takes orbit after orbit away, in random order, as long as the solution stays unique.
// A minimal dig tries every orbit once: later removals only add solutions, so what was
// refused once stays refused. A loose dig stops as soon as the puzzle has its grade.
void Dig(const PuzzleRequest& request, PuzzleRandom& random, GeneratedPuzzle& out)
{
    int orbits[81][2];
    const int n = Orbits(request.symmetry, orbits);
    int order[81];
    for (int i = 0; i < n; ++i) order[i] = i;
    random.Shuffle(order, n);
    std::memcpy(out.givens, out.solution, sizeof out.givens);
    out.givenCount = 81;
    const int loose = kLooseGivens[static_cast<int>(request.grade)];
    for (int i = 0; i < n; ++i) {
        const int a = orbits[order[i]][0], b = orbits[order[i]][1];
        out.givens[a] = out.givens[b] = 0;
        // Counting to 2 is enough to tell one solution from several.
        if (CountSolutions(out.givens, 2) != 1) {
            out.givens[a] = out.solution[a];
            out.givens[b] = out.solution[b];
            continue;
        }
        out.givenCount -= a == b ? 1 : 2;
        // Rating waits until few enough givens are left. If the grade does not match yet, digging
        // goes on and the next successful removal is rated again.
        if (!request.minimal && out.givenCount <= loose) {
            RatePuzzle(out.givens, out.rating);
            if (out.rating.grade == request.grade) return;
        }
    }
    RatePuzzle(out.givens, out.rating);
}

uint64_t StreamSeed(const PuzzleRequest& request, uint64_t seed, int number)
{
    uint64_t state = seed;
    uint64_t mixed = PuzzleRandom::SplitMix(state);
    // The fields take separate bits, so requests and numbers under one seed start different
    // streams: number 3, grade value 2, kPoint and minimal give 0x300 ^ 0x20 ^ 2 ^ 1 = 0x323.
    state = mixed ^ (static_cast<uint64_t>(number) << 8) ^ (static_cast<uint64_t>(request.grade) << 4) ^
            (static_cast<uint64_t>(request.symmetry) << 1) ^ (request.minimal ? 1u : 0u);
    return PuzzleRandom::SplitMix(state);
}

}  // namespace

bool GeneratePuzzle(const PuzzleRequest& request, uint64_t seed, int number, GeneratedPuzzle& out)
{
    PuzzleRandom random(StreamSeed(request, seed, number));
    for (out.candidates = 1; out.candidates <= kMaxCandidates; ++out.candidates) {
        MakeSolvedGrid(random, out.solution);
        Dig(request, random, out);
        // A broken board is graded kExtrem as well, so for that grade the contradiction has to be
        // checked separately.
        if (out.rating.grade != request.grade || out.rating.contradiction) continue;
        if (CountSolutions(out.givens, 2) != 1) continue;
        return true;
    }
    return false;
}

bool IsMinimalPuzzle(const int givens[81], Symmetry symmetry)
{
    if (CountSolutions(givens, 2) != 1) return false;
    int cells[81];
    std::memcpy(cells, givens, sizeof cells);
    int orbits[81][2];
    const int n = Orbits(symmetry, orbits);
    for (int i = 0; i < n; ++i) {
        const int a = orbits[i][0], b = orbits[i][1];
        // Taking nothing away keeps the solution unique, so an empty orbit would make a minimal
        // puzzle look reducible.
        if (!cells[a] && !cells[b]) continue;
        cells[a] = cells[b] = 0;
        const bool stillUnique = CountSolutions(cells, 2) == 1;
        cells[a] = givens[a];
        cells[b] = givens[b];
        if (stillUnique) return false;
    }
    return true;
}

// Compares whether cells are filled, not their digits; under kNone each cell meets itself and the
// answer is true.
bool HasSymmetry(const int givens[81], Symmetry symmetry)
{
    int orbits[81][2];
    const int n = Orbits(symmetry, orbits);
    for (int i = 0; i < n; ++i)
        if ((givens[orbits[i][0]] != 0) != (givens[orbits[i][1]] != 0)) return false;
    return true;
}

std::string PuzzleFileName(Grade grade, int number)
{
    // Holds the largest int: "_2147483647.txt" is 15 characters plus the terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "_%03d.txt", number);
    std::string name = std::to_string(static_cast<int>(grade) + 1) + "_" + GradeName(grade) + digits;
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    return name;
}

namespace {
const char* const kSymmetryNames[] = {"none", "point", "mirror"};
}

const char* SymmetryName(Symmetry symmetry)
{
    return kSymmetryNames[static_cast<int>(symmetry)];
}

// Matches exactly, case included, and leaves symmetry untouched when it returns false.
bool SymmetryFromName(const char* name, Symmetry& symmetry)
{
    for (int s = 0; s < 3; ++s)
        if (std::strcmp(name, kSymmetryNames[s]) == 0) {
            symmetry = static_cast<Symmetry>(s);
            return true;
        }
    return false;
}
