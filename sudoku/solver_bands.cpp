// The band search. Within a band, a digit's three rows and three boxes pair up one to one,
// so a stretch of a row inside a box (a "minirow") can hold the digit only when some such
// pairing uses it; the same holds for the columns and bands of a stack. Both tests are a
// table lookup on the nine stretches. With singles on top this finds most forced digits;
// the rest is a depth-first search that branches where the fewest candidates are.
#include "sudoku/solver_bands.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace bands {
namespace {

constexpr uint32_t kRowBits = 0x1FF;
constexpr uint32_t kAllCells = 0x7FFFFFF;
constexpr uint32_t kColumn = 1u | 1u << 9 | 1u << 18;  // column 0 of a band
constexpr uint32_t kBox = 7u * kColumn;                // box 0 of a band

struct Tables {
    uint8_t rowBoxes[512];      // 9-bit row -> the boxes (3 bits) it touches
    uint16_t matched[512];      // 3 x 3 matrix (bit 3i + j) -> the entries on a perfect matching
    uint32_t minirowMask[512];  // 9 minirows (bit 3 row + box) -> their 27 cells
    uint32_t columnMask[512];   // 9 columns -> their 27 cells of a band
    uint32_t rowsMask[8];       // 3 rows of a band -> their cells
    uint32_t boxesMask[8];      // 3 boxes of a band -> their cells
    uint8_t rowOf[27];
    uint8_t colOf[27];
    uint8_t nextBand[3];
    uint8_t lastBand[3];
    uint8_t digitOfWord[27];
    uint8_t bandOfWord[27];
};

constexpr Tables MakeTables()
{
    Tables t{};
    for (int x = 0; x < 512; ++x) {
        for (int k = 0; k < 3; ++k)
            if (x >> (3 * k) & 7) t.rowBoxes[x] |= static_cast<uint8_t>(1 << k);
        const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& p : perms) {
            const int bits = 1 << p[0] | 1 << (3 + p[1]) | 1 << (6 + p[2]);
            if ((x & bits) == bits) t.matched[x] |= static_cast<uint16_t>(bits);
        }
        for (int i = 0; i < 9; ++i) {
            if (!(x >> i & 1)) continue;
            t.minirowMask[x] |= 7u << (9 * (i / 3) + 3 * (i % 3));
            t.columnMask[x] |= kColumn << i;
        }
    }
    for (int x = 0; x < 8; ++x)
        for (int i = 0; i < 3; ++i)
            if (x >> i & 1) {
                t.rowsMask[x] |= kRowBits << (9 * i);
                t.boxesMask[x] |= kBox << (3 * i);
            }
    for (int p = 0; p < 27; ++p) {
        t.rowOf[p] = static_cast<uint8_t>(p / 9);
        t.colOf[p] = static_cast<uint8_t>(p % 9);
    }
    for (int i = 0; i < 27; ++i) {
        t.digitOfWord[i] = static_cast<uint8_t>(i % 9);
        t.bandOfWord[i] = static_cast<uint8_t>(i / 9);
    }
    for (int b = 0; b < 3; ++b) {
        t.nextBand[b] = static_cast<uint8_t>((b + 1) % 3);
        t.lastBand[b] = static_cast<uint8_t>((b + 2) % 3);
    }
    return t;
}

constexpr Tables kT = MakeTables();

inline bool IsSingle(uint32_t x)
{
    return (x & (x - 1)) == 0;
}

// Takes the cell bit away from every digit of a band; returns the digits (bit d) that had it.
inline uint32_t TakeCell(uint32_t w[9], uint32_t bit)
{
#ifdef __SSE2__
    const __m128i v = _mm_set1_epi32(static_cast<int>(bit));
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 4));
    const uint32_t had = static_cast<uint32_t>(
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(x0, v), v))) |
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(x1, v), v))) << 4 |
        ((w[8] & bit) != 0) << 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_andnot_si128(v, x0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 4), _mm_andnot_si128(v, x1));
    w[8] &= ~bit;
    return had;
#else
    uint32_t had = 0;
    for (int e = 0; e < 9; ++e) {
        had |= ((w[e] & bit) != 0) << e;
        w[e] &= ~bit;
    }
    return had;
