// The techniques that look at one digit's places or one unit's cells at a time: locked
// candidates, naked and hidden subsets, and the fish (X-wing, swordfish, jellyfish), plain
// and finned.
#include "sudoku/candidate_grid.h"

namespace rating {

namespace {

// The cells of unit u at the places of mask.
CellSet CellsAt(int u, unsigned mask)
{
    CellSet set = 0;
    for (; mask; mask &= mask - 1) set |= CellBit(kUnits.cells[u][std::countr_zero(mask)]);
    return set;
}

// Which third of the unit holds each place: rows of a box for kind 0, columns of a box for
// kind 1, the box of a line for kind 2.
constexpr unsigned kThirds[3][3] = {{0x007, 0x038, 0x1C0}, {0x049, 0x092, 0x124}, {0x007, 0x038, 0x1C0}};

// Combinations of size items from the list (masks over places or digits) whose union has
// exactly size members; calls found(chosen, union) until it returns true.
template <typename Found>
bool Combinations(const unsigned* items, int n, int size, Found&& found)
{
    int pick[4];
    unsigned unions[5];
    unions[0] = 0;
    int depth = 0;
    pick[0] = 0;
    while (depth >= 0) {
        if (pick[depth] > n - (size - depth)) {
            if (--depth >= 0) ++pick[depth];
            continue;
        }
        const unsigned u = unions[depth] | items[pick[depth]];
        if (PopCount(u) > size) {
            ++pick[depth];
            continue;
        }
        if (depth + 1 == size) {
            unsigned chosen = 0;
            for (int i = 0; i < size; ++i) chosen |= 1u << pick[i];
            if (PopCount(u) == size && found(chosen, u)) return true;
            ++pick[depth];
            continue;
        }
        unions[depth + 1] = u;
        pick[depth + 1] = pick[depth] + 1;
        ++depth;
    }
    return false;
}

}  // namespace

bool LockedCandidates(CandidateGrid& g)
{
    const DigitPlaces dp(g);
    for (int d = 0; d < 9; ++d) {
        const uint16_t bit = static_cast<uint16_t>(1u << d);
        // Pointing: within a box the digit keeps to one row or one column.
        for (int b = 18; b < 27; ++b) {
            const unsigned m = dp.places[d][b];
            if (!m) continue;
            for (int kind = 0; kind < 2; ++kind)
                for (int third = 0; third < 3; ++third) {
                    if (m & ~kThirds[kind][third]) continue;
                    const int cell = kUnits.cells[b][std::countr_zero(m)];
                    const int line = kUnits.unitsOf[cell][kind];
                    g.pattern = CellsAt(b, m);
                    g.stepValue = 26;
                    if (g.EliminateIn(kUnits.unitSet[line] & ~kUnits.unitSet[b], bit)) return true;
                }
        }
        // Claiming: within a row or column the digit keeps to one box.
        for (int line = 0; line < 18; ++line) {
            const unsigned m = dp.places[d][line];
            if (!m) continue;
            for (int third = 0; third < 3; ++third) {
                if (m & ~kThirds[2][third]) continue;
                const int cell = kUnits.cells[line][std::countr_zero(m)];
                const int box = kUnits.unitsOf[cell][2];
                g.pattern = CellsAt(line, m);
                g.stepValue = 28;
                if (g.EliminateIn(kUnits.unitSet[box] & ~kUnits.unitSet[line], bit)) return true;
            }
        }
    }
    return false;
}

bool NakedSubset(CandidateGrid& g, int size)
{
    for (int u = 0; u < 27; ++u) {
        unsigned items[9];
        int where[9];
        int n = 0, openCells = 0;
        for (int j = 0; j < 9; ++j) {
            const unsigned m = g.candidates[kUnits.cells[u][j]];
            if (!m) continue;
            ++openCells;
            if (PopCount(m) <= size) items[n] = m, where[n++] = j;
        }
        if (openCells <= size || n < size) continue;
        const bool hit = Combinations(items, n, size, [&](unsigned chosen, unsigned digits) {
            unsigned places = 0;
            for (; chosen; chosen &= chosen - 1) places |= 1u << where[std::countr_zero(chosen)];
            g.pattern = CellsAt(u, places);
            return g.EliminateIn(CellsAt(u, 0x1FF & ~places), static_cast<uint16_t>(digits));
        });
        if (hit) return true;
    }
    return false;
}

bool HiddenSubset(CandidateGrid& g, int size)
{
    const DigitPlaces dp(g);
    for (int u = 0; u < 27; ++u) {
        unsigned items[9];
        int digit[9];
        int n = 0, missing = 0;
        for (int d = 0; d < 9; ++d) {
            const unsigned m = dp.places[d][u];
            if (!m) continue;
            ++missing;
            if (PopCount(m) <= size) items[n] = m, digit[n++] = d;
        }
        if (missing <= size || n < size) continue;
        const bool hit = Combinations(items, n, size, [&](unsigned chosen, unsigned places) {
            unsigned digits = 0;
            for (; chosen; chosen &= chosen - 1) digits |= 1u << digit[std::countr_zero(chosen)];
            g.pattern = CellsAt(u, places);
            return g.EliminateIn(CellsAt(u, places), static_cast<uint16_t>(rating::kAllDigits & ~digits));
        });
        if (hit) return true;
    }
    return false;
}

bool Fish(CandidateGrid& g, int size)
{
    const DigitPlaces dp(g);
    for (int d = 0; d < 9; ++d) {
        const uint16_t bit = static_cast<uint16_t>(1u << d);
        // Base rows covered by as many columns, then base columns covered by rows.
        for (int base = 0; base < 18; base += 9) {
            const int cover = 9 - base;
            unsigned items[9];
            int line[9];
            int n = 0, lines = 0;
            for (int i = 0; i < 9; ++i) {
                const unsigned m = dp.places[d][base + i];
                if (!m) continue;
                ++lines;
                if (PopCount(m) <= size) items[n] = m, line[n++] = i;
            }
            if (lines <= size || n < size) continue;
            const bool hit = Combinations(items, n, size, [&](unsigned chosen, unsigned covers) {
                CellSet baseCells = 0, coverCells = 0;
                for (; chosen; chosen &= chosen - 1)
                    baseCells |= kUnits.unitSet[base + line[std::countr_zero(chosen)]];
                for (; covers; covers &= covers - 1)
                    coverCells |= kUnits.unitSet[cover + std::countr_zero(covers)];
                g.pattern = baseCells & coverCells & g.CellsWith(bit);
                return g.EliminateIn(coverCells & ~baseCells, bit);
            });
            if (hit) return true;
        }
    }
    return false;
}

namespace {

struct FinSearch {
    CandidateGrid& g;
    const DigitPlaces& dp;
    int d, base, size;
    int lines[4];

