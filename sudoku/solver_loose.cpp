// The loose search: per digit the set of open cells that may still take it (one bit per
// cell in a 128-bit set), singles and box-line eliminations where a unit must get a digit,
// and counting to find out where it must. Counting: each digit's number of cells is the
// same summed over the rows, over the columns and over the boxes, and the digits' numbers
// add up to the cells that get one; a unit's open cells take as many digits as they are.
// Without it, givens that repeat a digit leave contradictions that only show once most of
// the board is filled, and the search has no bound.
#include "sudoku/solver_loose.h"

namespace loose {
namespace {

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
        const int units[3] = {c / 9, 9 + c % 9, 18 + c / 27 * 3 + c % 9 / 3};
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
// Bit counts without the popcount instruction, which a portable build cannot assume (the
// library routine it falls back to costs a call each time).
inline int CountBits(uint64_t x)
{
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}
int CountCells(CellSet s)
{
    return CountBits(static_cast<uint64_t>(s)) + CountBits(static_cast<uint64_t>(s >> 64));
}
bool IsSingle(CellSet s)
{
    return (s & (s - 1)) == 0;
}
int LowestDigit(unsigned mask)
{
    return __builtin_ctz(mask);
}

void NoteChanged(Board& s, int digit, uint32_t units)
{
    s.singlesToDo[digit] |= units;
    s.lockedToDo[digit] |= units;
}

void Set(Board& s, int cell, int digit)
{
    const CellSet bit = Bit(cell);
    s.value[cell] = static_cast<uint8_t>(digit);
    s.open &= ~bit;
    s.holds[digit] |= bit;
    for (int d = 1; d <= 9; ++d) {
        if (s.cand[d] & bit) {
            s.cand[d] &= ~bit;
            NoteChanged(s, d, kTables.unitMaskOf[cell]);
        }
    }
    NoteChanged(s, digit, kTables.peerUnitMaskOf[cell]);
    s.cand[digit] &= ~kTables.peers[cell];
    for (int u : kTables.unitsOf[cell]) s.present[u] |= static_cast<uint16_t>(1u << digit);
}

// Removes digit from the cells in taken, noting the units that changed.
bool Take(Board& s, int digit, CellSet taken)
{
    taken &= s.cand[digit];
    if (taken == 0) return false;
    s.cand[digit] &= ~taken;
    for (CellSet x = taken; x != 0; x &= x - 1) NoteChanged(s, digit, kTables.unitMaskOf[LowestCell(x)]);
    return true;
}

void Require(Board& s, int u, int digit)
{
    s.required[u] |= static_cast<uint16_t>(1u << digit);
    NoteChanged(s, digit, 1u << u);
}

bool Requires(const Board& s, int u, int digit)
{
    return ((s.required[u] & ~s.present[u]) >> digit) & 1;
}

// Open cells with a single candidate take it, until none is left; false when an open cell
// has no candidate.
bool PlaceNakedSingles(Board& s, bool& changed)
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
                Set(s, c, d);
            }
        }
        changed = true;
    }
}

// A digit a unit must get with one place left goes there; false when it has none.
bool PlaceHiddenSingles(Board& s, bool& changed)
{
    for (int d = 1; d <= 9; ++d) {
        uint32_t todo = s.singlesToDo[d];
        s.singlesToDo[d] = 0;
        for (; todo != 0; todo &= todo - 1) {
            const int u = __builtin_ctz(todo);
            if (!Requires(s, u, d)) continue;
            const CellSet places = s.cand[d] & kTables.unit[u];
            if (places == 0) return false;
            if (IsSingle(places)) {
                Set(s, LowestCell(places), d);
                changed = true;
            }
        }
    }
    return true;
}

