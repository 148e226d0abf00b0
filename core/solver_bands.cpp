// The band search. Within a band, a digit's three rows and three boxes pair up one to one,
// so a stretch of a row inside a box (a "minirow") can hold the digit only when some such
// pairing uses it; the same holds for the columns and bands of a stack. Both tests are a
// table lookup on the nine stretches. With singles on top this finds most forced digits;
// the rest is a depth-first search that branches where the fewest candidates are.
#include "core/solver_bands.h"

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
    uint8_t rowOf[27];
    uint8_t colOf[27];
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
    for (int p = 0; p < 27; ++p) {
        t.rowOf[p] = static_cast<uint8_t>(p / 9);
        t.colOf[p] = static_cast<uint8_t>(p % 9);
    }
    return t;
}

constexpr Tables kT = MakeTables();

inline bool IsSingle(uint32_t x)
{
    return (x & (x - 1)) == 0;
}

// Puts d (0-8) into band b, position p: the row, box and column lose it, the cell every
// other digit.
inline void Set(Board& s, int d, int b, int p)
{
    const uint32_t bit = 1u << p;
    const int r = kT.rowOf[p], c = kT.colOf[p];
    s.cand[d][b] = (s.cand[d][b] & ~((kRowBits << (9 * r)) | (kBox << (c / 3 * 3)))) | bit;
    const uint32_t col = ~(kColumn << c);
    s.cand[d][(b + 1) % 3] &= col;
    s.cand[d][(b + 2) % 3] &= col;
    uint32_t dirty = s.dirty | 1u << d;
    for (int e = 0; e < 9; ++e) {
        if (e != d && (s.cand[e][b] & bit)) {
            s.cand[e][b] &= ~bit;
            dirty |= 1u << e;
        }
    }
    s.dirty = dirty;
    s.unsolved[b] &= ~bit;
    s.rowsToPlace[b] &= ~(1u << (3 * d + r));
}

inline uint32_t Minirows(uint32_t w)
{
    return kT.rowBoxes[w & kRowBits] | kT.rowBoxes[(w >> 9) & kRowBits] << 3 |
           static_cast<uint32_t>(kT.rowBoxes[w >> 18]) << 6;
}

// The band and stack matchings of digit d until they change nothing; false when one has
// no pairing left.
inline bool Shrink(Board& s, int d)
{
    uint32_t w0 = s.cand[d][0], w1 = s.cand[d][1], w2 = s.cand[d][2];
    for (;;) {
        const uint32_t m0 = kT.minirowMask[kT.matched[Minirows(w0)]];
        const uint32_t m1 = kT.minirowMask[kT.matched[Minirows(w1)]];
        const uint32_t m2 = kT.minirowMask[kT.matched[Minirows(w2)]];
        if (m0 == 0 || m1 == 0 || m2 == 0) return false;
        const uint32_t n0 = w0 & m0, n1 = w1 & m1, n2 = w2 & m2;
        const uint32_t c0 = (n0 | n0 >> 9 | n0 >> 18) & kRowBits;
        const uint32_t c1 = (n1 | n1 >> 9 | n1 >> 18) & kRowBits;
        const uint32_t c2 = (n2 | n2 >> 9 | n2 >> 18) & kRowBits;
        uint32_t a0 = 0, a1 = 0, a2 = 0;
        for (int st = 0; st < 3; ++st) {
            const int sh = 3 * st;
            const uint32_t a = kT.matched[(c0 >> sh & 7) | (c1 >> sh & 7) << 3 | (c2 >> sh & 7) << 6];
            if (a == 0) return false;
            a0 |= (a & 7) << sh;
            a1 |= (a >> 3 & 7) << sh;
            a2 |= (a >> 6 & 7) << sh;
        }
        const uint32_t f0 = n0 & kT.columnMask[a0], f1 = n1 & kT.columnMask[a1], f2 = n2 & kT.columnMask[a2];
        if (f0 == w0 && f1 == w1 && f2 == w2) break;
        w0 = f0, w1 = f1, w2 = f2;
    }
    s.cand[d][0] = w0, s.cand[d][1] = w1, s.cand[d][2] = w2;
    return true;
}

// Rows of digit d with one place left take it; false when a row has none.
inline bool RowSingles(Board& s, int d)
{
    for (int b = 0; b < 3; ++b) {
        for (uint32_t rows = s.rowsToPlace[b] >> (3 * d) & 7; rows != 0; rows &= rows - 1) {
            const int r = __builtin_ctz(rows);
            const uint32_t x = s.cand[d][b] >> (9 * r) & kRowBits;
            if (x == 0) return false;
            if (IsSingle(x)) Set(s, d, b, 9 * r + __builtin_ctz(x));
        }
    }
    return true;
}

