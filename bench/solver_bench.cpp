// Solver benchmark: time per puzzle of CSolver::Solve(0) and of the plain reading-order
// search on the sets in bench/data/ (easy, hard, adversarial, sparse, repeated), on
// tdoku's test puzzles (with one solution, none, several) and, where the shared test data
// lies beside the tree, on its rated puzzles; then both side by side. The plain search
// stops at a cap of placements on boards made to defeat it; its figure there is a lower
// bound, printed with ">". With --tdoku PATH (a tdoku-solve binary) it also times whole processes over each
// set, nelox-solve and tdoku in turn: CPU time per puzzle, start-up subtracted, best of
// three. tdoku counts up to two solutions and refuses repeated givens; nelox-solve prints
// the smallest completion.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/plain_search.h"
#include "sudoku/solver.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"

namespace {

using Puzzle = std::array<int, 81>;

// Placements after which a plain run stops and counts as capped. The hard set's cap is
// above what any of its puzzles needs (at most 5 million, by how the set is made), so its
// figure is a real one; on adversarial boards a lower cap keeps the run short.
long PlainCap(const std::string& set)
{
    return set == "hard" || set.rfind("tdoku", 0) == 0 ? 10000000 : 2000000;
}
// tdoku's test puzzles come split by their number of solutions (the second field of each
// line), so that the boards with one, none and several show apart. The rated set is the
// shared calibration data, read where it lies and never copied into the tree.
//
// The "-x10" sets hold each of tdoku's puzzles with one solution or none in ten copies,
// rows, columns and digits permuted (perhaps transposed), in mixed order: a search's work
// depends on how a board lies, so nine puzzles as they stand say little, and the same few
// boards over and over let the branch predictor learn them, which a player's one new
// puzzle never does.
const char* const kSets[] = {
    "easy",       "hard",          "adversarial",      "sparse",         "repeated", "tdoku-unique",
    "tdoku-none", "tdoku-several", "tdoku-unique-x10", "tdoku-none-x10", "se-rated"};
constexpr int kCopies = 10;

bool IsCopies(const std::string& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, "-x10") == 0;
}

// A copy of p under a random symmetry of the board: bands, rows within them, stacks,
// columns within them, digits, and perhaps a transposition. Same number of solutions.
Puzzle Symmetric(const Puzzle& p, std::mt19937& rng)
{
    auto order = [&rng] {
        int blocks[3] = {0, 1, 2}, lines[9];
        std::shuffle(blocks, blocks + 3, rng);
        for (int i = 0; i < 3; ++i) {
            int within[3] = {0, 1, 2};
            std::shuffle(within, within + 3, rng);
            for (int j = 0; j < 3; ++j) lines[3 * i + j] = 3 * blocks[i] + within[j];
        }
        return std::to_array(lines);
    };
    const auto rows = order(), cols = order();
    int digits[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(digits + 1, digits + 10, rng);
    const bool transpose = rng() & 1;
    Puzzle q;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const int from = transpose ? cols[c] * 9 + rows[r] : rows[r] * 9 + cols[c];
            q[r * 9 + c] = digits[p[from]];
        }
    return q;
}

std::string RatedPath()
{
    for (const char* up : {"/../shared", "/../../shared"}) {
        const std::string path = std::string(NELOX_SOURCE_DIR) + up + "/testdata/rated/se_rated.txt";
        if (std::ifstream(path)) return path;
    }
    return {};
}

std::string SetPath(const std::string& name)
{
    if (name.rfind("tdoku-", 0) == 0)
        return std::string(NELOX_SOURCE_DIR) + "/tests/data/tdoku/tdoku_test_puzzles.txt";
    if (name == "se-rated") return RatedPath();
    return std::string(NELOX_SOURCE_DIR) + "/bench/data/" + name + ".txt";
}

// Whether a line of the set's file belongs to it: tdoku's lines by their solution count.
bool InSet(const std::string& name, const std::string& line)
{
    if (name.rfind("tdoku-", 0) != 0) return true;
    const int count = line.size() > 82 && line[81] == ':' ? std::atoi(line.c_str() + 82) : -1;
    if (name == "tdoku-unique") return count == 1;
    if (name == "tdoku-none") return count == 0;
    return count > 1;
}

