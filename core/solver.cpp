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
// The board as the search sees it: per digit the set of open cells that may still take it
// (one bit per cell in a 128-bit set) and per unit (9 rows, 9 columns, 9 boxes) the digits
// placed in it. A cell the search may fill is "open"; cells it must leave alone and that
// constrain nothing (empty cells before the start, values that are no digit) are "inert".
namespace {

__extension__ typedef unsigned __int128 CellSet;

constexpr int kCells = 81;
constexpr int kUnits = 27;
constexpr uint32_t kAllUnits = (1u << kUnits) - 1;
constexpr uint8_t kOpen = 0;
constexpr uint8_t kInert = 10;
constexpr unsigned kAllDigits = 0x3FEu;

constexpr CellSet Bit(int cell)
{
    return static_cast<CellSet>(1) << cell;
}
constexpr int RowOf(int cell)
{
    return cell / 9;
}
constexpr int ColOf(int cell)
{
    return cell % 9;
}
constexpr int BoxOf(int cell)
{
    return cell / 27 * 3 + cell % 9 / 3;
}

struct UnitTables {
    CellSet unit[kUnits];  // rows 0-8, columns 9-17, boxes 18-26
    CellSet peers[kCells];
    int unitsOf[kCells][3];
    uint32_t unitMaskOf[kCells];      // the cell's three units as bits
    uint32_t peerUnitMaskOf[kCells];  // every unit that holds a peer of the cell
};

constexpr UnitTables MakeUnitTables()
{
    UnitTables t{};
    for (int c = 0; c < kCells; ++c) {
        const int units[3] = {RowOf(c), 9 + ColOf(c), 18 + BoxOf(c)};
        for (int i = 0; i < 3; ++i) {
            t.unitsOf[c][i] = units[i];
            t.unit[units[i]] |= Bit(c);
            t.unitMaskOf[c] |= 1u << units[i];
        }
    }
    for (int c = 0; c < kCells; ++c) {
        for (int u : t.unitsOf[c]) t.peers[c] |= t.unit[u];
        t.peers[c] &= ~Bit(c);
    }
    for (int c = 0; c < kCells; ++c)
        for (int p = 0; p < kCells; ++p)
            if (t.peers[c] & Bit(p)) t.peerUnitMaskOf[c] |= t.unitMaskOf[p];
    return t;
}

constexpr UnitTables kTables = MakeUnitTables();

int LowestCell(CellSet s)
{
    const uint64_t low = static_cast<uint64_t>(s);
    return low != 0 ? __builtin_ctzll(low) : 64 + __builtin_ctzll(static_cast<uint64_t>(s >> 64));
}
int CountCells(CellSet s)
{
    return __builtin_popcountll(static_cast<uint64_t>(s)) +
           __builtin_popcountll(static_cast<uint64_t>(s >> 64));
}
bool IsSingle(CellSet s)
{
    return (s & (s - 1)) == 0;
}
int LowestDigit(unsigned mask)
{
    return __builtin_ctz(mask);
}

struct SearchState {
    CellSet cand[10];  // cand[d]: the open cells that may take d; index 0 unused
    CellSet open;
    uint16_t present[kUnits];
    // Per digit, the units whose places for it changed since the hidden-single and the
    // box-line steps last looked at them.
    uint32_t singlesToDo[10];
    uint32_t lockedToDo[10];
    uint8_t value[kCells];
};

struct SearchContext {
    // "This digit must appear in this unit" holds only where every cell ends up holding a
    // digit and no two givens repeat one; other units get no reasoning of that kind.
    uint32_t completeUnits;
    int limit;
    int found;
    SearchState first;
};

unsigned CandidatesOf(const SearchState& s, int cell)
{
    unsigned m = 0;
    for (int d = 1; d <= 9; ++d)
        if (s.cand[d] & Bit(cell)) m |= 1u << d;
    return m;
}

void NoteChanged(SearchState& s, int digit, uint32_t units)
{
    s.singlesToDo[digit] |= units;
    s.lockedToDo[digit] |= units;
}

void Place(SearchState& s, int cell, int digit)
{
    const CellSet bit = Bit(cell);
    s.value[cell] = static_cast<uint8_t>(digit);
    s.open &= ~bit;
    for (int d = 1; d <= 9; ++d) {
        s.cand[d] &= ~bit;
        NoteChanged(s, d, kTables.unitMaskOf[cell]);
    }
    NoteChanged(s, digit, kTables.peerUnitMaskOf[cell]);
    s.cand[digit] &= ~kTables.peers[cell];
    for (int u : kTables.unitsOf[cell]) s.present[u] |= static_cast<uint16_t>(1u << digit);
}

// Open cells with a single candidate take it, until none is left; false when an open cell
// has no candidate.
bool PlaceNakedSingles(SearchState& s, bool& changed)
{
    for (;;) {
        CellSet once = 0, twice = 0;
        for (int d = 1; d <= 9; ++d) {
            twice |= once & s.cand[d];
            once |= s.cand[d];
        }
        if (s.open & ~once) return false;
        const CellSet singles = once & ~twice;
        if (singles == 0) return true;
        for (int d = 1; d <= 9; ++d) {
            for (CellSet x = s.cand[d] & singles; x != 0; x &= x - 1) {
                const int c = LowestCell(x);
                // A peer placed in this round may have taken the cell's only digit.
                if (!(s.cand[d] & Bit(c))) return false;
                Place(s, c, d);
            }
        }
        changed = true;
    }
}

// In a complete unit, a missing digit with one place left goes there; false when it has
// none.
bool PlaceHiddenSingles(SearchState& s, const SearchContext& ctx, bool& changed)
{
    for (int d = 1; d <= 9; ++d) {
        uint32_t todo = s.singlesToDo[d] & ctx.completeUnits;
        s.singlesToDo[d] = 0;
        for (; todo != 0; todo &= todo - 1) {
            const int u = __builtin_ctz(todo);
            if (s.present[u] & (1u << d)) continue;
            const CellSet places = s.cand[d] & kTables.unit[u];
            if (places == 0) return false;
            if (IsSingle(places)) {
                Place(s, LowestCell(places), d);
                changed = true;
            }
        }
    }
    return true;
}

// Box-line interactions. In a complete box, a digit whose places all lie in one row (or
// column) must be there, so the rest of that line cannot take it; in a complete line, a
// digit whose places all lie in one box must be there, so the rest of that box cannot
// take it. Each needs only the unit it reasons about to be complete: the cells it takes
// the digit from are peers of every place.
void EliminateLocked(SearchState& s, const SearchContext& ctx, bool& changed)
{
    for (int d = 1; d <= 9; ++d) {
        uint32_t todo = s.lockedToDo[d] & ctx.completeUnits;
        s.lockedToDo[d] = 0;
        for (; todo != 0; todo &= todo - 1) {
            const int u = __builtin_ctz(todo);
            if (s.present[u] & (1u << d)) continue;
            const CellSet places = s.cand[d] & kTables.unit[u];
            if (places == 0) continue;
            auto lockInto = [&](int target) {
                if ((places & ~kTables.unit[target]) != 0) return;
                const CellSet taken = s.cand[d] & kTables.unit[target] & ~kTables.unit[u];
                if (taken == 0) return;
                s.cand[d] &= ~taken;
                for (CellSet x = taken; x != 0; x &= x - 1)
                    NoteChanged(s, d, kTables.unitMaskOf[LowestCell(x)]);
                changed = true;
            };
            const int* units = kTables.unitsOf[LowestCell(places)];
            if (u >= 18) {
                lockInto(units[0]);
                lockInto(units[1]);
            } else {
                lockInto(units[2]);
            }
        }
    }
}

// Fills and prunes what is forced; false when the state has no completion. Every
// completion of the state survives it unchanged.
bool Propagate(SearchState& s, const SearchContext& ctx)
{
    for (;;) {
        bool changed = false;
        if (!PlaceNakedSingles(s, changed)) return false;
        if (!PlaceHiddenSingles(s, ctx, changed)) return false;
        if (changed) continue;
        EliminateLocked(s, ctx, changed);
        if (!changed) return true;
    }
}

// Where to branch: a cell with two candidates if there is one, the one whose digits are
// open to the most peers (its choice settles the most); otherwise the cell with the
// fewest candidates. -1 when no open cell is left.
int PickCell(const SearchState& s)
{
    if (s.open == 0) return -1;
    CellSet one = 0, two = 0, three = 0;
    for (int d = 1; d <= 9; ++d) {
        three |= two & s.cand[d];
        two |= one & s.cand[d];
        one |= s.cand[d];
    }
    int best = -1;
    if (CellSet pairs = two & ~three) {
        int bestReach = -1;
        for (; pairs != 0; pairs &= pairs - 1) {
            const int c = LowestCell(pairs);
            int reach = 0;
            for (unsigned m = CandidatesOf(s, c); m != 0; m &= m - 1)
                reach += CountCells(s.cand[LowestDigit(m)] & kTables.peers[c]);
            if (reach > bestReach) {
                best = c;
                bestReach = reach;
            }
        }
        return best;
    }
    int bestCount = 10;
    for (CellSet x = s.open; x != 0; x &= x - 1) {
        const int c = LowestCell(x);
        const int n = __builtin_popcount(CandidatesOf(s, c));
        if (n < bestCount) {
            best = c;
            bestCount = n;
        }
    }
    return best;
}

// Counts the completions of s into ctx; true once the limit is reached.
bool Explore(SearchState& s, SearchContext& ctx)
{
    if (!Propagate(s, ctx)) return false;
    const int cell = PickCell(s);
    if (cell < 0) {
        if (ctx.found++ == 0) ctx.first = s;
        return ctx.found >= ctx.limit;
    }
    for (unsigned m = CandidatesOf(s, cell); m != 0; m &= m - 1) {
        SearchState next = s;
        Place(next, cell, LowestDigit(m));
        if (Explore(next, ctx)) return true;
    }
    return false;
}

// Some completion of s into any, if there is one.
bool FindAny(const SearchState& s, const SearchContext& rules, SearchState& any)
{
    SearchContext ctx = rules;
    ctx.limit = 1;
    ctx.found = 0;
    SearchState work = s;
    Explore(work, ctx);
    if (ctx.found == 0) return false;
    any = ctx.first;
    return true;
}

// Loads cells into a search state, everything noted for propagation; false when two
// digits repeat in a unit.
bool LoadState(const int cells[81], int start, SearchState& s, SearchContext& ctx)
{
    bool repeats = false;
    for (int u = 0; u < kUnits; ++u) s.present[u] = 0;
    ctx.completeUnits = kAllUnits;
    s.open = 0;
    for (int c = 0; c < kCells; ++c) {
        const int v = cells[c];
        if (v == 0 && c >= start) {
            s.value[c] = kOpen;
            s.open |= Bit(c);
        } else if (v >= 1 && v <= 9) {
            s.value[c] = static_cast<uint8_t>(v);
            for (int u : kTables.unitsOf[c]) {
                if (s.present[u] & (1u << v)) {
                    ctx.completeUnits &= ~(1u << u);
                    repeats = true;
                }
                s.present[u] |= static_cast<uint16_t>(1u << v);
            }
        } else {
            s.value[c] = kInert;
            ctx.completeUnits &= ~kTables.unitMaskOf[c];
        }
    }
    for (int d = 0; d <= 9; ++d) {
        s.cand[d] = 0;
        s.singlesToDo[d] = s.lockedToDo[d] = kAllUnits;
    }
    for (CellSet x = s.open; x != 0; x &= x - 1) {
        const int c = LowestCell(x);
        const int* u = kTables.unitsOf[c];
        const unsigned m = kAllDigits & ~(s.present[u[0]] | s.present[u[1]] | s.present[u[2]]);
        for (int d = 1; d <= 9; ++d)
            if (m & (1u << d)) s.cand[d] |= Bit(c);
    }
    return !repeats;
}

}  // namespace

