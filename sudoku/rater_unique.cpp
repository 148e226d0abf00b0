// The uniqueness techniques, sound only on a puzzle with one solution: a unique rectangle
// (four cells in two rows, two columns and two boxes that would otherwise be left with the
// same two digits, which could then be swapped) in its types 1 to 4, and BUG+1.
#include "sudoku/candidate_grid.h"

namespace rating {

namespace {

// Cells of unit u (other than those of skip) with candidates.
CellSet OpenIn(const CandidateGrid& g, int u, CellSet skip)
{
    CellSet set = 0;
    for (uint8_t c : kUnits.cells[u])
        if (g.candidates[c] && !(skip & CellBit(c))) set |= CellBit(c);
    return set;
}

// Type 3: the roof's extra digits act as one cell in a unit both roof cells share; with
// k - 1 other cells of the unit they hold k digits, which the unit's other cells lose.
bool RoofSubset(CandidateGrid& g, int u, int roofA, int roofB, unsigned extra)
{
    const CellSet others = OpenIn(g, u, CellBit(roofA) | CellBit(roofB));
    uint8_t list[9];
    int n = 0;
    for (CellSet s = others; s; s &= s - 1) list[n++] = static_cast<uint8_t>(LowestCell(s));
    for (unsigned pick = 1; pick < (1u << n); ++pick) {
        const int k = PopCount(pick);
        if (k > 3) continue;
        unsigned digits = extra;
        CellSet chosen = 0;
        for (unsigned p = pick; p; p &= p - 1) {
            const int c = list[std::countr_zero(p)];
            digits |= g.candidates[c];
            chosen |= CellBit(c);
        }
        if (PopCount(digits) != k + 1) continue;
        g.stepValue = 45 + k;
        g.pattern |= chosen;
        if (g.EliminateIn(others & ~chosen, static_cast<uint16_t>(digits))) return true;
    }
    return false;
}

}  // namespace

bool UniqueRectangle(CandidateGrid& g)
{
    const DigitPlaces dp(g);
    for (int r1 = 0; r1 < 9; ++r1)
        for (int r2 = r1 + 1; r2 < 9; ++r2)
            for (int c1 = 0; c1 < 9; ++c1)
                for (int c2 = c1 + 1; c2 < 9; ++c2) {
                    if ((r1 / 3 == r2 / 3) == (c1 / 3 == c2 / 3)) continue;  // two boxes exactly
                    const int cell[4] = {r1 * 9 + c1, r1 * 9 + c2, r2 * 9 + c1, r2 * 9 + c2};
                    unsigned common = kAllDigits;
                    for (int c : cell) common &= g.candidates[c];
                    for (unsigned pairs = common; pairs; pairs &= pairs - 1) {
                        const unsigned x = pairs & (0u - pairs);
                        for (unsigned ys = common & ~(x | (x - 1)); ys; ys &= ys - 1) {
                            const unsigned ab = x | (ys & (0u - ys));
                            int floor[4], roof[4], nf = 0, nr = 0;
                            for (int c : cell) (g.candidates[c] == ab ? floor[nf++] : roof[nr++]) = c;
                            g.pattern =
                                CellBit(cell[0]) | CellBit(cell[1]) | CellBit(cell[2]) | CellBit(cell[3]);
                            if (nf == 3) {  // type 1
                                g.stepValue = 45;
                                if (g.Eliminate(roof[0], static_cast<uint16_t>(ab))) return true;
                                continue;
                            }
                            if (nf != 2) continue;
                            const int a = roof[0], b = roof[1];
                            const unsigned extraA = g.candidates[a] & ~ab, extraB = g.candidates[b] & ~ab;
                            if (extraA == extraB && PopCount(extraA) == 1) {  // type 2, the diagonal form too
                                g.stepValue = 46;
                                if (g.EliminateIn(kUnits.peerSet[a] & kUnits.peerSet[b],
                                                  static_cast<uint16_t>(extraA)))
                                    return true;
                            }
                            const bool sharesLine = a / 9 == b / 9 || a % 9 == b % 9;
                            if (!sharesLine) continue;
                            for (int kind = 0; kind < 3; ++kind) {
                                const int u = kUnits.unitsOf[a][kind];
                                if (kUnits.unitsOf[b][kind] != u) continue;
                                // Type 4: one of the two digits has no other place in the shared unit.
                                for (unsigned ds = ab; ds; ds &= ds - 1) {
                                    const int d = std::countr_zero(ds);
                                    if (PopCount(dp.places[d][u]) != 2) continue;
                                    g.stepValue = 46;
                                    const uint16_t other = static_cast<uint16_t>(ab & ~(1u << d));
                                    if (g.Eliminate(a, other) | g.Eliminate(b, other)) return true;
                                }
                                if (RoofSubset(g, u, a, b, extraA | extraB)) return true;
                            }
                        }
                    }
                }
    return false;
}

namespace {

// Loops of six or eight cells holding the digits of ab, each unit they touch holding exactly
// two of them: like a rectangle, they would let the two digits swap.
struct LoopSearch {
    CandidateGrid& g;
    unsigned ab;
    CellSet holders;
    int path[8];
    int length;
    CellSet on = 0;  // the cells of path