#endif
}

// Puts d (0-8) into band b, position p: the row, box and column lose it, the cell every
// other digit. Only the sets that lose a cell need another look.
inline void Set(Board& s, int d, int b, int p)
{
    const uint32_t bit = 1u << p;
    const int r = kT.rowOf[p], c = kT.colOf[p];
    const uint32_t had = TakeCell(s.cand[b], bit) | 1u << d;
    s.stacksToDo |= had;
    uint32_t dirty = had << (9 * b);
    s.cand[b][d] = (s.cand[b][d] & ~((kRowBits << (9 * r)) | (kBox << (c / 3 * 3)))) | bit;
    const uint32_t col = kColumn << c;
    const int b1 = kT.nextBand[b], b2 = kT.lastBand[b];
    dirty |= ((s.cand[b1][d] & col) != 0) << (9 * b1 + d) | ((s.cand[b2][d] & col) != 0) << (9 * b2 + d);
    s.cand[b1][d] &= ~col;
    s.cand[b2][d] &= ~col;
    s.dirty |= dirty;
    s.unsolved[b] &= ~bit;
    s.rowsToPlace[b] &= ~(1u << (3 * d + r));
}

inline uint32_t Minirows(uint32_t w)
{
    return kT.rowBoxes[w & kRowBits] | kT.rowBoxes[(w >> 9) & kRowBits] << 3 |
           static_cast<uint32_t>(kT.rowBoxes[w >> 18]) << 6;
}

// Digit d in band b: the band matching, then rows with one place left take it; false when
// no pairing or no place is left.
inline bool UpdateWord(Board& s, int d, int b)
{
    const uint32_t w = s.cand[b][d];
    const uint32_t m = kT.minirowMask[kT.matched[Minirows(w)]];
    if (m == 0) return false;
    if (w & ~m) {
        s.cand[b][d] = w & m;
        s.stacksToDo |= 1u << d;
    }
    for (uint32_t rows = s.rowsToPlace[b] >> (3 * d) & 7; rows != 0; rows &= rows - 1) {
        const int r = __builtin_ctz(rows);
        const uint32_t x = s.cand[b][d] >> (9 * r) & kRowBits;
        if (x == 0) return false;
        if (IsSingle(x)) Set(s, d, b, 9 * r + __builtin_ctz(x));
    }
    return true;
}

// Cells with one candidate take it; false when a cell has none.
inline bool NakedSingles(Board& s)
{
    for (int b = 0; b < 3; ++b) {
        if (s.unsolved[b] == 0) continue;
        uint32_t once = 0, twice = 0;
        for (int e = 0; e < 9; ++e) {
            twice |= once & s.cand[b][e];
            once |= s.cand[b][e];
        }
        if (s.unsolved[b] & ~once) return false;
        for (uint32_t singles = once & ~twice & s.unsolved[b]; singles != 0; singles &= singles - 1) {
            const int p = __builtin_ctz(singles);
            const uint32_t bit = 1u << p;
            int e = 0;
            while (e < 9 && !(s.cand[b][e] & bit)) ++e;
            // A placement made just before may have taken the cell's only digit.
            if (e == 9) return false;
            Set(s, e, b, p);
        }
    }
    return true;
}

// The stack matchings of every digit: in a stack, a digit's three bands and three columns
// pair up one to one. False when one has no pairing left.
inline bool StackMatchings(Board& s)
{
    for (uint32_t todo = s.stacksToDo; todo != 0; todo &= todo - 1) {
        const int d = __builtin_ctz(todo);
        const uint32_t w0 = s.cand[0][d], w1 = s.cand[1][d], w2 = s.cand[2][d];
        const uint32_t c0 = (w0 | w0 >> 9 | w0 >> 18) & kRowBits;
        const uint32_t c1 = (w1 | w1 >> 9 | w1 >> 18) & kRowBits;
        const uint32_t c2 = (w2 | w2 >> 9 | w2 >> 18) & kRowBits;
        uint32_t a0 = 0, a1 = 0, a2 = 0;
        for (int st = 0; st < 3; ++st) {
            const int sh = 3 * st;
            const uint32_t a = kT.matched[(c0 >> sh & 7) | (c1 >> sh & 7) << 3 | (c2 >> sh & 7) << 6];
            if (a == 0) return false;
            a0 |= (a & 7) << sh;
            a1 |= (a >> 3 & 7) << sh;
            a2 |= (a >> 6 & 7) << sh;
        }
        if (a0 != c0) s.cand[0][d] = w0 & kT.columnMask[a0], s.dirty |= 1u << d;
        if (a1 != c1) s.cand[1][d] = w1 & kT.columnMask[a1], s.dirty |= 1u << (9 + d);
        if (a2 != c2) s.cand[2][d] = w2 & kT.columnMask[a2], s.dirty |= 1u << (18 + d);
    }
    s.stacksToDo = 0;
    return true;
}