const std::vector<Puzzle>& PuzzleSet(const std::string& name)
{
    static std::map<std::string, std::vector<Puzzle>> sets;
    auto found = sets.find(name);
    if (found != sets.end()) return found->second;
    if (IsCopies(name)) {
        const std::vector<Puzzle>& base = PuzzleSet(name.substr(0, name.size() - 4));
        std::vector<Puzzle> copies;
        std::mt19937 rng(2019);  // fixed, so that every run times the same boards
        for (const Puzzle& p : base)
            for (int i = 0; i < kCopies; ++i) copies.push_back(Symmetric(p, rng));
        std::shuffle(copies.begin(), copies.end(), rng);
        return sets[name] = copies;
    }
    std::vector<Puzzle>& set = sets[name];
    const std::string path = SetPath(name);
    if (path.empty()) {
        std::fprintf(stderr, "solver_bench: %s skipped: the shared test data is not beside the tree\n",
                     name.c_str());
        return set;
    }
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 81 || line[0] == '#' || !InSet(name, line)) continue;
        Puzzle p;
        for (int i = 0; i < 81; ++i) p[i] = line[i] >= '1' && line[i] <= '9' ? line[i] - '0' : 0;
        set.push_back(p);
    }
    if (set.empty()) std::fprintf(stderr, "solver_bench: no puzzles in %s\n", path.c_str());
    return set;
}

CSolver& Solver()
{
    static CSolver solver;
    solver.size = 9;
    solver.blockSize = 3;
    solver.lastIndex = 80;
    solver.BuildPeerTables();
    return solver;
}

struct Figures {
    int puzzles = 0;
    double meanUs = 0;   // per puzzle, over the whole set
    double worstUs = 0;  // the slowest puzzle (its best run)
    int capped = 0;
};
std::map<std::string, Figures> solveFigures, plainFigures;

