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
    uint8_t rowBoxes[512];       // 9-bit row -> the boxes (3 bits) it touches
    uint16_t matched[512];       // 3 x 3 matrix (bit 3i + j) -> the entries on a perfect matching
    uint32_t minirowMask[512];   // 9 minirows (bit 3 row + box) -> their 27 cells
    uint32_t matchedCells[512];  // 9 minirows -> the cells of those on a perfect matching
    uint32_t columnMask[512];    // 9 columns -> their 27 cells of a band
    uint32_t rowsMask[8];        // 3 rows of a band -> their cells
    uint32_t boxesMask[8];       // 3 boxes of a band -> their cells
    uint32_t peersOf[27];        // a cell's peers within its band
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
    for (int x = 0; x < 512; ++x) t.matchedCells[x] = t.minirowMask[t.matched[x]];
    for (int x = 0; x < 8; ++x)
        for (int i = 0; i < 3; ++i)
            if (x >> i & 1) {
                t.rowsMask[x] |= kRowBits << (9 * i);
                t.boxesMask[x] |= kBox << (3 * i);
            }
    for (int p = 0; p < 27; ++p) {
        t.rowOf[p] = static_cast<uint8_t>(p / 9);
        t.colOf[p] = static_cast<uint8_t>(p % 9);
        t.peersOf[p] =
            ((kRowBits << (p / 9 * 9)) | (kBox << (p % 9 / 3 * 3)) | (kColumn << (p % 9))) & ~(1u << p);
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

// Takes the cells away from every digit of a band; returns the digits (bit d) that had any.
inline uint32_t TakeCells(uint32_t w[9], uint32_t cells)
{
#ifdef __SSE2__
    const __m128i v = _mm_set1_epi32(static_cast<int>(cells));
    const __m128i zero = _mm_setzero_si128();
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 4));
    const uint32_t none = static_cast<uint32_t>(
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(x0, v), zero))) |
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(x1, v), zero))) << 4 |
        ((w[8] & cells) == 0) << 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_andnot_si128(v, x0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 4), _mm_andnot_si128(v, x1));
    w[8] &= ~cells;
    return ~none & 0x1FF;
#else
    uint32_t had = 0;
    for (int e = 0; e < 9; ++e) {
        had |= ((w[e] & cells) != 0) << e;
        w[e] &= ~cells;
    }
    return had;
#endif
}

// Set for several cells of one digit at once, no two in a row or a box (so none in a
// column either): what the cells' rows, boxes and columns lose, they lose together.
inline void SetCells(Board& s, int d, int b, uint32_t cells)
{
    const uint32_t had = TakeCells(s.cand[b], cells) | 1u << d;
    s.stacksToDo |= had;
    uint32_t dirty = had << (9 * b);
    const uint32_t rows = static_cast<uint32_t>((cells & kRowBits) != 0) |
                          static_cast<uint32_t>((cells >> 9 & kRowBits) != 0) << 1 |
                          static_cast<uint32_t>((cells >> 18) != 0) << 2;
    const uint32_t columns = (cells | cells >> 9 | cells >> 18) & kRowBits;
    s.cand[b][d] = (s.cand[b][d] & ~(kT.rowsMask[rows] | kT.boxesMask[kT.rowBoxes[columns]])) | cells;
    const uint32_t col = kT.columnMask[columns];
    const int b1 = kT.nextBand[b], b2 = kT.lastBand[b];
    dirty |= ((s.cand[b1][d] & col) != 0) << (9 * b1 + d) | ((s.cand[b2][d] & col) != 0) << (9 * b2 + d);
    s.cand[b1][d] &= ~col;
    s.cand[b2][d] &= ~col;
    s.dirty |= dirty;
    s.unsolved[b] &= ~cells;
    s.rowsToPlace[b] &= ~(rows << (3 * d));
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
    const uint32_t m = kT.matchedCells[Minirows(w)];
    if (m == 0) return false;
    // Without branches whose outcome is a coin toss: the search meets a new board at every
    // node, so the predictor cannot learn them. The matching leaves every row a place and
    // pairs rows with distinct boxes, so the rows with one place left take it at once.
    const uint32_t kept = w & m;
    s.cand[b][d] = kept;
    s.stacksToDo |= static_cast<uint32_t>((w & ~m) != 0) << d;
    const uint32_t toPlace = s.rowsToPlace[b] >> (3 * d);
    uint32_t singles = 0;
    for (int r = 0; r < 3; ++r) {
        const uint32_t x = kept & kRowBits << (9 * r);
        singles |= (0u - ((toPlace >> r & 1) & static_cast<uint32_t>((x & (x - 1)) == 0))) & x;
    }
    if (singles != 0) SetCells(s, d, b, singles);
    return true;
}

// The digits (bit d - 1) that position p of a band may hold; without a loop whose length
// depends on the board, which the predictor cannot learn.
inline unsigned DigitsAt(const uint32_t w[9], int p)
{
    unsigned digits = 0;
    for (int e = 0; e < 9; ++e) digits |= (w[e] >> p & 1) << e;
    return digits;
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
            const unsigned digits = DigitsAt(s.cand[b], p);
            // A placement made just before may have taken the cell's only digit.
            if (digits == 0) return false;
            Set(s, __builtin_ctz(digits), b, p);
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
        s.cand[0][d] = w0 & kT.columnMask[a0];
        s.cand[1][d] = w1 & kT.columnMask[a1];
        s.cand[2][d] = w2 & kT.columnMask[a2];
        s.dirty |= static_cast<uint32_t>(a0 != c0) << d | static_cast<uint32_t>(a1 != c1) << (9 + d) |
                   static_cast<uint32_t>(a2 != c2) << (18 + d);
    }
    s.stacksToDo = 0;
    return true;
}

