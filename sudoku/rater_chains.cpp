// The techniques that follow links from cell to cell: XY-wing and XYZ-wing over cells with
// two or three digits left, and simple colouring over one digit's conjugate pairs.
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
                if (g.EliminateIn(seen, static_cast<uint16_t>(z))) return true;
            }
        }
    }
    return false;
}

// Per digit, the cells joined by conjugate pairs (a unit with exactly two places for it)
// fall into chains of two alternating colours: one colour holds the digit, the other not.
// A colour that sees itself is false everywhere (wrap); a cell that sees both colours
// cannot hold the digit (trap). An odd loop of pairs means the puzzle has no solution.
bool SimpleColouring(CandidateGrid& g)
{
    const DigitPlaces dp(g);
    for (int d = 0; d < 9; ++d) {
        const uint16_t bit = static_cast<uint16_t>(1u << d);
        // Each cell's conjugate partners as a set.
        CellSet partners[81];
        CellSet linked = 0;
        for (int c = 0; c < 81; ++c) partners[c] = 0;
        for (int u = 0; u < 27; ++u) {
            const unsigned m = dp.places[d][u];
            const unsigned second = m & (m - 1);
            if (m == 0 || second == 0 || (second & (second - 1)) != 0) continue;  // two places
            const int a = kUnits.cells[u][std::countr_zero(m)];
            const int b = kUnits.cells[u][std::countr_zero(second)];
            partners[a] |= CellBit(b);
            partners[b] |= CellBit(a);
            linked |= CellBit(a) | CellBit(b);
        }
        const CellSet holders = g.CellsWith(bit);
        while (linked) {
            // Colour one chain outward from its lowest cell.
            CellSet colour[2] = {CellBit(LowestCell(linked)), 0};
            CellSet frontier[2] = {colour[0], 0};
            for (int side = 0; frontier[0] | frontier[1]; side ^= 1) {
                CellSet next = 0;
                for (CellSet f = frontier[side]; f; f &= f - 1) next |= partners[LowestCell(f)];
                if (next & colour[side]) return g.broken = true, false;
                next &= ~colour[side ^ 1];
                colour[side ^ 1] |= next;
                frontier[side] = 0;
                frontier[side ^ 1] = next;
            }
            const CellSet chain = colour[0] | colour[1];
            linked &= ~chain;
            for (int side = 0; side < 2; ++side)
                for (CellSet f = colour[side]; f; f &= f - 1)
                    if (kUnits.peerSet[LowestCell(f)] & colour[side]) {
                        g.EliminateIn(colour[side], bit);
                        return true;
                    }
            bool changed = false;
            for (CellSet f = holders & ~chain; f; f &= f - 1) {
                const int c = LowestCell(f);
                if ((kUnits.peerSet[c] & colour[0]) && (kUnits.peerSet[c] & colour[1]))
                    changed |= g.Eliminate(c, bit);
            }
            if (changed) return true;
        }
    }
    return false;
}

}  // namespace rating
