// Candidate-based logic solver used only to grade generated puzzles.
#include "assets/logic_grader.h"

#include <bit>
#include <cstdint>

namespace {

// The 27 units: rows, columns, boxes, each a list of nine cells.
struct Units {
    int cells[27][9];
    Units() {
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                cells[i][j] = i * 9 + j;
                cells[9 + i][j] = j * 9 + i;
                // Box i, place j: box 4, place 5 gives row 3 + 1 and column 3 + 2, so cell 41.
                // LockedCandidates relies on the boxes coming last, from unit 18 on.
                cells[18 + i][j] = (i / 3 * 3 + j / 3) * 9 + (i % 3 * 3 + j % 3);
            }
    }
};
const Units kUnits;

constexpr uint16_t kAll = 0x3FE;  // bits 1..9

// The grid during a solve: a placed digit per cell, or 0, and a mask of the digits still possible,
// where bit d stands for digit d. A filled cell has an empty mask, so the searches over candidates
// pass it by. The technique methods return true when they made progress.
class Board {
public:
    explicit Board(const int given[81]) {
        // All masks are filled before the first digit is placed, since Place strikes candidates
        // from other cells and a later fill would bring them back.
        for (int c = 0; c < 81; ++c) candidates_[c] = kAll, value_[c] = 0;
        for (int c = 0; c < 81; ++c)
            if (given[c] >= 1 && given[c] <= 9) Place(c, given[c]);
    }

    bool Place(int cell, int digit) {
        // A given that clashes with an earlier one lands here: the cell stays empty and the
        // contradiction is remembered for Broken.
        if (!(candidates_[cell] & (1u << digit))) return contradiction_ = true, false;
        value_[cell] = digit;
        candidates_[cell] = 0;
        for (int u = 0; u < 27; ++u) {
            bool in = false;
            for (int k : kUnits.cells[u]) in |= k == cell;
            if (!in) continue;
            // Striking the digit from the cell's row, column and box keeps the masks in step with
            // the placed values.
            for (int k : kUnits.cells[u]) candidates_[k] &= ~(1u << digit);
        }
        return true;
    }

    bool Solved() const {
        for (int c = 0; c < 81; ++c)
            if (!value_[c]) return false;
        return true;
    }
    bool Broken() const {
        if (contradiction_) return true;
        for (int c = 0; c < 81; ++c)
            if (!value_[c] && !candidates_[c]) return true;
        return false;
    }

    bool NakedSingle() {
        // With one bit set, its position is the digit: mask 0x20 has five trailing zeros and
        // places 5.
        for (int c = 0; c < 81; ++c)
            if (!value_[c] && std::popcount(candidates_[c]) == 1) return Place(c, std::countr_zero(candidates_[c]));
        return false;
    }

    bool HiddenSingle() {
        for (int u = 0; u < 27; ++u)
            for (int d = 1; d <= 9; ++d) {
                int count = 0, where = -1;
                for (int k : kUnits.cells[u])
                    if (candidates_[k] & (1u << d)) ++count, where = k;
                // A digit already placed in the unit counts 0 here, because Place removed it from
                // all nine cells.
                if (count == 1) return Place(where, d);
            }
        return false;
    }

    // Locked candidates: a digit confined to one line within a box (or one box within a
    // line) leaves the rest of that line (or box).
    bool LockedCandidates() {
        bool changed = false;
        for (int a = 0; a < 27; ++a)
            for (int b = 0; b < 27; ++b) {
                // Both orders of a pair come up, so one loop covers box-to-line and line-to-box.
                if ((a < 18) == (b < 18)) continue;  // one line and one box
                for (int d = 1; d <= 9; ++d) {
                    uint16_t bit = 1u << d;
                    bool anyInside = false, anyOutside = false;
                    for (int k : kUnits.cells[a]) {
                        if (!(candidates_[k] & bit)) continue;
                        (Contains(b, k) ? anyInside : anyOutside) = true;
                    }
                    // If digit 4 fits in the first box only at cells 0 and 2, the unit pair box
                    // and row 0 strikes it from cells 3 to 8. Units that do not meet have nothing
                    // inside and are passed over.
                    if (!anyInside || anyOutside) continue;
                    for (int k : kUnits.cells[b])
                        if (!Contains(a, k) && (candidates_[k] & bit)) candidates_[k] &= ~bit, changed = true;
                }
            }
        return changed;
    }

    bool NakedPairs() {
        bool changed = false;
        for (int u = 0; u < 27; ++u)
            for (int i = 0; i < 9; ++i) {
                int p = kUnits.cells[u][i];
                if (value_[p] || std::popcount(candidates_[p]) != 2) continue;
                for (int j = i + 1; j < 9; ++j) {
                    int q = kUnits.cells[u][j];
                    if (value_[q] || candidates_[q] != candidates_[p]) continue;
                    // Two cells holding just 2 and 7 (mask 0x84) use up both digits, so a third
                    // cell with 2, 5 and 7 (0xA4) keeps only 5 (0x20).
                    for (int k : kUnits.cells[u])
                        if (k != p && k != q && (candidates_[k] & candidates_[p]))
                            candidates_[k] &= ~candidates_[p], changed = true;
                }
            }
        return changed;
    }

    const int* Values() const { return value_; }

private:
    static bool Contains(int unit, int cell) {
        for (int k : kUnits.cells[unit])
            if (k == cell) return true;
        return false;
    }

    uint16_t candidates_[81];
    int value_[81];
    bool contradiction_ = false;
};

}  // namespace

// Tries the techniques from easiest to hardest and starts over after each success, so a harder
// level is raised only where the easier ones found nothing. Every pass fills a cell or removes a
// candidate, which ends the loop. A grid that is already full grades as naked singles.
LogicLevel GradePuzzle(const int cells[81], int solved[81]) {
    Board board(cells);
    LogicLevel hardest = LogicLevel::kNakedSingles;
    auto raise = [&](LogicLevel level) {
        if (level > hardest) hardest = level;
    };
    while (!board.Broken() && !board.Solved()) {
        if (board.NakedSingle()) continue;
        if (board.HiddenSingle()) {
            raise(LogicLevel::kHiddenSingles);
            continue;
        }
        if (board.LockedCandidates() || board.NakedPairs()) {
            raise(LogicLevel::kLockedAndPairs);
            continue;
        }
        break;
    }
    // The board is copied even when the solve got stuck; cells it could not fill are 0.
    if (solved)
        for (int c = 0; c < 81; ++c) solved[c] = board.Values()[c];
    return board.Solved() && !board.Broken() ? hardest : LogicLevel::kBeyond;
}
