// The rater's working board: per cell the digits still possible as a 9-bit mask, the
// placed digits, and the fixed tables of units and peers that every technique walks.
#pragma once

#include <bit>
#include <cstdint>

#include "sudoku/rater.h"

namespace rating {

__extension__ typedef unsigned __int128 CellSet;

constexpr uint16_t kAllDigits = 0x1FF;  // bit d - 1 stands for the digit d

constexpr CellSet CellBit(int cell)
{
    return static_cast<CellSet>(1) << cell;
}

// Units 0-8 are the rows, 9-17 the columns, 18-26 the boxes. A cell's place in a unit is
// its column in a row, its row in a column and row-in-box x 3 + column-in-box in a box.
struct UnitTables {
    uint8_t cells[27][9];
    uint8_t unitsOf[81][3];
    uint8_t placeIn[81][3];  // the cell's place in each of its three units
    uint8_t peers[81][20];
    CellSet peerSet[81];
    CellSet unitSet[27];
};

constexpr UnitTables MakeUnitTables()
{
    UnitTables t{};
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j) {
            t.cells[i][j] = static_cast<uint8_t>(i * 9 + j);
            t.cells[9 + i][j] = static_cast<uint8_t>(j * 9 + i);
            t.cells[18 + i][j] = static_cast<uint8_t>((i / 3 * 3 + j / 3) * 9 + i % 3 * 3 + j % 3);
        }
    for (int u = 0; u < 27; ++u)
        for (int j = 0; j < 9; ++j) {
            const int c = t.cells[u][j];
            const int kind = u / 9;
            t.unitsOf[c][kind] = static_cast<uint8_t>(u);
            t.placeIn[c][kind] = static_cast<uint8_t>(j);
            t.unitSet[u] |= CellBit(c);
        }
    for (int c = 0; c < 81; ++c) {
        CellSet set = 0;
        for (int kind = 0; kind < 3; ++kind) set |= t.unitSet[t.unitsOf[c][kind]];
        set &= ~CellBit(c);
        t.peerSet[c] = set;
        int n = 0;
        for (int p = 0; p < 81; ++p)
            if (set & CellBit(p)) t.peers[c][n++] = static_cast<uint8_t>(p);
    }
    return t;
}

inline constexpr UnitTables kUnits = MakeUnitTables();

// Counting bits is the rater's innermost work; without a popcount instruction in the target
// the library call costs more than the techniques, so digit and place masks (nine bits) use
// a table and cell sets a few shifts.
struct BitCounts {
    uint8_t of[512];
};
constexpr BitCounts MakeBitCounts()
{
    BitCounts t{};
    for (int m = 0; m < 512; ++m) t.of[m] = static_cast<uint8_t>((m & 1) + t.of[m >> 1]);
    return t;
}
inline constexpr BitCounts kBitCounts = MakeBitCounts();

inline int PopCount(unsigned mask)
{
    return mask < 512 ? kBitCounts.of[mask] : std::popcount(mask);
}

inline int WordCount(uint64_t x)
{
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

inline int CellCount(CellSet set)
{
    return WordCount(static_cast<uint64_t>(set)) + WordCount(static_cast<uint64_t>(set >> 64));
}

inline int LowestCell(CellSet set)
{
    const uint64_t low = static_cast<uint64_t>(set);
    return low ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<uint64_t>(set >> 64));
}

struct CandidateGrid {
    uint16_t candidates[81];  // 0 once a cell holds its digit
    uint8_t value[81];        // 0 while open
    int open = 81;
    bool broken = false;
    bool unique = false;  // the puzzle is known to have one solution: uniqueness steps may run
    int netDepth = 0;     // forcing nets inside forcing nets: how deep this board is
    // What the last step reports for its explanation: its value in tenths and the cells of
    // its pattern (the eliminations and placements follow from the board before and after).
    int stepValue = 0;
    CellSet pattern = 0;
    // The kinds of two-link pattern found on this board (bits by Technique), -1 before the
    // first look: the five kinds share one search, made once per round.
    int64_t linkKinds = -1;

    CandidateGrid()
    {
        for (int c = 0; c < 81; ++c) candidates[c] = kAllDigits, value[c] = 0;
    }

    // Puts digit into cell and takes it from every peer; a digit the cell can no longer
    // take breaks the board.
    bool Place(int cell, int digit)
    {
        const uint16_t bit = static_cast<uint16_t>(1u << (digit - 1));
        if (value[cell] || !(candidates[cell] & bit)) return broken = true, false;
        value[cell] = static_cast<uint8_t>(digit);
        candidates[cell] = 0;
        --open;
        for (uint8_t p : kUnits.peers[cell]) candidates[p] &= static_cast<uint16_t>(~bit);
        return true;
    }