// Cells with one candidate take it; false when a cell has none. True in placed when any did.
inline bool NakedSingles(Board& s, bool& placed)
{
    for (int b = 0; b < 3; ++b) {
        if (s.unsolved[b] == 0) continue;
        uint32_t once = 0, twice = 0;
        for (int e = 0; e < 9; ++e) {
            twice |= once & s.cand[e][b];
            once |= s.cand[e][b];
        }
        if (s.unsolved[b] & ~once) return false;
        for (uint32_t singles = once & ~twice & s.unsolved[b]; singles != 0; singles &= singles - 1) {
            const int p = __builtin_ctz(singles);
            const uint32_t bit = 1u << p;
            int e = 0;
            while (e < 9 && !(s.cand[e][b] & bit)) ++e;
            // A placement made just before may have taken the cell's only digit.
            if (e == 9) return false;
            Set(s, e, b, p);
            placed = true;
        }
    }
    return true;
}

// The unsolved cell to branch on: the first with two candidates, else the first with the
// fewest; -1 when every cell is solved.
int PickCell(const Board& s)
{
    int best = -1, bestCount = 10;
    for (int b = 0; b < 3; ++b) {
        if (s.unsolved[b] == 0) continue;
        uint32_t one = 0, two = 0, three = 0;
        for (int e = 0; e < 9; ++e) {
            const uint32_t c = s.cand[e][b];
            three |= two & c;
            two |= one & c;
            one |= c;
        }
        const uint32_t pairs = two & ~three & s.unsolved[b];
        if (pairs) return 27 * b + __builtin_ctz(pairs);
        if (bestCount <= 3) continue;
        for (uint32_t x = s.unsolved[b]; x != 0; x &= x - 1) {
            const int p = __builtin_ctz(x);
            int n = 0;
            for (int e = 0; e < 9; ++e) n += s.cand[e][b] >> p & 1;
            if (n < bestCount) {
                best = 27 * b + p;
                bestCount = n;
            }
        }
    }
    return best;
}

void Record(const Board& s, Completions& found)
{
    uint8_t values[81];
    for (int b = 0; b < 3; ++b)
        for (int e = 0; e < 9; ++e)
            for (uint32_t x = s.cand[e][b]; x != 0; x &= x - 1)
                values[27 * b + __builtin_ctz(x)] = static_cast<uint8_t>(e + 1);
    found.Add(values);
}

void Explore(Board& s, Completions& found)
{
    if (!Propagate(s)) return;
    for (;;) {
        const int cell = PickCell(s);
        if (cell < 0) {
            Record(s, found);
            return;
        }
        const int b = cell / 27, p = cell % 27;
        int e = 0;
        while (!(s.cand[e][b] >> p & 1)) ++e;
        Board next = s;
        Set(next, e, b, p);
        Explore(next, found);
        if (found.Full()) return;
        s.cand[e][b] &= ~(1u << p);
        s.dirty |= 1u << e;
        if (!Propagate(s)) return;
    }
}

}  // namespace

void Clear(Board& b)
{
    for (auto& digit : b.cand) digit[0] = digit[1] = digit[2] = kAllCells;
    for (int i = 0; i < 3; ++i) {
        b.unsolved[i] = kAllCells;
        b.rowsToPlace[i] = kAllCells;
    }
    b.dirty = 0x1FF;
}

bool Place(Board& b, int cell, int digit)
{
    const int band = cell / 27, p = cell % 27, d = digit - 1;
    if (!(b.cand[d][band] >> p & 1) || !(b.unsolved[band] >> p & 1)) return false;
    Set(b, d, band, p);
    return true;
}

bool Propagate(Board& s)
{
    for (;;) {
        while (s.dirty != 0) {
            const int d = __builtin_ctz(s.dirty);
            s.dirty &= s.dirty - 1;
            if (!Shrink(s, d) || !RowSingles(s, d)) return false;
        }
        bool placed = false;
        if (!NakedSingles(s, placed)) return false;
        if (s.dirty == 0) return true;
    }
}

unsigned Candidates(const Board& s, int cell)
{
    const int b = cell / 27, p = cell % 27;
    unsigned m = 0;
    for (int e = 0; e < 9; ++e) m |= (s.cand[e][b] >> p & 1) << (e + 1);
    return m;
}

void Keep(Board& s, int cell, unsigned digits)
{
    const int b = cell / 27, p = cell % 27;
    for (int e = 0; e < 9; ++e) {
        if (!(digits >> (e + 1) & 1) && (s.cand[e][b] >> p & 1)) {
            s.cand[e][b] &= ~(1u << p);
            s.dirty |= 1u << e;
        }
    }
}

void Count(const Board& b, Completions& found)
{
    Board work = b;
    Explore(work, found);
}

}  // namespace bands