// Box-line interactions: where a box must get a digit whose places all lie in one row (or
// column), the rest of that line cannot take it; where a line must get a digit whose
// places all lie in one box, the rest of that box cannot take it.
void EliminateLocked(Board& s, bool& changed)
{
    for (int d = 1; d <= 9; ++d) {
        uint32_t todo = s.lockedToDo[d];
        s.lockedToDo[d] = 0;
        for (; todo != 0; todo &= todo - 1) {
            const int u = __builtin_ctz(todo);
            if (!Requires(s, u, d)) continue;
            const CellSet places = s.cand[d] & kTables.unit[u];
            if (places == 0) continue;
            auto lockInto = [&](int target) {
                if ((places & ~kTables.unit[target]) != 0) return;
                if (Take(s, d, kTables.unit[target] & ~kTables.unit[u])) changed = true;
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

// A unit's open cells take as many distinct digits as they are: with only that many
// digits open to them, each must appear; with that many required, nothing else can.
bool CountUnits(Board& s, bool& changed)
{
    for (int u = 0; u < kUnits; ++u) {
        const CellSet cells = s.open & kTables.unit[u];
        if (cells == 0) continue;
        const int k = CountCells(cells);
        unsigned avail = 0;
        for (int d = 1; d <= 9; ++d)
            if (s.cand[d] & cells) avail |= 1u << d;
        const int n = CountBits(avail);
        if (n < k) return false;
        const unsigned need = s.required[u] & ~s.present[u];
        if (n == k && (avail & ~need) != 0) {
            for (unsigned m = avail & ~need; m != 0; m &= m - 1) Require(s, u, LowestDigit(m));
            changed = true;
            continue;
        }
        const int q = CountBits(need);
        if (q > k) return false;
        if (q == k)
            for (unsigned m = avail & ~need; m != 0; m &= m - 1)
                if (Take(s, LowestDigit(m), cells)) changed = true;
    }
    return true;
}

// Per digit the bounds on its number of cells that the rows, the columns and the boxes
// give, narrowed by the total; where one kind of unit meets a bound, each of its units
// must get the digit or cannot.
bool CountDigits(Board& s, bool& changed)
{
    int lo[10][3], hi[10][3], low[10], high[10];
    int lowSum = 0, highSum = 0;
    for (int d = 1; d <= 9; ++d) {
        low[d] = 0;
        high[d] = kCells;
        for (int kind = 0; kind < 3; ++kind) {
            int l = 0, h = 0;
            for (int u = 9 * kind; u < 9 * kind + 9; ++u) {
                if (s.present[u] >> d & 1) {
                    const int held = CountCells(s.holds[d] & kTables.unit[u]);
                    l += held;
                    h += held;
                } else {
                    l += s.required[u] >> d & 1;
                    h += (s.cand[d] & kTables.unit[u]) != 0;
                }
            }
            lo[d][kind] = l;
            hi[d][kind] = h;
            if (l > low[d]) low[d] = l;
            if (h < high[d]) high[d] = h;
        }
        if (low[d] > high[d]) return false;
        lowSum += low[d];
        highSum += high[d];
    }
    if (lowSum > s.filled || highSum < s.filled) return false;
    for (int d = 1; d <= 9; ++d) {
        const int l = s.filled - (highSum - high[d]) > low[d] ? s.filled - (highSum - high[d]) : low[d];
        const int h = s.filled - (lowSum - low[d]) < high[d] ? s.filled - (lowSum - low[d]) : high[d];
        if (l > h) return false;
        for (int kind = 0; kind < 3; ++kind) {
            const bool allMust = hi[d][kind] <= l, noneMore = lo[d][kind] >= h;
            if (!allMust && !noneMore) continue;
            for (int u = 9 * kind; u < 9 * kind + 9; ++u) {
                if ((s.present[u] | s.required[u]) >> d & 1) continue;
                const CellSet places = s.cand[d] & kTables.unit[u];
                if (places == 0) continue;
                if (allMust)
                    Require(s, u, d);
                else
                    Take(s, d, places);
                changed = true;
            }
        }
    }
    return true;
}

// How a search branches and how long it may run.
struct Search {
    bool readingOrder;  // on the first open cell, else where the fewest candidates are
    long nodesLeft;
    bool gaveUp = false;
};

// The cell to branch on: the first open one in reading order, or the first with two
// candidates, otherwise the first with the fewest. -1 when no open cell is left.
int PickCell(const Board& s, bool readingOrder)
{
    if (s.open == 0) return -1;
    if (readingOrder) return LowestCell(s.open);
    CellSet one = 0, two = 0, three = 0;
    for (int d = 1; d <= 9; ++d) {
        three |= two & s.cand[d];
        two |= one & s.cand[d];
        one |= s.cand[d];
    }
    if (CellSet pairs = two & ~three & s.open) return LowestCell(pairs);
    int best = -1, bestCount = 10;
    for (CellSet x = s.open; x != 0; x &= x - 1) {
        const int c = LowestCell(x);
        const int n = CountBits(Candidates(s, c));
        if (n < bestCount) {
            best = c;
            bestCount = n;
        }
    }
    return best;
}

void Record(const Board& s, Completions& found)
{
    uint8_t values[kCells];
    for (int c = 0; c < kCells; ++c) values[c] = s.value[c] == kInert ? 0 : s.value[c];
    found.Add(values);
}

void Explore(Board& s, Completions& found, Search& search)
{
    if (search.nodesLeft >= 0 && --search.nodesLeft < 0) {
        search.gaveUp = true;
        return;
    }
    if (!Propagate(s)) return;
    for (;;) {
        const int cell = PickCell(s, search.readingOrder);
        if (cell < 0) {
            Record(s, found);
            return;
        }
        const int d = LowestDigit(Candidates(s, cell));
        Board next = s;
        Set(next, cell, d);
        Explore(next, found, search);
        if (found.Full() || search.gaveUp) return;
        Take(s, d, Bit(cell));
        if (!Propagate(s)) return;
    }
}

}  // namespace

void Load(const int cells[81], int start, Board& s)
{
    s.open = 0;
    s.filled = 0;
    for (int d = 0; d <= 9; ++d) {
        s.cand[d] = s.holds[d] = 0;
        s.singlesToDo[d] = s.lockedToDo[d] = kAllUnits;
    }
    uint16_t repeats[kUnits] = {};
    for (int u = 0; u < kUnits; ++u) s.present[u] = 0;
    for (int u = 0; u < kUnits; ++u) s.required[u] = kAllDigits;
    for (int c = 0; c < kCells; ++c) {
        const int v = cells[c];
        if (v == 0 && c >= start) {
            s.value[c] = kOpen;
            s.open |= Bit(c);
            ++s.filled;
        } else if (v >= 1 && v <= 9) {
            s.value[c] = static_cast<uint8_t>(v);
            s.holds[v] |= Bit(c);
            ++s.filled;
            for (int u : kTables.unitsOf[c]) {
                if (s.present[u] & (1u << v)) repeats[u] = 1;
                s.present[u] |= static_cast<uint16_t>(1u << v);
            }
        } else {
            s.value[c] = kInert;
            for (int u : kTables.unitsOf[c]) repeats[u] = 1;
        }
    }
    // Only a unit whose cells all get a digit and whose givens are distinct must end up
    // with every digit; elsewhere counting finds what must appear.
    for (int u = 0; u < kUnits; ++u)
        if (repeats[u]) s.required[u] = 0;
    for (CellSet x = s.open; x != 0; x &= x - 1) {
        const int c = LowestCell(x);
        const int* u = kTables.unitsOf[c];
        const unsigned m = kAllDigits & ~(s.present[u[0]] | s.present[u[1]] | s.present[u[2]]);
        for (int d = 1; d <= 9; ++d)
            if (m & (1u << d)) s.cand[d] |= Bit(c);
    }
}

bool Propagate(Board& s)
{
    for (;;) {
        bool changed = false;
        if (!PlaceNakedSingles(s, changed)) return false;
        if (!PlaceHiddenSingles(s, changed)) return false;
        if (changed) continue;
        EliminateLocked(s, changed);
        if (changed) continue;
        if (!CountUnits(s, changed)) return false;
        if (changed) continue;
        if (!CountDigits(s, changed)) return false;
        if (!changed) return true;
    }
}

unsigned Candidates(const Board& s, int cell)
{
    if (s.value[cell] != kOpen) return s.value[cell] == kInert ? 0 : 1u << s.value[cell];
    unsigned m = 0;
    for (int d = 1; d <= 9; ++d)
        if (s.cand[d] & Bit(cell)) m |= 1u << d;
    return m;
}

void Keep(Board& s, int cell, unsigned digits)
{
    for (int d = 1; d <= 9; ++d)
        if (!(digits >> d & 1)) Take(s, d, Bit(cell));
}

bool Place(Board& s, int cell, int digit)
{
    if (s.value[cell] != kOpen || !(s.cand[digit] & Bit(cell))) return false;
    Set(s, cell, digit);
    return true;
}

// Where digits need not appear in every unit, contradictions can lie deep, and a search
// that branches on the fewest candidates can spend long below a bad first choice where
// one that follows reading order finds a completion at once, or the other way round. So
// both run in turn with a doubling budget of nodes until one finishes: never more than a
// few times the work of the better one.
void Count(const Board& b, Completions& found)
{
    for (long budget = 64;; budget *= 2) {
        for (int order = 0; order < 2; ++order) {
            Completions attempt = found;
            if (Count(b, attempt, order == 1, budget)) {
                found = attempt;
                return;
            }
        }
    }
}

bool Count(const Board& b, Completions& found, bool readingOrder, long budget)
{
    Search search{readingOrder, budget};
    Board work = b;
    Explore(work, found, search);
    if (!search.gaveUp && readingOrder) found.smallestOfAll = true;
    return !search.gaveUp;
}

}  // namespace loose
