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

// A search in reading order settles most boards with little work, and the first
// completion it meets is the smallest of all: boards with many completions, and boards
// that propagation all but solves. Boards it cannot settle so soon (deep searches, no
// completion) are left to searches that branch where the fewest candidates are. The band
// search's budget is in dead ends, the loose one's in nodes.
constexpr long kReadingOrderDeadEnds = 8;
constexpr long kReadingOrderLooseNodes = 64;
// With several completions known, a longer search in reading order usually meets the
// smallest.
constexpr long kSeveralDeadEnds = 256;
constexpr long kSeveralLooseNodes = 256;

long ReadingOrderBudget(const bands::Board&, bool several)
{
    return several ? kSeveralDeadEnds : kReadingOrderDeadEnds;
}
long ReadingOrderBudget(const loose::Board&, bool several)
{
    return several ? kSeveralLooseNodes : kReadingOrderLooseNodes;
}

void Copy(const Completions& found, uint8_t answer[81])
{
    for (int c = 0; c < 81; ++c) answer[c] = found.smallest[c];
}

// True with the smallest completion in answer when a search in reading order finds it
// within its budget; false when it finds none (no completion) or gives up (unsettled).
template <class Board>
bool FirstInReadingOrder(const Board& root, bool several, uint8_t answer[81], bool& settled)
{
    Completions first;
    settled = Count(root, first, true, ReadingOrderBudget(root, several));
    if (first.found == 0) return false;
    Copy(first, answer);
    return true;
}

// The smallest completion of root when it has several and answer holds one of them. The
// cells are decided in index order: each keeps the known completion's digit unless a
// completion with a smaller digit there exists, which one search over the smaller digits
// at once answers (and the completion it finds is the next known one). Only cells whose
// known digit is above their smallest candidate cost a search.
template <class Board>
void SmallestOfSeveral(Board& root, const bool open[81], uint8_t answer[81])
{
    bool settled;
    if (FirstInReadingOrder(root, true, answer, settled)) return;
    Propagate(root);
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
}

// The lexicographically smallest completion of root over its open cells, into answer.
// Under the proper rules, a search that looks only for completions smaller than the one
// it holds settles a board with one completion in fewer nodes than counting to two; once
// it finds a second, the board has several.
bool SmallestCompletion(bands::Board& root, const bool open[81], uint8_t answer[81])
{
    bool settled;
    if (FirstInReadingOrder(root, false, answer, settled)) return true;
    if (settled) return false;
    Completions found;
    found.limit = 2;
    bands::Smallest(root, found);
    if (found.found == 0) return false;
    Copy(found, answer);
    if (!found.smallestOfAll) SmallestOfSeveral(root, open, answer);
    return true;
}

// Off the proper rules, counting to two settles boards with no completion or one.
bool SmallestCompletion(loose::Board& root, const bool open[81], uint8_t answer[81])
{
    bool settled;
    if (FirstInReadingOrder(root, false, answer, settled)) return true;
    if (settled) return false;
    Completions found;
    found.limit = 2;
    Count(root, found);
    if (found.found == 0) return false;
    Copy(found, answer);
    if (found.found > 1 && !found.smallestOfAll) SmallestOfSeveral(root, open, answer);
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