double Micros(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// Runs one solver over the set; plain selects the plain search.
void RunSet(benchmark::State& state, const std::string& name, bool plain)
{
    const std::vector<Puzzle>& set = PuzzleSet(name);
    CSolver& solver = Solver();
    std::vector<double> best(set.size(), 1e300);
    double total = 0;
    int capped = 0;
    for (auto _ : state) {
        capped = 0;
        for (size_t i = 0; i < set.size(); ++i) {
            std::copy(set[i].begin(), set[i].end(), solver.cells);
            const auto begin = std::chrono::steady_clock::now();
            if (plain) {
                PlainSearch search(solver, PlainCap(name));
                search.Solve(0);
                capped += search.capped ? 1 : 0;
            } else {
                solver.Solve(0);
            }
            const double us = Micros(std::chrono::steady_clock::now() - begin);
            benchmark::DoNotOptimize(solver.cells);
            best[i] = std::min(best[i], us);
            total += us;
        }
    }
    const double runs = static_cast<double>(state.iterations()) * static_cast<double>(set.size());
    Figures& f = (plain ? plainFigures : solveFigures)[name];
    f.puzzles = static_cast<int>(set.size());
    f.meanUs = runs > 0 ? total / runs : 0;
    f.worstUs = set.empty() ? 0 : *std::max_element(best.begin(), best.end());
    f.capped = capped;
    state.counters["us_per_puzzle"] = f.meanUs;
    state.counters["worst_us"] = f.worstUs;
    if (plain) state.counters["capped"] = capped;
    state.SetItemsProcessed(static_cast<int64_t>(runs));
}

std::string Time(double us)
{
    char text[32];
    if (us >= 1000)
        std::snprintf(text, sizeof text, "%.2f ms", us / 1000);
    else
        std::snprintf(text, sizeof text, "%.1f us", us);
    return text;
}

void PrintSideBySide()
{
    std::printf("\n%-17s %7s  %-12s %-12s  %-30s %s\n", "set", "puzzles", "Solve mean", "Solve worst",
                "plain mean", "plain / Solve");
    for (const char* name : kSets) {
        const auto s = solveFigures.find(name), p = plainFigures.find(name);
        if (s == solveFigures.end()) continue;
        std::string plain = "-", ratio = "-";
        if (p != plainFigures.end()) {
            const char* lower = p->second.capped > 0 ? "> " : "";
            plain = lower + Time(p->second.meanUs);
            if (p->second.capped > 0)
                plain += " (" + std::to_string(p->second.capped) + " capped at " +
                         std::to_string(PlainCap(name) / 1000000) + "M placements)";
            char r[32];
            std::snprintf(r, sizeof r, "%s%.0fx", lower, p->second.meanUs / s->second.meanUs);
            ratio = r;
        }
        std::printf("%-17s %7d  %-12s %-12s  %-30s %s\n", name, s->second.puzzles,
                    Time(s->second.meanUs).c_str(), Time(s->second.worstUs).c_str(), plain.c_str(),
                    ratio.c_str());
    }
}

// --- whole processes

// CPU seconds (user and system) a program spends with input on standard input; negative
// when it cannot be run or fails.
double ProcessSeconds(const std::vector<std::string>& argv, const std::string& input)
{
    SpawnOptions options;
    options.in = ChildStream::File(input);
    options.out = ChildStream::Null();
    const pid_t pid = Spawn(argv, options);
    if (pid < 0) return -1;
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Writes the set's puzzles, repeated until there are at least count, one per line.
int WriteRepeated(const std::vector<Puzzle>& set, int count, const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr || set.empty()) {
        if (f != nullptr) std::fclose(f);
        return 0;
    }
    int written = 0;
    while (written < count) {
        for (const Puzzle& p : set) {
            char line[83];
            for (int i = 0; i < 81; ++i) line[i] = p[i] == 0 ? '.' : static_cast<char>('0' + p[i]);
            line[81] = '\n';
            line[82] = '\0';
            std::fputs(line, f);
            ++written;
        }
    }
    std::fclose(f);
    return written;
}

struct ProcessFigures {
    double neloxUs = -1, tdokuUs = -1;  // per puzzle
};
std::map<std::string, ProcessFigures> processFigures;

// Best of three, the two programs in turn so that both meet the same load.
void TimeProcesses(const std::string& tdoku)
{
    const std::string nelox = std::string(NELOX_BINARY_DIR) + "/nelox-solve";
    const ScratchDir dir("solver-bench");
    if (dir.path().empty()) return;
    const std::string empty = (dir / "empty.txt").string(), input = (dir / "set.txt").string();
    WriteFile(empty, "");
    const std::vector<std::string> neloxArgs = {nelox, "-"}, tdokuArgs = {tdoku, "2"};
    double neloxStart = 1e300, tdokuStart = 1e300;
    for (int i = 0; i < 5; ++i) {
        neloxStart = std::min(neloxStart, ProcessSeconds(neloxArgs, empty));
        tdokuStart = std::min(tdokuStart, ProcessSeconds(tdokuArgs, empty));
    }
    for (const char* name : kSets) {
        // Enough puzzles for about half a second of solving, so that start-up and the
        // clock's grain stay small beside it.
        const auto solved = solveFigures.find(name);
        const double us = solved != solveFigures.end() ? solved->second.meanUs : 0;
        const int want = us > 0 ? static_cast<int>(std::clamp(5e5 / us, 2e4, 2e5)) : 20000;
        const int n = WriteRepeated(PuzzleSet(name), want, input);
        if (n == 0) continue;
        double neloxBest = 1e300, tdokuBest = 1e300;
        for (int run = 0; run < 3; ++run) {
            neloxBest = std::min(neloxBest, ProcessSeconds(neloxArgs, input));
            tdokuBest = std::min(tdokuBest, ProcessSeconds(tdokuArgs, input));
        }
        ProcessFigures& f = processFigures[name];
        if (neloxBest >= 0) f.neloxUs = std::max(0.0, neloxBest - neloxStart) * 1e6 / n;
        if (tdokuBest >= 0) f.tdokuUs = std::max(0.0, tdokuBest - tdokuStart) * 1e6 / n;
    }
}

void PrintProcesses(const std::string& tdoku)
{
    std::printf("\nWhole processes, CPU time per puzzle (start-up subtracted, best of 3), tdoku = %s\n",
                tdoku.c_str());
    std::printf("%-17s %-14s %-14s %s\n", "set", "nelox-solve", "tdoku", "nelox-solve / tdoku");
    for (const char* name : kSets) {
        const auto f = processFigures.find(name);
        if (f == processFigures.end()) continue;
        const ProcessFigures& p = f->second;
        char ratio[32] = "-";
        if (p.neloxUs >= 0 && p.tdokuUs > 0)
            std::snprintf(ratio, sizeof ratio, "%.2f", p.neloxUs / p.tdokuUs);
        std::printf("%-17s %-14s %-14s %s\n", name, p.neloxUs < 0 ? "failed" : Time(p.neloxUs).c_str(),
                    p.tdokuUs < 0 ? "failed" : Time(p.tdokuUs).c_str(), ratio);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string tdoku;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tdoku") == 0 && i + 1 < argc)
            tdoku = argv[++i];
        else if (std::strncmp(argv[i], "--tdoku=", 8) == 0)
            tdoku = argv[i] + 8;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    for (const char* name : kSets) {
        const std::string set = name;
        if (PuzzleSet(set).empty()) continue;
        benchmark::RegisterBenchmark(("Solve/" + set).c_str(), [set](benchmark::State& state) {
            RunSet(state, set, false);
        })->Unit(benchmark::kMicrosecond);
    }
    for (const char* name : kSets) {
        const std::string set = name;
        if (PuzzleSet(set).empty()) continue;
        if (IsCopies(set)) continue;  // the plain search would take minutes on them
        // The plain search takes seconds on the hard and adversarial sets: one pass there.
        auto* b = benchmark::RegisterBenchmark(("Plain/" + set).c_str(),
                                               [set](benchmark::State& state) { RunSet(state, set, true); });
        b->Unit(benchmark::kMillisecond);
        if (set != "easy") b->Iterations(1);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintSideBySide();
    if (!tdoku.empty()) {
        TimeProcesses(tdoku);
        PrintProcesses(tdoku);
    }
    benchmark::Shutdown();
    return 0;
}
