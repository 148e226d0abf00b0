// nelox-bench-sets: makes the solver benchmark's puzzle sets in bench/data/ from fixed
// seeds, so they can be made again and checked: easy, hard (unique puzzles that the plain
// search needs a deep search for), adversarial (boards made to defeat the plain search),
// sparse (few givens, no solution or many) and repeated (few givens, some repeated in a
// unit, as a loaded file can have them). Usage: nelox-bench-sets OUTPUT_DIR
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/plain_search.h"
#include "sudoku/solver.h"

namespace {

using Board = std::vector<int>;

CSolver& Solver()
{
    static CSolver solver = [] {
        CSolver s;
        s.size = 9;
        s.blockSize = 3;
        s.lastIndex = 80;
        s.BuildPeerTables();
        return s;
    }();
    return solver;
}

// Placements the plain search makes on the board, up to cap (then cap + 1).
long PlainPlacements(const Board& board, long cap)
{
    CSolver& solver = Solver();
    std::copy(board.begin(), board.end(), solver.cells);
    PlainSearch plain(solver, cap);
    plain.Solve(0);
    return plain.placements;
}

bool Unique(const Board& board)
{
    return CountSolutions(board.data(), 2) == 1;
}

bool Fits(const Board& g, int cell, int d)
{
    const int row = cell / 9, col = cell % 9;
    for (int i = 0; i < 9; ++i) {
        const int box = (row / 3 * 3 + i / 3) * 9 + col / 3 * 3 + i % 3;
        if (g[row * 9 + i] == d || g[i * 9 + col] == d || g[box] == d) return false;
    }
    return true;
}

bool FillRandom(Board& g, int cell, std::mt19937& rng)
{
    if (cell == 81) return true;
    int digits[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(digits, digits + 9, rng);
    for (int d : digits) {
        if (!Fits(g, cell, d)) continue;
        g[cell] = d;
        if (FillRandom(g, cell + 1, rng)) return true;
        g[cell] = 0;
    }
    return false;
}

Board RandomGrid(std::mt19937& rng)
{
    Board g(81, 0);
    FillRandom(g, 0, rng);
    return g;
}

// Takes givens away in random order while the puzzle stays unique, down to minGivens.
Board Reduce(const Board& grid, int minGivens, std::mt19937& rng)
{
    Board puzzle = grid;
    std::vector<int> order(81);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    int givens = 81;
    for (int cell : order) {
        if (givens <= minGivens) break;
        const int keep = puzzle[cell];
        puzzle[cell] = 0;
        if (Unique(puzzle))
            --givens;
        else
            puzzle[cell] = keep;
    }
    return puzzle;
}

// A board that is the same puzzle up to symmetry: digits relabelled, rows and columns
// permuted within bands and stacks, bands and stacks permuted, perhaps transposed.
Board Transform(const Board& b, std::mt19937& rng)
{
    auto lines = [&] {
        int band[3] = {0, 1, 2};
        std::shuffle(band, band + 3, rng);
        std::vector<int> order;
        for (int k : band) {
            int inner[3] = {0, 1, 2};
            std::shuffle(inner, inner + 3, rng);
            for (int i : inner) order.push_back(k * 3 + i);
        }
        return order;
    };
    const std::vector<int> rows = lines(), cols = lines();
    int relabel[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(relabel + 1, relabel + 10, rng);
    const bool transpose = rng() % 2 == 0;
    Board out(81);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const int from = transpose ? cols[c] * 9 + rows[r] : rows[r] * 9 + cols[c];
            out[r * 9 + c] = relabel[b[from]];
        }
    return out;
}

// Of several symmetric copies, the one the plain search needs the most placements for.
Board HardestCopy(const Board& b, int tries, long cap, std::mt19937& rng, long& placements)
{
    Board best = b;
    placements = PlainPlacements(b, cap);
    for (int i = 0; i < tries; ++i) {
        const Board t = Transform(b, rng);
        const long n = PlainPlacements(t, cap);
        if (n > placements) {
            best = t;
            placements = n;
        }
    }
    return best;
}

std::string Line(const Board& b)
{
    std::string s;
    for (int v : b) s += v == 0 ? '.' : static_cast<char>('0' + v);
    return s;
}

bool WriteSet(const std::string& path, const std::string& header, const std::vector<std::string>& lines)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::fprintf(stderr, "nelox-bench-sets: cannot write %s\n", path.c_str());
        return false;
    }
    std::fputs(header.c_str(), f);
    for (const std::string& line : lines) std::fprintf(f, "%s\n", line.c_str());
    return std::fclose(f) == 0;
}