inline int CountBits(uint32_t x)
{
    x -= (x >> 1) & 0x55555555u;
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    return static_cast<int>((((x + (x >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// The unsolved cell to branch on: of the cells with two candidates, the one whose digits
// are open in the most other cells of its band (either choice then settles the most);
// without such a cell, the first with the fewest candidates. -1 when every cell is solved.
int PickCell(const Board& s)
{
    int best = -1, bestCount = 10, bestPair = -1, bestReach = -1;
    for (int b = 0; b < 3; ++b) {
        if (s.unsolved[b] == 0) continue;
        uint32_t one = 0, two = 0, three = 0;
        for (int e = 0; e < 9; ++e) {
            const uint32_t c = s.cand[b][e];
            three |= two & c;
            two |= one & c;
            one |= c;
        }
        for (uint32_t pairs = two & ~three & s.unsolved[b]; pairs != 0; pairs &= pairs - 1) {
            const int p = __builtin_ctz(pairs);
            int reach = 0;
            for (int e = 0; e < 9; ++e)
                if (s.cand[b][e] >> p & 1) reach += CountBits(s.cand[b][e] & s.unsolved[b]);
            if (reach > bestReach) {
                bestReach = reach;
                bestPair = 27 * b + p;
            }
        }
        if (bestPair >= 0 || bestCount <= 3) continue;
        // Every cell's count of candidates at once, as a 4-bit number sliced over 4 words.
        uint32_t c0 = 0, c1 = 0, c2 = 0, c3 = 0;
        for (int e = 0; e < 9; ++e) {
            uint32_t carry = s.cand[b][e] & s.unsolved[b];
            c0 ^= carry;
            carry &= ~c0;
            c1 ^= carry;
            carry &= ~c1;
            c2 ^= carry;
            carry &= ~c2;
            c3 ^= carry;
        }
        for (int n = 3; n < bestCount; ++n) {
            const uint32_t cells = s.unsolved[b] & (n & 1 ? c0 : ~c0) & (n & 2 ? c1 : ~c1) &
                                   (n & 4 ? c2 : ~c2) & (n & 8 ? c3 : ~c3);
            if (cells) {
                best = 27 * b + __builtin_ctz(cells);
                bestCount = n;
            }
        }
    }
    return bestPair >= 0 ? bestPair : best;
}

void Record(const Board& s, Completions& found)
{
    uint8_t values[81];
    for (int b = 0; b < 3; ++b)
        for (int e = 0; e < 9; ++e)
            for (uint32_t x = s.cand[b][e]; x != 0; x &= x - 1)
                values[27 * b + __builtin_ctz(x)] = static_cast<uint8_t>(e + 1);
    found.Add(values);
}

struct Search {
    bool readingOrder;
    long nodesLeft;  // below zero: no limit
    bool gaveUp = false;
};

void Explore(Board& s, Completions& found, Search& search)
{
    if (search.nodesLeft >= 0 && --search.nodesLeft < 0) {
        search.gaveUp = true;
        return;
    }
    if (!Propagate(s)) return;
    for (;;) {
        int cell = -1;
        if (!search.readingOrder) {
            cell = PickCell(s);
        } else {
            for (int b = 0; b < 3 && cell < 0; ++b)
                if (s.unsolved[b]) cell = 27 * b + __builtin_ctz(s.unsolved[b]);
        }
        if (cell < 0) {
            Record(s, found);
            return;
        }
        const int b = cell / 27, p = cell % 27;
        int e = 0;
        while (!(s.cand[b][e] >> p & 1)) ++e;
        Board next = s;
        Set(next, e, b, p);
        Explore(next, found, search);
        if (found.Full() || search.gaveUp) return;
        s.cand[b][e] &= ~(1u << p);
        s.dirty |= 1u << (9 * b + e);
        s.stacksToDo |= 1u << e;
        if (!Propagate(s)) return;
    }
}

}  // namespace

bool Load(const int cells[81], int start, Board& s)
{
    uint16_t rows[10] = {}, cols[10] = {}, boxes[10] = {};
    uint32_t own[10][3] = {};
    uint32_t given[3] = {};
    for (int c = 0; c < 81; ++c) {
        const int v = cells[c];
        if (v == 0 && c >= start) continue;
        if (v < 1 || v > 9) return false;
        const int r = c / 9, col = c % 9, box = r / 3 * 3 + col / 3;
        if ((rows[v] >> r | cols[v] >> col | boxes[v] >> box) & 1) return false;
        rows[v] |= static_cast<uint16_t>(1u << r);
        cols[v] |= static_cast<uint16_t>(1u << col);
        boxes[v] |= static_cast<uint16_t>(1u << box);
        own[v][c / 27] |= 1u << (c % 27);
        given[c / 27] |= 1u << (c % 27);
    }
    for (int b = 0; b < 3; ++b) {
        s.unsolved[b] = kAllCells & ~given[b];
        s.rowsToPlace[b] = 0;
    }
    for (int v = 1; v <= 9; ++v) {
        const uint32_t notInColumn = ~kT.columnMask[cols[v]];
        for (int b = 0; b < 3; ++b) {
            const uint32_t rowsHere = rows[v] >> (3 * b) & 7;
            const uint32_t free =
                kAllCells & notInColumn & ~kT.rowsMask[rowsHere] & ~kT.boxesMask[boxes[v] >> (3 * b) & 7];
            s.cand[b][v - 1] = (free & ~given[b]) | own[v][b];
            s.rowsToPlace[b] |= (~rowsHere & 7) << (3 * (v - 1));
        }
    }
    s.dirty = kAllCells;
    s.stacksToDo = 0x1FF;
    return true;
}

bool Place(Board& b, int cell, int digit)
{
    const int band = cell / 27, p = cell % 27, d = digit - 1;
    if (!(b.cand[band][d] >> p & 1) || !(b.unsolved[band] >> p & 1)) return false;
    Set(b, d, band, p);
    return true;
}

bool Propagate(Board& s)
{
    for (;;) {
        while (s.dirty != 0) {
            const int i = __builtin_ctz(s.dirty);
            s.dirty &= s.dirty - 1;
            if (!UpdateWord(s, kT.digitOfWord[i], kT.bandOfWord[i])) return false;
        }
        if (!NakedSingles(s)) return false;
        if (s.dirty != 0) continue;
        if (!StackMatchings(s)) return false;
        if (s.dirty == 0) return true;
    }
}

unsigned Candidates(const Board& s, int cell)
{
    const int b = cell / 27, p = cell % 27;
    unsigned m = 0;
    for (int e = 0; e < 9; ++e) m |= (s.cand[b][e] >> p & 1) << (e + 1);
    return m;
}

void Keep(Board& s, int cell, unsigned digits)
{
    const int b = cell / 27, p = cell % 27;
    for (int e = 0; e < 9; ++e) {
        if (!(digits >> (e + 1) & 1) && (s.cand[b][e] >> p & 1)) {
            s.cand[b][e] &= ~(1u << p);
            s.dirty |= 1u << (9 * b + e);
            s.stacksToDo |= 1u << e;
        }
    }
}

bool Count(const Board& b, Completions& found, bool readingOrder, long budget)
{
    Board work = b;
    Search search{readingOrder, budget};
    Explore(work, found, search);
    if (!search.gaveUp && readingOrder) found.smallestOfAll = true;
    return !search.gaveUp;
}

}  // namespace bands
