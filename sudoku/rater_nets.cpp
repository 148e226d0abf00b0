// Forcing nets, the last resort: an assumption (a candidate true, or false) is followed on a
// copy of the board through singles, through singles and the first eliminations, or through
// forcing nets themselves. An assumption that breaks the board is wrong; what every digit of
// a cell, or every place of a digit in a unit, leads to alike is true.
#include "sudoku/candidate_grid.h"

namespace rating {

namespace {

constexpr int kMaxNetDepth = 2;

// Follows the board's consequences; the number of steps taken (placements and eliminating
// steps), the board broken when they contradict.
int Propagate(CandidateGrid& g, Technique kind)
{
    int steps = 0;
    while (g.open > 0 && !g.broken) {
        int n = HiddenSingles(g, true);
        if (!n && !g.broken) n = HiddenSingles(g, false);
        if (!n && !g.broken) n = NakedSingles(g);
        if (n) {
            steps += n;
            continue;
        }
        if (g.broken || kind == Technique::kForcingNet) break;
        const bool more = LockedCandidates(g) || NakedSubset(g, 2) || HiddenSubset(g, 2) || Fish(g, 2) ||
                          (kind == Technique::kNestedForcingNet && g.netDepth < kMaxNetDepth &&
                           ForcingNet(g, Technique::kForcingNet));
        if (!more) break;
        ++steps;
    }
    return steps;
}

CandidateGrid Assume(const CandidateGrid& g, int c, int d, bool truth, Technique kind, int& steps)
{
    CandidateGrid copy = g;
    ++copy.netDepth;
    if (truth)
        copy.Place(c, d + 1);
    else
        copy.Eliminate(c, static_cast<uint16_t>(1u << d));
    steps = Propagate(copy, kind);
    if (copy.open == 0) {
        // A completed board is no contradiction, but one that breaks a rule is.
        for (int u = 0; u < 27 && !copy.broken; ++u) {
            unsigned seen = 0;
            for (uint8_t cell : kUnits.cells[u]) seen |= 1u << (copy.value[cell] - 1);
            copy.broken = seen != kAllDigits;
        }
    }
    return copy;
}

}  // namespace

bool ForcingNet(CandidateGrid& g, Technique kind)
{
    // Contradictions first, the shortest one; inside another net, and for the nested nets
    // whose every assumption costs a search of its own, the first one (cells with fewer
    // digits first, where they are likeliest).
    const bool first = g.netDepth > 0 || kind == Technique::kNestedForcingNet;
    int best = 1 << 30, bestCell = -1, bestDigit = 0;
    bool bestTruth = false;
    for (int size = 2; size <= 9 && !(first && bestCell >= 0); ++size)
        for (int c = 0; c < 81 && !(first && bestCell >= 0); ++c) {
            if (PopCount(g.candidates[c]) != size) continue;
            for (unsigned ds = g.candidates[c]; ds && !(first && bestCell >= 0); ds &= ds - 1) {
                const int d = std::countr_zero(ds);
                for (int truth = 1; truth >= 0; --truth) {
                    if (truth == 0 && size == 2) continue;  // the same as the other digit true
                    int steps = 0;
                    const CandidateGrid after = Assume(g, c, d, truth, kind, steps);
                    if (after.broken && steps < best)
                        best = steps, bestCell = c, bestDigit = d, bestTruth = truth;
                }
            }
        }
    if (bestCell >= 0) {
        g.pattern = CellBit(bestCell);
        g.stepValue += LengthPenalty(best);
        const uint16_t bit = static_cast<uint16_t>(1u << bestDigit);
        return bestTruth ? g.Eliminate(bestCell, bit)
                         : g.Eliminate(bestCell, static_cast<uint16_t>(g.candidates[bestCell] & ~bit));
    }
    // Then what every branch of a cell, or of a digit's places in a unit, has in common.
    const DigitPlaces dp(g);
    for (int i = 0; i < 81 + 9 * 27; ++i) {
        int cells[9], digits[9], n = 0;
        if (i < 81) {
            for (unsigned ds = g.candidates[i]; ds; ds &= ds - 1)
                cells[n] = i, digits[n++] = std::countr_zero(ds);
        } else {
            const int d = (i - 81) / 27, u = (i - 81) % 27;
            for (unsigned m = dp.places[d][u]; m; m &= m - 1)
                cells[n] = kUnits.cells[u][std::countr_zero(m)], digits[n++] = d;
        }
        if (n < 2 || n > 4) continue;
        uint16_t kept[81];
        uint8_t placed[81];
        int steps = 0, total = 0;
        for (int k = 0; k < n; ++k) {
            const CandidateGrid after = Assume(g, cells[k], digits[k], true, kind, steps);
            total += steps;
            for (int c = 0; c < 81; ++c) {
                const uint16_t have =
                    after.value[c] ? static_cast<uint16_t>(1u << (after.value[c] - 1)) : after.candidates[c];
                kept[c] = k ? static_cast<uint16_t>(kept[c] | have) : have;
                placed[c] = k ? (placed[c] == after.value[c] ? placed[c] : 0) : after.value[c];
            }
        }
        bool changed = false;
        for (int c = 0; c < 81; ++c) {
            if (!g.candidates[c]) continue;
            if (placed[c])
                changed |= g.Eliminate(c, static_cast<uint16_t>(g.candidates[c] & ~(1u << (placed[c] - 1))));
            changed |= g.Eliminate(c, static_cast<uint16_t>(g.candidates[c] & ~kept[c]));
        }
        if (changed) {
            for (int k = 0; k < n; ++k) g.pattern |= CellBit(cells[k]);
            g.stepValue += LengthPenalty(total / n) + 1;
            return true;
        }
    }
    return false;
}

}  // namespace rating