// Rows top to bottom in the order of their givens, fewest first, within the rules of
// symmetry: bands by their givens, rows within a band by theirs.
Board EmptiestRowsFirst(const Board& b)
{
    auto givens = [&](int row) {
        int n = 0;
        for (int c = 0; c < 9; ++c) n += b[row * 9 + c] != 0;
        return n;
    };
    int bands[3] = {0, 1, 2};
    std::sort(bands, bands + 3, [&](int x, int y) {
        return givens(3 * x) + givens(3 * x + 1) + givens(3 * x + 2) <
               givens(3 * y) + givens(3 * y + 1) + givens(3 * y + 2);
    });
    Board out(81);
    int to = 0;
    for (int band : bands) {
        int rows[3] = {3 * band, 3 * band + 1, 3 * band + 2};
        std::sort(rows, rows + 3, [&](int x, int y) { return givens(x) < givens(y); });
        for (int row : rows) {
            for (int c = 0; c < 9; ++c) out[to * 9 + c] = b[row * 9 + c];
            ++to;
        }
    }
    return out;
}

// A full grid with all but count givens taken away at random.
Board KeepGivens(const Board& grid, int count, std::mt19937& rng)
{
    std::vector<int> order(81);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    Board b(81, 0);
    for (int i = 0; i < count; ++i) b[order[i]] = grid[order[i]];
    return b;
}

// Adds a given that fits its peers but leaves no solution; false when none of a few tries
// does.
bool SpoilWithFittingGiven(Board& b, std::mt19937& rng)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int cell = std::uniform_int_distribution<int>(0, 80)(rng);
        const int d = std::uniform_int_distribution<int>(1, 9)(rng);
        if (b[cell] != 0 || !Fits(b, cell, d)) continue;
        b[cell] = d;
        if (CountSolutions(b.data(), 1) == 0) return true;
        b[cell] = 0;
    }
    return false;
}

