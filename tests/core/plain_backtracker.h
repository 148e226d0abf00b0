// The oracle for CSolver::Solve: reading-order backtracking written straight from the
// game's rule (cells in index order, digits ascending, a digit fits when no other cell of
// its row, column or box holds it), with row, column and box worked out by arithmetic
// rather than from the peer tables. It gives up after a budget of placements. Count is the
// oracle for CountSolutions: the same search going on past each completion.
#pragma once

enum class PlainOutcome { Solved, NoSolution, GaveUp };

class PlainBacktracker {
public:
    explicit PlainBacktracker(long budget) : budget(budget) {}

    PlainOutcome Solve(int cells[81], int start)
    {
        this->cells = cells;
        gaveUp = false;
        const bool solved = Fill(start);
        if (gaveUp) return PlainOutcome::GaveUp;
        return solved ? PlainOutcome::Solved : PlainOutcome::NoSolution;
    }

    // Completions of cells (left unchanged) up to limit under the proper rules: givens that
    // repeat a digit in a unit count nothing. -1 when the budget ran out.
    int Count(int cells[81], int limit)
    {
        this->cells = cells;
        gaveUp = false;
        for (int c = 0; c < 81; ++c)
            if (cells[c] != 0 && !Fits(c, cells[c])) return 0;
        int found = 0;
        CountFrom(0, limit, found);
        return gaveUp ? -1 : found;
    }

private:
    void CountFrom(int start, int limit, int& found)
    {
        int idx = start;
        while (idx <= 80 && cells[idx] != 0) ++idx;
        if (idx > 80) {
            ++found;
            return;
        }
        for (int d = 1; d <= 9 && found < limit && !gaveUp; ++d) {
            if (!Fits(idx, d)) continue;
            if (--budget < 0) {
                gaveUp = true;
                break;
            }
            cells[idx] = d;
            CountFrom(idx + 1, limit, found);
            cells[idx] = 0;
        }
    }

    bool Fits(int cell, int digit) const
    {
        const int row = cell / 9, col = cell % 9;
        const int boxRow = row / 3 * 3, boxCol = col / 3 * 3;
        for (int i = 0; i < 9; ++i) {
            const int inRow = row * 9 + i, inCol = i * 9 + col;
            const int inBox = (boxRow + i / 3) * 9 + boxCol + i % 3;
            if (inRow != cell && cells[inRow] == digit) return false;
            if (inCol != cell && cells[inCol] == digit) return false;
            if (inBox != cell && cells[inBox] == digit) return false;
        }
        return true;
    }

    bool Fill(int start)
    {
        int idx = start;
        while (idx <= 80 && cells[idx] != 0) ++idx;
        if (idx > 80) return true;
        for (int d = 1; d <= 9; ++d) {
            if (!Fits(idx, d)) continue;
            if (--budget < 0) {
                gaveUp = true;
                return false;
            }
            cells[idx] = d;
            if (Fill(idx + 1)) return true;
            cells[idx] = 0;
            if (gaveUp) return false;
        }
        return false;
    }

    int* cells = nullptr;
    long budget;
    bool gaveUp = false;
};
