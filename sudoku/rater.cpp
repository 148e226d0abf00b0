// The rating loop: singles first, then the other techniques from the easiest on, going back
// to singles after every step that changed the board; the names of grades and techniques.
#include "sudoku/rater.h"

#include <cstring>

#include "sudoku/candidate_grid.h"

namespace {

using rating::CandidateGrid;
using rating::kUnits;

// Every digit a unit lacks must still have a place there; each digit with exactly one
// place goes there. Returns the number placed; a unit short of a digit breaks the board.
int HiddenSingles(CandidateGrid& g)
{
    int placed = 0;
    for (int u = 0; u < 27 && !g.broken; ++u) {
        unsigned once = 0, twice = 0, held = 0;
        for (uint8_t c : kUnits.cells[u]) {
            const unsigned m = g.candidates[c];
            twice |= once & m;
            once |= m;
            if (g.value[c]) held |= 1u << (g.value[c] - 1);
        }
        if ((once | held) != rating::kAllDigits) {
            g.broken = true;
            break;
        }
        for (unsigned single = once & ~twice; single; single &= single - 1) {
            const unsigned bit = single & (0u - single);
            for (uint8_t c : kUnits.cells[u])
                if (g.candidates[c] & bit) {
                    g.Place(c, std::countr_zero(bit) + 1);
                    ++placed;
                    break;
                }
        }
    }
    return placed;
}

// Every open cell with one digit left takes it; an open cell with none breaks the board.
int NakedSingles(CandidateGrid& g)
{
    int placed = 0;
    for (int c = 0; c < 81 && !g.broken; ++c) {
        if (g.value[c]) continue;
        const unsigned m = g.candidates[c];
        if (m == 0) {
            g.broken = true;
        } else if ((m & (m - 1)) == 0) {
            g.Place(c, std::countr_zero(m) + 1);
            ++placed;
        }
    }
    return placed;
}

bool Apply(Technique t, CandidateGrid& g)
{
    switch (t) {
        case Technique::kLockedCandidates:
            return rating::LockedCandidates(g);
        case Technique::kNakedPair:
            return rating::NakedSubset(g, 2);
        case Technique::kHiddenPair:
            return rating::HiddenSubset(g, 2);
        case Technique::kNakedTriple:
            return rating::NakedSubset(g, 3);
        case Technique::kHiddenTriple:
            return rating::HiddenSubset(g, 3);
        case Technique::kNakedQuad:
            return rating::NakedSubset(g, 4);
        case Technique::kHiddenQuad:
            return rating::HiddenSubset(g, 4);
        case Technique::kXWing:
            return rating::Fish(g, 2);
        case Technique::kXYWing:
            return rating::XYWing(g);
        case Technique::kXYZWing:
            return rating::XYZWing(g);
        case Technique::kSwordfish:
            return rating::Fish(g, 3);
        case Technique::kJellyfish:
            return rating::Fish(g, 4);
        case Technique::kSimpleColouring:
            return rating::SimpleColouring(g);
        default:
            return false;
    }
}

}  // namespace

void rating::Rate(CandidateGrid& g, Rating& out, StepWatch watch, void* context)
{
    std::memset(out.uses, 0, sizeof out.uses);
    auto used = [&](Technique t, int times) {
        out.uses[static_cast<int>(t)] += times;
        if (watch) watch(t, g, context);
    };
    while (g.open > 0 && !g.broken) {
        if (int n = HiddenSingles(g)) {
            used(Technique::kHiddenSingle, n);
            continue;
        }
        if (g.broken) break;
        if (int n = NakedSingles(g)) {
            used(Technique::kNakedSingle, n);
            continue;
        }
        if (g.broken) break;
        bool progressed = false;
        for (int t = static_cast<int>(Technique::kLockedCandidates); t < kTechniqueCount && !progressed; ++t)
            if (Apply(static_cast<Technique>(t), g)) {
                used(static_cast<Technique>(t), 1);
                progressed = true;
            }
        if (!progressed) break;
    }
    out.contradiction = g.broken;
    out.finished = g.open == 0 && !g.broken;
    out.hardest = Technique::kHiddenSingle;
    for (int t = 0; t < kTechniqueCount; ++t)
        if (out.uses[t]) out.hardest = static_cast<Technique>(t);
    out.grade = out.finished ? GradeOfTechnique(out.hardest) : Grade::kExtrem;
    for (int c = 0; c < 81; ++c) out.cells[c] = g.value[c];
}

bool rating::Givens(CandidateGrid& g, const int cells[81])
{
    for (int c = 0; c < 81 && !g.broken; ++c) {
        if (cells[c] < 0 || cells[c] > 9)
            g.broken = true;
        else if (cells[c])
            g.Place(c, cells[c]);
    }
    return !g.broken;
}

void RatePuzzle(const int cells[81], Rating& out)
{
    CandidateGrid g;
    rating::Givens(g, cells);
    rating::Rate(g, out);
}

Grade GradeOfTechnique(Technique technique)
{
    if (technique <= Technique::kNakedSingle) return Grade::kLeicht;
    if (technique <= Technique::kHiddenQuad) return Grade::kMittel;
    return Grade::kSchwer;
}

namespace {
const char* const kGradeNames[kGradeCount] = {"leicht", "mittel", "schwer", "extrem"};
}

const char* GradeName(Grade grade)
{
    return kGradeNames[static_cast<int>(grade)];
}

bool GradeFromName(const char* name, Grade& grade)
{
    for (int g = 0; g < kGradeCount; ++g)
        if (std::strcmp(name, kGradeNames[g]) == 0) {
            grade = static_cast<Grade>(g);
            return true;
        }
    return false;
}

const char* TechniqueName(Technique technique)
{
    static const char* const kNames[kTechniqueCount] = {
        "versteckter Einer",
        "nackter Einer",
        "gesperrte Kandidaten",
        "nacktes Paar",
        "verstecktes Paar",
        "nacktes Tripel",
        "verstecktes Tripel",
        "nacktes Quartett",
        "verstecktes Quartett",
        "X-Wing",
        "XY-Wing",
        "XYZ-Wing",
        "Schwertfisch",
        "Qualle",
        "einfache F\xC3\xA4rbung",
    };
    return kNames[static_cast<int>(technique)];
}
