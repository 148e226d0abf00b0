// Solver benchmark: time per puzzle of CSolver::Solve(0) and of the plain reading-order
// search on the sets in bench/data/ (easy, hard, adversarial), then both side by side.
// The plain search stops at a cap of placements on boards made to defeat it; its figure
// there is a lower bound, printed with ">".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/plain_search.h"
#include "core/solver.h"

namespace {

using Puzzle = std::array<int, 81>;

// Placements after which a plain run stops and counts as capped. The hard set's cap is
// above what any of its puzzles needs (at most 5 million, by how the set is made), so its
// figure is a real one; on adversarial boards a lower cap keeps the run short.
long PlainCap(const std::string& set)
{
    return set == "hard" ? 10000000 : 2000000;
}
const char* const kSets[] = {"easy", "hard", "adversarial"};

const std::vector<Puzzle>& PuzzleSet(const std::string& name)
{
    static std::map<std::string, std::vector<Puzzle>> sets;
    auto found = sets.find(name);
    if (found != sets.end()) return found->second;
    std::vector<Puzzle>& set = sets[name];
    std::ifstream in(std::string(NELOX_SOURCE_DIR) + "/bench/data/" + name + ".txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 81 || line[0] == '#') continue;
        Puzzle p;
        for (int i = 0; i < 81; ++i) p[i] = line[i] >= '1' && line[i] <= '9' ? line[i] - '0' : 0;
        set.push_back(p);
    }
    if (set.empty()) std::fprintf(stderr, "solver_bench: no puzzles in bench/data/%s.txt\n", name.c_str());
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
    std::printf("\n%-12s %7s  %-12s %-12s  %-30s %s\n", "set", "puzzles", "Solve mean", "Solve worst",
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
        std::printf("%-12s %7d  %-12s %-12s  %-30s %s\n", name, s->second.puzzles,
                    Time(s->second.meanUs).c_str(), Time(s->second.worstUs).c_str(), plain.c_str(),
                    ratio.c_str());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    for (const char* name : kSets) {
        const std::string set = name;
        benchmark::RegisterBenchmark(("Solve/" + set).c_str(), [set](benchmark::State& state) {
            RunSet(state, set, false);
        })->Unit(benchmark::kMicrosecond);
    }
    for (const char* name : kSets) {
        const std::string set = name;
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
    benchmark::Shutdown();
    return 0;
}