// count givens of a full grid in the rows from firstRow on, and a digit repeated there.
// Balanced, its copies form an L as in the board that once hung the solver: two in one
// column and box, the second and a third in one row, so the rows, the columns and the
// boxes each hold it once more than usual and counting alone cannot rule the board out.
// Otherwise a given is copied into a peer cell, which counting rules out at once.
Board RepeatedGivens(int firstRow, int count, bool balanced, std::mt19937& rng)
{
    const Board grid = RandomGrid(rng);
    Board b(81, 0);
    auto cell = [&] { return std::uniform_int_distribution<int>(firstRow * 9, 80)(rng); };
    for (int placed = 0; placed < count;) {
        const int c = cell();
        if (b[c] != 0) continue;
        b[c] = grid[c];
        ++placed;
    }
    if (!balanced) {
        for (;;) {
            const int a = cell(), c = cell();
            const bool peer =
                a / 9 == c / 9 || a % 9 == c % 9 || (a / 27 == c / 27 && a % 9 / 3 == c % 9 / 3);
            if (a == c || b[a] == 0 || b[c] != 0 || !peer) continue;
            b[c] = b[a];
            return b;
        }
    }
    const int d = std::uniform_int_distribution<int>(1, 9)(rng);
    for (int& v : b)
        if (v == d) v = 0;
    const int band = std::uniform_int_distribution<int>((firstRow + 2) / 3, 2)(rng);
    int rows[3] = {3 * band, 3 * band + 1, 3 * band + 2};
    std::shuffle(rows, rows + 3, rng);
    const int col = std::uniform_int_distribution<int>(0, 8)(rng);
    const int other = (col / 3 + 1 + static_cast<int>(rng() % 2)) % 3 * 3 + static_cast<int>(rng() % 3);
    b[rows[0] * 9 + col] = b[rows[1] * 9 + col] = b[rows[1] * 9 + other] = d;
    return b;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: nelox-bench-sets OUTPUT_DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[1];
    std::mt19937 rng(20240615);

    std::vector<std::string> easy;
    while (easy.size() < 100) easy.push_back(Line(Reduce(RandomGrid(rng), 36, rng)));

    // Minimal unique puzzles in the symmetric copy the plain search finds hardest, kept when
    // it needs between 200 thousand and 5 million placements: deep, but it finishes.
    std::vector<std::string> hard;
    std::vector<Board> hardBoards;
    while (hard.size() < 40) {
        long placements = 0;
        const Board b = HardestCopy(Reduce(RandomGrid(rng), 0, rng), 12, 5000000, rng, placements);
        if (placements < 200000 || placements > 5000000) continue;
        hard.push_back(Line(b));
        hardBoards.push_back(b);
        std::fprintf(stderr, "hard %zu: %ld placements\n", hard.size(), placements);
    }

    std::vector<std::string> adversarial;
    // No digit fits the last cell: 1-8 in cells 72-79 and a 9 above cell 80, relabelled.
    for (int above = 0; above < 8; ++above) {
        int relabel[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        std::shuffle(relabel + 1, relabel + 10, rng);
        Board b(81, 0);
        for (int c = 0; c < 8; ++c) b[72 + c] = relabel[c + 1];
        b[above * 9 + 8] = relabel[9];
        adversarial.push_back(Line(b));
    }
    // Every row of the last box sees the same digit (two of them repeat in a box), so the
    // box has no place for it.
    for (int digit = 1; digit <= 4; ++digit) {
        Board b(81, 0);
        b[54 + digit % 3] = b[63 + 3 + digit % 3] = b[72 + digit % 3] = digit;
        adversarial.push_back(Line(b));
    }
    // Hard puzzles with their emptiest rows on top.
    for (size_t i = 0; i < 8; ++i) adversarial.push_back(Line(EmptiestRowsFirst(hardBoards[i])));
    // Unique puzzles spoilt late: an empty cell of the last row gets a digit that fits its
    // peers but not the solution, so no completion is left and only the end shows it.
    for (size_t i = 8; i < 16; ++i) {
        Board b = EmptiestRowsFirst(hardBoards[i]);
        Board solved = b;
        CSolver& solver = Solver();
        std::copy(b.begin(), b.end(), solver.cells);
        if (!solver.Solve(0)) continue;
        std::copy(solver.cells, solver.cells + 81, solved.begin());
        for (int cell = 80; cell >= 72; --cell) {
            if (b[cell] != 0) continue;
            int d = 1;
            while (d <= 9 && (d == solved[cell] || !Fits(b, cell, d))) ++d;
            if (d > 9) continue;
            b[cell] = d;
            break;
        }
        adversarial.push_back(Line(b));
    }

    // The later families draw from their own seed, so the sets above stay as they were.
    std::mt19937 sparseRng(20250101);
    std::vector<std::string> sparse;
    // Few givens kept from a full grid: many solutions.
    for (int i = 0; i < 20; ++i)
        sparse.push_back(Line(KeepGivens(RandomGrid(sparseRng), 17 + i % 8, sparseRng)));
    // The same with one more given that fits its peers yet leaves no solution.
    while (sparse.size() < 40) {
        Board b = KeepGivens(RandomGrid(sparseRng), 17 + sparse.size() % 8, sparseRng);
        if (SpoilWithFittingGiven(b, sparseRng)) sparse.push_back(Line(b));
    }

    std::vector<std::string> repeated = {
        // The board that once kept the solver busy for good.
        ".........................................................8.....89.8...67...51....",
    };
    // Givens in the last rows only, as in the board above: the empty rows on top are filled
    // first, and whether that works out shows only below.
    while (repeated.size() < 21)
        repeated.push_back(Line(RepeatedGivens(6, 6 + repeated.size() % 6, true, sparseRng)));
    // Givens anywhere.
    while (repeated.size() < 41)
        repeated.push_back(Line(RepeatedGivens(0, 10 + repeated.size() % 11, true, sparseRng)));
    // Givens anywhere, one repeated without balance.
    while (repeated.size() < 51)
        repeated.push_back(Line(RepeatedGivens(0, 10 + repeated.size() % 11, false, sparseRng)));

    const std::string origin =
        "# Made by nelox-bench-sets (tools/bench_sets.cpp) from a fixed seed; see bench/data/README.md.\n";
    bool ok = WriteSet(dir + "/easy.txt", origin + "# Easy: unique puzzles with 36 givens.\n", easy);
    ok = WriteSet(dir + "/hard.txt",
                  origin +
                      "# Hard: minimal unique puzzles on which the plain search needs 200 thousand to 5 "
                      "million placements.\n",
                  hard) &&
         ok;
    ok =
        WriteSet(dir + "/adversarial.txt",
                 origin +
                     "# Adversarial: no digit for the last cell; a last box without a place for a digit; "
                     "hard puzzles\n"
                     "# with their emptiest rows on top; hard puzzles given a wrong digit in the last row.\n",
                 adversarial) &&
        ok;
    ok = WriteSet(dir + "/sparse.txt",
                  origin +
                      "# Sparse: 17-24 givens of a full grid (many solutions), then the same with one more\n"
                      "# given that fits its peers but leaves no solution.\n",
                  sparse) &&
         ok;
    ok = WriteSet(
             dir + "/repeated.txt",
             origin +
                 "# Repeated: few givens with a digit repeated in a row, column or box; first in the last\n"
                 "# three rows only, then anywhere.\n",
             repeated) &&
         ok;
    return ok ? 0 : 1;
}
