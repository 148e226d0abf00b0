// The solver: peer tables, the candidate test, and Solve and CountSolutions over the two
// searches (the band search under the proper rules, the loose one for other boards).
#include "sudoku/solver.h"

#include <cstdint>

#include "sudoku/solver_bands.h"
#include "sudoku/solver_loose.h"
#include "sudoku/solver_search.h"

void CSolver::BuildPeerTables()
{
    for (int i = 0; i <= lastIndex; ++i) cells[i] = 0;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            const int cell = i * size + j;
            int n = 0;
            for (int k = 0; k < size; ++k)
                if (k != j) rowPeers[cell][n++] = i * size + k;
            n = 0;
            for (int k = 0; k < size; ++k)
                if (k != i) colPeers[cell][n++] = k * size + j;
            n = 0;
            const int bi = i / blockSize;
            const int bj = j / blockSize;
            for (int a = 0; a < blockSize; ++a) {
                for (int b = 0; b < blockSize; ++b) {
                    const int p = (bi * blockSize + a) * size + bj * blockSize + b;
                    if (p != cell) boxPeers[cell][n++] = p;
                }
            }
        }
    }
}

bool CSolver::IsCandidate(int cell, int digit) const
{
    for (int i = 0; i <= size - 2; ++i) {
        if (cells[rowPeers[cell][i]] == digit || cells[colPeers[cell][i]] == digit ||
            cells[boxPeers[cell][i]] == digit)
            return false;
    }
    return true;
}

namespace {

bool IsSingleDigit(unsigned m)
{
    return (m & (m - 1)) == 0;
}

// With many completions, a search in reading order usually meets the smallest soon; it
// gets a few nodes to try.
template <class Board>
bool FirstInReadingOrder(const Board& root, uint8_t answer[81])
{
    Completions first;
    if (!Count(root, first, true, 256) || first.found == 0) return false;
    for (int c = 0; c < 81; ++c) answer[c] = first.smallest[c];
    return true;
}

// The lexicographically smallest completion of root over its open cells, into answer.
// Counting to two settles boards with no completion or one. With more, the cells are
// decided in index order: each keeps the known completion's digit unless a completion
// with a smaller digit there exists, which one search over the smaller digits at once
// answers (and the completion it finds is the next known one). Only cells whose known
// digit is above their smallest candidate cost a search.
template <class Board>
bool SmallestCompletion(Board& root, const bool open[81], uint8_t answer[81])
{
    Completions found;
    found.limit = 2;
    Count(root, found);
    if (found.found == 0) return false;
    for (int c = 0; c < 81; ++c) answer[c] = found.smallest[c];
    if (found.found == 1 || found.smallestOfAll) return true;
    if (FirstInReadingOrder(root, answer)) return true;
    if (!Propagate(root)) return false;
    for (int c = 0; c < 81; ++c) {
        if (!open[c]) continue;
        const unsigned candidates = Candidates(root, c);
        if (IsSingleDigit(candidates)) continue;
        for (;;) {
            const unsigned smaller = candidates & ((1u << answer[c]) - 1);
            if (smaller == 0) break;
            Board trial = root;
            Keep(trial, c, smaller);
            Completions any;
            Count(trial, any);
            if (any.found == 0) break;
            for (int i = c; i < 81; ++i) answer[i] = any.smallest[i];
        }
        Place(root, c, answer[c]);
        Propagate(root);
    }
    return true;
}

}  // namespace

// The plain search (cells in index order, digits ascending, first completion wins) has no
// bound on its work: givens whose contradiction lies in the last cells make it enumerate
// every filling of the cells before them. Its result is the lexicographically smallest
// completion, which this finds with searches that branch where the fewest candidates are.
bool CSolver::Solve(int start)
{
    if (start < 0) start = 0;
    if (start > lastIndex) return true;
    bool open[81];
    for (int c = 0; c < 81; ++c) open[c] = c >= start && cells[c] == 0;
    uint8_t answer[81];
    bool solved;
    if (bands::Board board; bands::Load(cells, start, board)) {
        solved = SmallestCompletion(board, open, answer);
    } else {
        loose::Board loose;
        loose::Load(cells, start, loose);
        solved = SmallestCompletion(loose, open, answer);
    }
    if (!solved) return false;
    for (int c = 0; c < 81; ++c)
        if (open[c]) cells[c] = answer[c];
    return true;
}

int CountSolutions(const int cells[81], int limit)
{
    bands::Board b;
    if (limit <= 0 || !bands::Load(cells, 0, b)) return 0;
    Completions found;
    found.limit = limit;
    Count(b, found);
    return found.found;
}
