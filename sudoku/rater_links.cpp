// The one-digit patterns of two strong links joined by a weak one: skyscraper, two-string
// kite, turbot fish, empty rectangle and their grouped forms. A strong link's ends are a
// cell or a group (the digit's places in one line of a box).
#include "sudoku/candidate_grid.h"

namespace rating {

namespace {

struct StrongLink {
    CellSet a, b;
    uint8_t unit;
    bool cross;  // a box whose places lie in one row and one column (an empty rectangle)
};

CellSet CellsAt(int u, unsigned mask)
{
    CellSet set = 0;
    for (; mask; mask &= mask - 1) set |= CellBit(kUnits.cells[u][std::countr_zero(mask)]);
    return set;
}

// Place masks of the thirds of a unit: box rows and box columns for a box, the boxes of a line.
constexpr unsigned kRowThirds[3] = {0x007, 0x038, 0x1C0};
constexpr unsigned kColThirds[3] = {0x049, 0x092, 0x124};

bool Within(unsigned m, const unsigned thirds[3])
{
    for (int t = 0; t < 3; ++t)
        if (!(m & ~thirds[t])) return true;
    return false;
}

int Links(const DigitPlaces& dp, int d, StrongLink* out)
{
    int n = 0;
    for (int u = 0; u < 27; ++u) {
        const unsigned m = dp.places[d][u];
        if (PopCount(m) < 2) continue;
        if (PopCount(m) == 2) {
            const unsigned low = m & (0u - m);
            out[n++] = {CellsAt(u, low), CellsAt(u, m & ~low), static_cast<uint8_t>(u), false};
            continue;
        }
        if (u < 18) {  // a line: its places in exactly two boxes
            int parts = 0;
            unsigned part[3];
            for (int t = 0; t < 3; ++t)
                if (m & kRowThirds[t]) part[parts++] = m & kRowThirds[t];
            if (parts == 2)
                out[n++] = {CellsAt(u, part[0]), CellsAt(u, part[1]), static_cast<uint8_t>(u), false};
            continue;
        }
        // A box: one end in a row or column of it, the rest in one row or column.
        for (int kind = 0; kind < 2; ++kind)
            for (int t = 0; t < 3; ++t) {
                const unsigned a = m & (kind ? kColThirds[t] : kRowThirds[t]);
                const unsigned b = m & ~a;
                if (!a || !b) continue;
                const bool bRow = Within(b, kRowThirds), bCol = Within(b, kColThirds);
                if (!bRow && !bCol) continue;
                const bool cross = kind ? bRow && !bCol : bCol && !bRow;
                out[n++] = {CellsAt(u, a), CellsAt(u, b), static_cast<uint8_t>(u), cross};
            }
    }
    return n;
}

CellSet SeenByAll(CellSet set)
{
    CellSet seen = ~static_cast<CellSet>(0);
    for (; set; set &= set - 1) seen &= kUnits.peerSet[LowestCell(set)];
    return seen;
}

Technique KindOf(const StrongLink& x, bool xGrouped, const StrongLink& y, bool yGrouped)
{
    if (xGrouped || yGrouped) {
        const bool er = (x.cross && !yGrouped && y.unit < 18) || (y.cross && !xGrouped && x.unit < 18);
        return er ? Technique::kEmptyRectangle : Technique::kGroupedTurbotFish;
    }
    if (x.unit < 18 && y.unit < 18)
        return (x.unit < 9) == (y.unit < 9) ? Technique::kSkyscraper : Technique::kTwoStringKite;
    return Technique::kTurbotFish;
}

}  // namespace

bool TwoLinkPattern(CandidateGrid& g, Technique kind)
{
    const int64_t kindBit = int64_t{1} << static_cast<int>(kind);
    if (g.linkKinds >= 0 && !(g.linkKinds & kindBit)) return false;
    const bool first = g.linkKinds < 0;
    int64_t found = 0;
    const DigitPlaces dp(g);
    StrongLink links[27 * 8];
    CellSet seen[27 * 8][2];
    bool grouped[27 * 8];
    for (int d = 0; d < 9; ++d) {
        const uint16_t bit = static_cast<uint16_t>(1u << d);
        const int n = Links(dp, d, links);
        if (n < 2) continue;
        int use[27 * 8], m = 0;
        for (int i = 0; i < n; ++i) {
            grouped[i] = (links[i].a & (links[i].a - 1)) || (links[i].b & (links[i].b - 1));

            seen[i][0] = SeenByAll(links[i].a);
            seen[i][1] = SeenByAll(links[i].b);
            use[m++] = i;
        }
        const CellSet holders = g.CellsWith(bit);
        for (int ii = 0; ii < m; ++ii)
            for (int jj = 0; jj < m; ++jj) {
                const int i = use[ii], j = use[jj];
                if (i == j || links[i].unit == links[j].unit) continue;
                const StrongLink& x = links[i];
                const StrongLink& y = links[j];
                if ((x.a | x.b) & (y.a | y.b)) continue;
                const Technique pairKind = KindOf(x, grouped[i], y, grouped[j]);
                const int64_t pairBit = int64_t{1} << static_cast<int>(pairKind);
                if (pairKind != kind && (!first || (found & pairBit))) continue;
                for (int flip = 0; flip < 4; ++flip) {
                    // x: far = near; y: near = far; the two near ends see each other.
                    const int xf = flip & 1, yf = flip & 2 ? 1 : 0;
                    const CellSet xNear = xf ? x.a : x.b;
                    if ((xNear & seen[j][yf]) != xNear) continue;
                    const CellSet target = holders & ~(x.a | x.b | y.a | y.b) & seen[i][xf] & seen[j][1 - yf];
                    if (!target) continue;
                    if (pairKind != kind) {
                        found |= pairBit;
                        break;
                    }
                    g.pattern = x.a | x.b | y.a | y.b;
                    if (g.EliminateIn(target, bit)) return true;
                }
            }
    }
    g.linkKinds = found;
    return false;
}

}  // namespace rating