    bool Valid(int n) const
    {
        CellSet loop = 0;
        for (int i = 0; i < n; ++i) loop |= CellBit(path[i]);
        for (int i = 0; i < n; ++i)
            for (int kind = 0; kind < 3; ++kind)
                if (CellCount(loop & kUnits.unitSet[kUnits.unitsOf[path[i]][kind]]) != 2) {
                    // A unit with one loop cell would get the other digit twice in a swap.
                    return false;
                }
        return true;
    }

    bool Resolve(int n)
    {
        CellSet loop = 0, extras = 0;
        unsigned extraDigits = 0;
        for (int i = 0; i < n; ++i) {
            loop |= CellBit(path[i]);
            if (g.candidates[path[i]] != ab)
                extras |= CellBit(path[i]), extraDigits |= g.candidates[path[i]] & ~ab;
        }
        if (!extras) return g.broken = true, false;  // a deadly pattern: no unique solution after all
        g.pattern = loop;
        if (CellCount(extras) == 1) {
            g.stepValue = n == 6 ? 46 : 47;
            return g.Eliminate(LowestCell(extras), static_cast<uint16_t>(ab));
        }
        if (PopCount(extraDigits) == 1) {
            CellSet seen = ~static_cast<CellSet>(0);
            for (CellSet e = extras; e; e &= e - 1) seen &= kUnits.peerSet[LowestCell(e)];
            g.stepValue = n == 6 ? 47 : 48;
            return g.EliminateIn(seen & ~loop, static_cast<uint16_t>(extraDigits));
        }
        return false;
    }

    // extras: the loop cells so far with more than the two digits, and what they hold
    // besides; type 1 allows one such cell, type 2 any number with the same one extra digit.
    bool Extend(int n, int lastKind, int extras, unsigned extraDigits)
    {
        const int cell = path[n - 1];
        for (int kind = 0; kind < 3; ++kind) {
            if (kind == lastKind) continue;
            for (CellSet next = holders & kUnits.unitSet[kUnits.unitsOf[cell][kind]]; next;
                 next &= next - 1) {
                const int c = LowestCell(next);
                if (c == path[0] && n >= 6 && n == length) {
                    if (Valid(n) && Resolve(n)) return true;
                    continue;
                }
                if (c <= path[0] || n == length || (on & CellBit(c))) continue;
                // No unit may end with more than two loop cells: the link's unit holds
                // this cell already, and no other unit of c may hold two.
                if (CellCount(on & kUnits.unitSet[kUnits.unitsOf[c][kind]]) != 1) continue;
                bool crowded = false;
                for (int k = 0; k < 3; ++k)
                    crowded |= CellCount(on & kUnits.unitSet[kUnits.unitsOf[c][k]]) >= 2;
                if (crowded) continue;
                const bool extra = g.candidates[c] != ab;
                const unsigned digits = extraDigits | (g.candidates[c] & ~ab);
                if (extra && extras >= 1 && PopCount(digits) > 1) continue;
                path[n] = c;
                on |= CellBit(c);
                const bool found = Extend(n + 1, kind, extras + extra, digits);
                on &= ~CellBit(c);
                if (found) return true;
                continue;
            }
        }
        return false;
    }
};

}  // namespace

bool UniqueLoop(CandidateGrid& g)
{
    for (int length = 6; length <= 8; length += 2)
        for (int a = 0; a < 9; ++a)
            for (int b = a + 1; b < 9; ++b) {
                const unsigned ab = (1u << a) | (1u << b);
                CellSet holders = 0;
                for (int c = 0; c < 81; ++c)
                    if ((g.candidates[c] & ab) == ab) holders |= CellBit(c);
                if (CellCount(holders) < length) continue;
                LoopSearch search{g, ab, holders, {}, length};
                for (CellSet s = holders; s; s &= s - 1) {
                    search.path[0] = LowestCell(s);
                    search.on = CellBit(search.path[0]);
                    const unsigned extra = g.candidates[search.path[0]] & ~ab;
                    if (search.Extend(1, -1, extra != 0, extra)) return true;
                    if (g.broken) return false;
                }
            }
    return false;
}

// Every open cell has two digits but one, which has three, and every digit has two places
// in each unit but one digit in the units of that cell: any solution without that digit
// there would leave a board of pairs that has two solutions or none.
bool Bug(CandidateGrid& g)
{
    int three = -1;
    for (int c = 0; c < 81; ++c) {
        const int n = PopCount(g.candidates[c]);
        if (n == 0 || n == 2) continue;
        if (n != 3 || three >= 0) return false;
        three = c;
    }
    if (three < 0) return false;
    const DigitPlaces dp(g);
    for (unsigned ds = g.candidates[three]; ds; ds &= ds - 1) {
        const int d = std::countr_zero(ds);
        bool thrice = true;
        for (int kind = 0; kind < 3; ++kind)
            thrice &= PopCount(dp.places[d][kUnits.unitsOf[three][kind]]) == 3;
        if (!thrice) continue;
        // Every other digit and unit must have exactly two places for the pattern to hold.
        for (int e = 0; e < 9; ++e)
            for (int u = 0; u < 27; ++u) {
                const int n = PopCount(dp.places[e][u]);
                const bool inThree = e == d && (kUnits.unitSet[u] & CellBit(three));
                if (n != 0 && n != (inThree ? 3 : 2)) return false;
            }
        g.pattern = CellBit(three);
        return g.Eliminate(three, static_cast<uint16_t>(g.candidates[three] & ~(1u << d)));
    }
    return false;
}

}  // namespace rating
