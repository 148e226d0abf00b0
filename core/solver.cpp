// The solver: peer tables, the candidate test, and the search behind Solve and
// CountSolutions (a depth-first search over digit bitmasks with sound pruning).
#include "core/solver.h"

#include <cstdint>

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

// --- the search
//
// The board as the search sees it: one byte per cell and, per unit (9 rows, 9 columns,
// 9 boxes), the set of digits present as bits 1-9. A cell that the search may fill is
// "open"; cells it must leave alone and that constrain nothing (empty cells before the
// start, values that are no digit) are "inert".
namespace {

constexpr int kCells = 81;
constexpr int kUnits = 27;
constexpr uint8_t kOpen = 0;
constexpr uint8_t kInert = 10;
constexpr unsigned kAllDigits = 0x3FEu;

struct UnitTables {
    int unitsOf[kCells][3];
    int cellsOf[kUnits][9];
};

constexpr UnitTables MakeUnitTables()
{
    UnitTables t{};
    int filled[kUnits] = {};
    for (int c = 0; c < kCells; ++c) {
        const int row = c / 9, col = c % 9, box = (row / 3) * 3 + col / 3;
        const int units[3] = {row, 9 + col, 18 + box};
        for (int i = 0; i < 3; ++i) {
            t.unitsOf[c][i] = units[i];
            t.cellsOf[units[i]][filled[units[i]]++] = c;
        }
    }
    return t;
}

constexpr UnitTables kTables = MakeUnitTables();

struct SearchState {
    uint8_t value[kCells];
    uint16_t present[kUnits];
};

struct SearchContext {
    // "This digit must appear in this unit" holds only where every cell ends up holding a
    // digit and no two givens repeat one; other units get no hidden-single reasoning.
    bool complete[kUnits];
    // Index order keeps the first completion found the lexicographically smallest one;
    // counting may branch wherever the fewest candidates are.
    bool fewestFirst;
    int limit;
    int found;
    SearchState first;
};

unsigned Candidates(const SearchState& s, int cell)
{
    const int* u = kTables.unitsOf[cell];
    return kAllDigits & ~static_cast<unsigned>(s.present[u[0]] | s.present[u[1]] | s.present[u[2]]);
}

void Place(SearchState& s, int cell, int digit)
{
    s.value[cell] = static_cast<uint8_t>(digit);
    const int* u = kTables.unitsOf[cell];
    for (int i = 0; i < 3; ++i) s.present[u[i]] |= static_cast<uint16_t>(1u << digit);
}

int LowestDigit(unsigned mask) { return __builtin_ctz(mask); }
bool IsSingle(unsigned mask) { return (mask & (mask - 1)) == 0; }

// Fills every cell whose digit is forced; false when some open cell or some complete unit
// is left without a place for a digit. Every completion of the state survives it unchanged.
bool Propagate(SearchState& s, const SearchContext& ctx)
{
    for (;;) {
        bool changed = false;
        for (int c = 0; c < kCells; ++c) {
            if (s.value[c] != kOpen) continue;
            const unsigned m = Candidates(s, c);
            if (m == 0) return false;
            if (IsSingle(m)) {
                Place(s, c, LowestDigit(m));
                changed = true;
            }
        }
        for (int u = 0; u < kUnits; ++u) {
            if (!ctx.complete[u]) continue;
            unsigned once = 0, twice = 0;
            for (int c : kTables.cellsOf[u]) {
                if (s.value[c] != kOpen) continue;
                const unsigned m = Candidates(s, c);
                twice |= once & m;
                once |= m;
            }
            const unsigned missing = kAllDigits & ~static_cast<unsigned>(s.present[u]);
            if ((once & missing) != missing) return false;
            unsigned lone = once & ~twice & missing;
            while (lone != 0) {
                const int d = LowestDigit(lone);
                lone &= lone - 1;
                for (int c : kTables.cellsOf[u]) {
                    if (s.value[c] == kOpen && (Candidates(s, c) & (1u << d)) != 0) {
                        Place(s, c, d);
                        changed = true;
                        break;
                    }
                }
            }
        }
        if (!changed) return true;
    }
}

int PickCell(const SearchState& s, const SearchContext& ctx, int from)
{
    if (!ctx.fewestFirst) {
        for (int c = from; c < kCells; ++c)
            if (s.value[c] == kOpen) return c;
        return -1;
    }
    int best = -1, bestCount = 10;
    for (int c = 0; c < kCells; ++c) {
        if (s.value[c] != kOpen) continue;
        const int n = __builtin_popcount(Candidates(s, c));
        if (n < bestCount) {
            best = c;
            bestCount = n;
        }
    }
    return best;
}

// True once the search may stop: the limit of completions is reached.
bool Explore(SearchState& s, SearchContext& ctx, int from)
{
    if (!Propagate(s, ctx)) return false;
    const int cell = PickCell(s, ctx, from);
    if (cell < 0) {
        if (ctx.found++ == 0) ctx.first = s;
        return ctx.found >= ctx.limit;
    }
    unsigned m = Candidates(s, cell);
    while (m != 0) {
        const int d = LowestDigit(m);
        m &= m - 1;
        SearchState next = s;
        Place(next, cell, d);
        if (Explore(next, ctx, cell + 1)) return true;
    }
    return false;
}

// Loads cells into a search state; false when two digits repeat in a unit.
bool LoadState(const int cells[81], int start, SearchState& s, SearchContext& ctx)
{
    bool repeats = false;
    for (int u = 0; u < kUnits; ++u) {
        s.present[u] = 0;
        ctx.complete[u] = true;
    }
    for (int c = 0; c < kCells; ++c) {
        const int v = cells[c];
        if (v == 0 && c >= start) {
            s.value[c] = kOpen;
        } else if (v >= 1 && v <= 9) {
            s.value[c] = static_cast<uint8_t>(v);
            for (int u : kTables.unitsOf[c]) {
                if (s.present[u] & (1u << v)) {
                    ctx.complete[u] = false;
                    repeats = true;
                }
                s.present[u] |= static_cast<uint16_t>(1u << v);
            }
        } else {
            s.value[c] = kInert;
            for (int u : kTables.unitsOf[c]) ctx.complete[u] = false;
        }
    }
    return !repeats;
}

}  // namespace

// The plain search (cells in index order, digits ascending, first completion wins) has no
// bound on its work: givens whose contradiction lies in the last cells make it enumerate
// every filling of the cells before them. This search returns the same completion, since
// it still branches on the lowest open cell with digits ascending and only prunes branches
// that hold no completion, but it ends in bounded time.
bool CSolver::Solve(int start)
{
    if (start < 0) start = 0;
    if (start > lastIndex) return true;
    SearchState s;
    SearchContext ctx;
    LoadState(cells, start, s, ctx);
    ctx.fewestFirst = false;
    ctx.limit = 1;
    ctx.found = 0;
    if (!Explore(s, ctx, start)) return false;
    for (int c = start; c < kCells; ++c)
        if (cells[c] == 0) cells[c] = ctx.first.value[c];
    return true;
}

int CountSolutions(const int cells[81], int limit)
{
    if (limit <= 0) return 0;
    for (int c = 0; c < kCells; ++c)
        if (cells[c] < 0 || cells[c] > 9) return 0;
    SearchState s;
    SearchContext ctx;
    if (!LoadState(cells, 0, s, ctx)) return 0;
    ctx.fewestFirst = true;
    ctx.limit = limit;
    ctx.found = 0;
    Explore(s, ctx, 0);
    return ctx.found;
}