    // The base lines chosen so far cover the places in mask; the fins are the places
    // outside the covers, and they all lie in one box.
    bool Try(int count, unsigned mask)
    {
        const uint16_t bit = static_cast<uint16_t>(1u << d);
        const int cover = 9 - base;
        for (int t = 0; t < 3; ++t) {
            const unsigned triple = 0x7u << (3 * t);
            const unsigned need = mask & ~triple;
            if (PopCount(need) > size) continue;
            // Covers inside the fins' third: every choice that completes the count.
            const unsigned inside = mask & triple;
            for (unsigned pick = inside; pick; pick = (pick - 1) & inside) {
                if (PopCount(need | pick) != size) continue;
                const unsigned covers = need | pick;
                CellSet fins = 0, baseCells = 0;
                for (int i = 0; i < count; ++i) {
                    const int line = base + lines[i];
                    baseCells |= kUnits.unitSet[line];
                    fins |= CellsAt(line, dp.places[d][line] & ~covers);
                }
                if (!fins) continue;  // a plain fish, found before
                // Base lines of two places each make the fish a chain of strong links,
                // which the published scale rates far below a fish with fuller lines.
                bool pairs = true;
                for (int i = 0; i < count; ++i) pairs &= PopCount(dp.places[d][base + lines[i]]) == 2;
                const int box = kUnits.unitsOf[LowestCell(fins)][2];
                if (fins & ~kUnits.unitSet[box]) continue;
                CellSet coverCells = 0;
                for (unsigned c = covers; c; c &= c - 1)
                    coverCells |= kUnits.unitSet[cover + std::countr_zero(c)];
                const CellSet target = coverCells & kUnits.unitSet[box] & ~baseCells;
                g.pattern = (baseCells & g.CellsWith(bit));
                if (!pairs) continue;
                g.stepValue = 54;
                if (g.EliminateIn(target, bit)) return true;
            }
        }
        return false;
    }

    bool Choose(int from, int count, unsigned mask)
    {
        if (count == size) return Try(count, mask);
        for (int i = from; i < 9; ++i) {
            const unsigned m = dp.places[d][base + i];
            if (!m || PopCount(m) > size + 2) continue;
            const unsigned u = mask | m;
            if (PopCount(u & ~0x7u) > size && PopCount(u & ~0x38u) > size && PopCount(u & ~0x1C0u) > size)
                continue;
            lines[count] = i;
            if (Choose(i + 1, count + 1, u)) return true;
        }
        return false;
    }
};

}  // namespace

bool FinnedFish(CandidateGrid& g)
{
    const DigitPlaces dp(g);
    for (int size = 2; size <= 4; ++size)
        for (int d = 0; d < 9; ++d)
            for (int base = 0; base < 18; base += 9) {
                FinSearch search{g, dp, d, base, size, {}};
                if (search.Choose(0, 0, 0)) return true;
            }
    return false;
}

}  // namespace rating
