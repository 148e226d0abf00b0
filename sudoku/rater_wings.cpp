// The wings: XY-wing and XYZ-wing over a pivot and two cells it sees, the W-wing (two equal
// pairs joined by a strong link) and the larger wings of four and five cells.
#include "sudoku/candidate_grid.h"

namespace rating {

namespace {

// The peers of cell with exactly two digits left.
int BivaluePeers(const CandidateGrid& g, int cell, uint8_t out[20])
{
    int n = 0;
    for (uint8_t p : kUnits.peers[cell])
        if (PopCount(g.candidates[p]) == 2) out[n++] = p;
    return n;
}

// The cells that see every cell of set.
CellSet SeenByAll(CellSet set)
{
    CellSet seen = ~static_cast<CellSet>(0);
    for (; set; set &= set - 1) seen &= kUnits.peerSet[LowestCell(set)];
    return seen;
}

}  // namespace

bool XYWing(CandidateGrid& g)
{
    for (int pivot = 0; pivot < 81; ++pivot) {
        const unsigned xy = g.candidates[pivot];
        if (PopCount(xy) != 2) continue;
        uint8_t wings[20];
        const int n = BivaluePeers(g, pivot, wings);
        for (int i = 0; i < n; ++i) {
            const unsigned a = g.candidates[wings[i]];
            if (PopCount(a & xy) != 1) continue;  // {x, z}
            const unsigned z = a & ~xy;
            for (int j = i + 1; j < n; ++j) {
                const unsigned b = g.candidates[wings[j]];
                // {y, z}: shares the pivot's other digit and the same z.
                if ((b & ~xy) != z || (b & xy) != (xy & ~a)) continue;
                const CellSet seen = kUnits.peerSet[wings[i]] & kUnits.peerSet[wings[j]];
                g.pattern = CellBit(pivot) | CellBit(wings[i]) | CellBit(wings[j]);
                if (g.EliminateIn(seen, static_cast<uint16_t>(z))) return true;
            }
        }
    }
    return false;
}

bool XYZWing(CandidateGrid& g)
{
    for (int pivot = 0; pivot < 81; ++pivot) {
        const unsigned xyz = g.candidates[pivot];
        if (PopCount(xyz) != 3) continue;
        uint8_t wings[20];
        const int n = BivaluePeers(g, pivot, wings);
        for (int i = 0; i < n; ++i) {
            const unsigned a = g.candidates[wings[i]];
            if (a & ~xyz) continue;
            for (int j = i + 1; j < n; ++j) {
                const unsigned b = g.candidates[wings[j]];
                if ((b & ~xyz) || b == a) continue;
                const unsigned z = a & b;
                const CellSet seen =
                    kUnits.peerSet[pivot] & kUnits.peerSet[wings[i]] & kUnits.peerSet[wings[j]];
                g.pattern = CellBit(pivot) | CellBit(wings[i]) | CellBit(wings[j]);
                if (g.EliminateIn(seen, static_cast<uint16_t>(z))) return true;
            }
        }
    }
    return false;
}

// Two cells with the same two digits x and y that do not see each other, and a unit where x
// has just two places, one seen by each cell: one of the cells holds y, so a cell that sees
// both cannot.
bool WWing(CandidateGrid& g)
{
    const DigitPlaces dp(g);
    for (int a = 0; a < 81; ++a) {
        const unsigned pair = g.candidates[a];
        if (PopCount(pair) != 2) continue;
        for (int b = a + 1; b < 81; ++b) {
            if (g.candidates[b] != pair || (kUnits.peerSet[a] & CellBit(b))) continue;
            for (unsigned xs = pair; xs; xs &= xs - 1) {
                const int x = std::countr_zero(xs);
                const unsigned y = pair & ~(1u << x);
                for (int u = 0; u < 27; ++u) {
                    const unsigned m = dp.places[x][u];
                    if (PopCount(m) != 2) continue;
                    const int p = kUnits.cells[u][std::countr_zero(m) % 9];
                    const int q = kUnits.cells[u][std::countr_zero(m & (m - 1)) % 9];
                    if (p == a || p == b || q == a || q == b) continue;
                    const bool linked =
                        ((kUnits.peerSet[a] & CellBit(p)) && (kUnits.peerSet[b] & CellBit(q))) ||
                        ((kUnits.peerSet[a] & CellBit(q)) && (kUnits.peerSet[b] & CellBit(p)));
                    if (!linked) continue;
                    g.pattern = CellBit(a) | CellBit(b) | CellBit(p) | CellBit(q);
                    if (g.EliminateIn(kUnits.peerSet[a] & kUnits.peerSet[b], static_cast<uint16_t>(y)))
                        return true;
                }
            }
        }
    }
    return false;
}

namespace {

// A pivot and wings it sees, n cells with n digits among them, every digit but one (z)
// restricted (its cells in the set all see each other): some cell of the set holds z, so
// a cell that sees every z of the set cannot.
struct WingSearch {
    CandidateGrid& g;
    int size;
    int cells[5];
    uint8_t peers[20];
    int peerCount;

    bool Check(unsigned digits)
    {
        unsigned loose = 0;
        CellSet zCells = 0;
        for (unsigned ds = digits; ds; ds &= ds - 1) {
            const unsigned bit = ds & (0u - ds);
            CellSet with = 0;
            for (int i = 0; i < size; ++i)
                if (g.candidates[cells[i]] & bit) with |= CellBit(cells[i]);
            bool restricted = true;
            for (CellSet w = with; w && restricted; w &= w - 1) {
                const int c = LowestCell(w);
                if ((with & ~CellBit(c)) & ~kUnits.peerSet[c]) restricted = false;
            }
            if (!restricted) {
                if (loose) return false;
                loose = bit;
                zCells = with;
            }
        }
        if (!loose) return false;
        CellSet set = 0;
        for (int i = 0; i < size; ++i) set |= CellBit(cells[i]);
        g.pattern = set;
        return g.EliminateIn(SeenByAll(zCells) & ~set, static_cast<uint16_t>(loose));
    }

    bool Choose(int from, int count, unsigned digits)
    {
        if (count == size) return PopCount(digits) == size && Check(digits);
        for (int i = from; i < peerCount; ++i) {
            const unsigned m = g.candidates[peers[i]];
            if (!m || PopCount(digits | m) > size) continue;
            cells[count] = peers[i];
            if (Choose(i + 1, count + 1, digits | m)) return true;
        }
        return false;
    }
};

}  // namespace

bool LargeWing(CandidateGrid& g, int size)
{
    for (int pivot = 0; pivot < 81; ++pivot) {
        const unsigned m = g.candidates[pivot];
        if (!m || PopCount(m) > size) continue;
        WingSearch search{g, size, {pivot}, {}, 0};
        for (uint8_t p : kUnits.peers[pivot])
            if (g.candidates[p] && PopCount(g.candidates[p]) < size) search.peers[search.peerCount++] = p;
        if (search.Choose(0, 1, m)) return true;
    }
    return false;
}

}  // namespace rating