// The popcount instruction where the build may assume it; else bits by halves, since the
// library routine the builtin falls back to costs a call each time.
inline int CountBits64(uint64_t x)
{
#ifdef __POPCNT__
    return __builtin_popcountll(x);
#else
    x -= (x >> 1) & 0x5555555555555555ull;
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    return static_cast<int>((((x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full) * 0x0101010101010101ull) >> 56);
#endif
}

// The unsolved cell to branch on: of the cells with two candidates, the one whose digits
// are open in the most of its peers (either choice then takes the most candidates away);
// without such a cell, the first with the fewest candidates. -1 when every cell is solved.
int PickCell(const Board& s)
{
    int best = -1, bestCount = 10, bestKey = -1;
    for (int b = 0; b < 3; ++b) {
        if (s.unsolved[b] == 0) continue;
        uint32_t one = 0, two = 0, three = 0;
        for (int e = 0; e < 9; ++e) {
            const uint32_t c = s.cand[b][e];
            three |= two & c;
            two |= one & c;
            one |= c;
        }
        uint32_t pairs = two & ~three & s.unsolved[b];
        const int b1 = kT.nextBand[b], b2 = kT.lastBand[b];
        for (; pairs != 0; pairs &= pairs - 1) {
            const int p = __builtin_ctz(pairs);
            const uint32_t col = kColumn << kT.colOf[p];
            unsigned digits = DigitsAt(s.cand[b], p);
            int reach = 0;
            for (int i = 0; i < 2; ++i, digits &= digits - 1) {
                const int e = __builtin_ctz(digits);
                // Three counts in one: the band's peers low, the column's two stretches in the
                // other bands high, side by side. No peer holding the digit is solved, or the
                // cell could not hold it.
                const uint32_t column = (s.cand[b1][e] & col) | (s.cand[b2][e] & col) << 1;
                reach += CountBits64((s.cand[b][e] & kT.peersOf[p]) | static_cast<uint64_t>(column) << 32);
            }
            // The first of the best, by a comparison the predictor need not guess.
            const int key = reach << 7 | (127 - (27 * b + p));
            bestKey = key > bestKey ? key : bestKey;
        }
        if (bestKey >= 0 || bestCount <= 3) continue;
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
    return bestKey >= 0 ? 127 - (bestKey & 127) : best;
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
    // Dead ends (a choice that propagation refutes) allowed before giving up; below zero,
    // no limit. A search that meets its first completion after a long descent without a
    // wrong turn has not done much work: counting nodes would cut it short.
    long deadEndsLeft;
    bool gaveUp = false;
    bool smaller = false;      // only completions below the smallest found so far count
    uint32_t best[3][9] = {};  // with smaller, the smallest completion found so far
};

// Keeps s to completions smaller in reading order than best (a completed board): up to
// the first cell that may differ from best, each cell holds best's digit, so that cell can
// hold nothing above it. False when s can hold no smaller completion.
bool BelowBest(Board& s, const uint32_t best[3][9])
{
    for (;;) {
        int b = 0;
        uint32_t differs = 0;
        for (; b < 3; ++b) {
            for (int e = 0; e < 9; ++e) differs |= s.cand[b][e] & ~best[b][e];
            if (differs) break;
        }
        if (b == 3) return false;
        const int p = __builtin_ctz(differs);
        const unsigned digits = DigitsAt(s.cand[b], p);
        const unsigned atMost = (2u << __builtin_ctz(DigitsAt(best[b], p))) - 1;
        const unsigned above = digits & ~atMost;
        if (above == 0) return true;
        if ((digits & atMost) == 0) return false;
        for (int e = 0; e < 9; ++e) s.cand[b][e] &= ~((above >> e & 1) << p);
        s.dirty |= above << (9 * b);
        s.stacksToDo |= above;
        if (!Propagate(s)) return false;
    }
}

void DeadEnd(Search& search)
{
    if (search.deadEndsLeft >= 0 && --search.deadEndsLeft < 0) search.gaveUp = true;
}

void Explore(Board& s, Completions& found, Search& search)
{
    if (!Propagate(s)) {
        DeadEnd(search);
        return;
    }
    for (;;) {
        if (search.smaller && found.found > 0 && !BelowBest(s, search.best)) return;
        int cell = -1;
        if (!search.readingOrder) {
            cell = PickCell(s);
        } else {
            for (int b = 0; b < 3 && cell < 0; ++b)
                if (s.unsolved[b]) cell = 27 * b + __builtin_ctz(s.unsolved[b]);
        }
        if (cell < 0) {
            Record(s, found);
            if (search.smaller)
                for (int b = 0; b < 3; ++b)
                    for (int e = 0; e < 9; ++e) search.best[b][e] = s.cand[b][e];
            return;
        }
        const int b = cell / 27, p = cell % 27;
        const int e = __builtin_ctz(DigitsAt(s.cand[b], p));
        Board next = s;
        Set(next, e, b, p);
        Explore(next, found, search);
        if (found.Full() || search.gaveUp) return;
        s.cand[b][e] &= ~(1u << p);
        s.dirty |= 1u << (9 * b + e);
        s.stacksToDo |= 1u << e;
        if (!Propagate(s)) {
            DeadEnd(search);
            return;
        }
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

void Smallest(const Board& b, Completions& found)
{
    Board work = b;
    Search search{false, -1};
    search.smaller = true;
    Explore(work, found, search);
    found.smallestOfAll = found.found < found.limit;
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
