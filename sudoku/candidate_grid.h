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

inline int PopCount(unsigned mask)
{
    return std::popcount(mask);
}

inline int CellCount(CellSet set)
{
    return std::popcount(static_cast<uint64_t>(set)) + std::popcount(static_cast<uint64_t>(set >> 64));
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

// The rating loop on a board with its givens placed. After every step that changed the
// board, watch (when given) sees the technique and the board as the step left it.
using StepWatch = void (*)(Technique technique, const CandidateGrid& g, void* context);
void Rate(CandidateGrid& g, Rating& out, StepWatch watch = nullptr, void* context = nullptr);

// The steps beyond singles. Each finds one instance of its pattern, makes its eliminations
// and says whether it changed the board; none of them places a digit.
bool LockedCandidates(CandidateGrid& g);
bool NakedSubset(CandidateGrid& g, int size);
bool HiddenSubset(CandidateGrid& g, int size);
bool Fish(CandidateGrid& g, int size);
bool XYWing(CandidateGrid& g);
bool XYZWing(CandidateGrid& g);
bool SimpleColouring(CandidateGrid& g);

}  // namespace rating