    // Takes the digits of mask from cell; true when one was there.
    bool Eliminate(int cell, uint16_t mask)
    {
        if (!(candidates[cell] & mask)) return false;
        candidates[cell] &= static_cast<uint16_t>(~mask);
        return true;
    }

    // Takes the digits of mask from every cell of set; true when any was there.
    bool EliminateIn(CellSet set, uint16_t mask)
    {
        bool changed = false;
        while (set) {
            const int c = LowestCell(set);
            set &= set - 1;
            changed |= Eliminate(c, mask);
        }
        return changed;
    }

    // The open cells that may still take the digit of bit.
    CellSet CellsWith(uint16_t bit) const
    {
        CellSet set = 0;
        for (int c = 0; c < 81; ++c)
            if (candidates[c] & bit) set |= CellBit(c);
        return set;
    }
};

// places[d][u]: the places in unit u where the digit d + 1 may still go.
struct DigitPlaces {
    uint16_t places[9][27];

    explicit DigitPlaces(const CandidateGrid& g)
    {
        for (auto& digit : places)
            for (uint16_t& p : digit) p = 0;
        for (int c = 0; c < 81; ++c)
            for (unsigned m = g.candidates[c]; m; m &= m - 1) {
                const int d = std::countr_zero(m);
                for (int kind = 0; kind < 3; ++kind)
                    places[d][kUnits.unitsOf[c][kind]] |=
                        static_cast<uint16_t>(1u << kUnits.placeIn[c][kind]);
            }
    }
};

// Places the givens (0 empty, 1-9); false, with the board broken, when they clash or a
// value is no digit.
bool Givens(CandidateGrid& g, const int cells[81]);

// One productive step as the rating loop saw it: the board before and after it, the
// technique, its value and the cells of its pattern.
struct Step {
    Technique technique;
    int value;
    CellSet pattern;
    const CandidateGrid& before;
    const CandidateGrid& after;
};
// The rating loop on a board with its givens placed (and unique set when the puzzle is
// known to have one solution). After every step that changed the board, watch (when given)
// sees it.
using StepWatch = void (*)(const Step& step, void* context);
void Rate(CandidateGrid& g, Rating& out, StepWatch watch = nullptr, void* context = nullptr);

// Singles: every hidden single of the boxes (first true) or of the lines, every naked
// single; the number placed. A unit short of a digit or a cell without one breaks the board.
int HiddenSingles(CandidateGrid& g, bool boxes);
int NakedSingles(CandidateGrid& g);

// The steps beyond singles. Each finds one instance of its pattern, makes its eliminations
// and says whether it changed the board, with stepValue and pattern set; none of them
// places a digit except BUG+1 and the forcing chains and nets, which place by eliminating
// the cell's other digits.
bool LockedCandidates(CandidateGrid& g);
bool NakedSubset(CandidateGrid& g, int size);
bool HiddenSubset(CandidateGrid& g, int size);
bool Fish(CandidateGrid& g, int size);
bool FinnedFish(CandidateGrid& g);
bool XYWing(CandidateGrid& g);
bool XYZWing(CandidateGrid& g);
bool WWing(CandidateGrid& g);
bool LargeWing(CandidateGrid& g, int size);  // WXYZ-wing (four cells), VWXYZ-wing (five)
// Two strong links of one digit joined by a weak one, of the kind asked for: kSkyscraper,
// kTwoStringKite, kTurbotFish, kEmptyRectangle or kGroupedTurbotFish.
bool TwoLinkPattern(CandidateGrid& g, Technique kind);
bool UniqueRectangle(CandidateGrid& g);  // types 1-4; only on boards marked unique
bool UniqueLoop(CandidateGrid& g);       // six and eight cells, types 1 and 2; the same
bool Bug(CandidateGrid& g);              // BUG+1; only on boards marked unique
// The shortest chain of the kind: kXChain (one digit), kXYChain (cells with two digits),
// kAlternatingChain (any links), kContradictionChain (a candidate that implies a digit and
// its absence), kCellForcingChain and kUnitForcingChain (every digit of a cell, every place
// of a digit in a unit, implying the same).
bool Chain(CandidateGrid& g, Technique kind);
// Forcing nets: an assumption followed through singles (kForcingNet), through singles and
// the first eliminations (kForcingNetPlus) or through forcing nets (kNestedForcingNet).
bool ForcingNet(CandidateGrid& g, Technique kind);

// A chain's extra difficulty for its length (links or inferences), in tenths: nothing up to
// 4, then one more for each step of 4, 6, 8, 12, 16, 24, 32, ...
int LengthPenalty(int length);

}  // namespace rating