// The plain search (cells in index order, digits ascending, first completion wins) has no
// bound on its work: givens whose contradiction lies in the last cells make it enumerate
// every filling of the cells before them. Its result is the lexicographically smallest
// completion, which this builds cell by cell in index order: each cell takes the smallest
// digit that still has a completion, and whether one exists is asked of a search that
// branches where the fewest candidates are. The known completion gives each cell's digit
// unless a smaller one also leads somewhere, so only the smaller digits are asked about.
bool CSolver::Solve(int start)
{
    if (start < 0) start = 0;
    if (start > lastIndex) return true;
    SearchState s;
    SearchContext rules;
    LoadState(cells, start, s, rules);
    SearchState known;
    if (!Propagate(s, rules) || !FindAny(s, rules, known)) return false;
    for (int c = start; c < kCells; ++c) {
        if (s.value[c] != kOpen) continue;
        unsigned smaller = CandidatesOf(s, c) & ((1u << known.value[c]) - 1);
        int digit = known.value[c];
        while (smaller != 0) {
            const int d = LowestDigit(smaller);
            smaller &= smaller - 1;
            SearchState trial = s;
            Place(trial, c, d);
            if (Propagate(trial, rules) && FindAny(trial, rules, known)) {
                digit = d;
                break;
            }
        }
        Place(s, c, digit);
        Propagate(s, rules);
    }
    for (int c = start; c < kCells; ++c)
        if (cells[c] == 0) cells[c] = s.value[c];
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
    ctx.limit = limit;
    ctx.found = 0;
    Explore(s, ctx);
    return ctx.found;
}
