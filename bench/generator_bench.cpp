// Generator benchmark: 100 puzzles of each grade from fixed seeds, the median and worst
// time per puzzle on one thread, the techniques their ratings needed, and the rater's
// speed on the shared test puzzles. When qqwing is installed, its four levels are timed in
// the same run for comparison. --no-qqwing leaves it out.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "sudoku/generator.h"
#include "sudoku/rater.h"
#include "tests/support/process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPuzzles = 100;
// Every grade and symmetry uses this one seed with puzzle numbers 1 to kPuzzles, so a run asks the
// generator for the same puzzles each time and timings can be compared between builds.
constexpr uint64_t kSeed = 20240601;

double Millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Times in milliseconds, one per puzzle. Each statistic gives 0 on an empty list, so a level that
// produced nothing still prints a row.
struct Timings {
    std::vector<double> ms;
    // Sorts ms in place, so the order in which the puzzles were timed is lost afterwards. An even
    // count averages the two middle values: with 100 times, ms[49] and ms[50].
    double Median()
    {
        std::sort(ms.begin(), ms.end());
        return ms.empty()      ? 0
               : ms.size() % 2 ? ms[ms.size() / 2]
                               : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    }
    double Worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double Mean() const
    {
        double sum = 0;
        for (double m : ms) sum += m;
        return ms.empty() ? 0 : sum / static_cast<double>(ms.size());
    }
};

// What one grade and symmetry produced. time also holds attempts that gave no puzzle, while the
// sums and puzzles cover successes only, so averages of candidates and givens divide by
// puzzles.size(), not by time.ms.size().
struct GradeRun {
    Timings time;
    long candidates = 0, givens = 0;
    // These three arrays are indexed by technique. Three puzzles using a technique 0, 2 and 5
    // times give usedBy 2, uses 7 and most 5, printed at the end as "2 / 3.5 / 5".
    int usedBy[kTechniqueCount] = {};  // puzzles whose rating used the technique
    long uses[kTechniqueCount] = {};
    int most[kTechniqueCount] = {};
    std::vector<GeneratedPuzzle> puzzles;
};

GradeRun Generate(Grade grade, Symmetry symmetry)
{
    GradeRun run;
    PuzzleRequest request;
    request.grade = grade;
    request.symmetry = symmetry;
    for (int n = 1; n <= kPuzzles; ++n) {
        GeneratedPuzzle puzzle;
        const Clock::time_point begin = Clock::now();
        const bool ok = GeneratePuzzle(request, kSeed, n, puzzle);
        // Recorded before the result is checked, so the time spent on a failed attempt still
        // counts in the median, worst and mean.
        run.time.ms.push_back(Millis(Clock::now() - begin));
        if (!ok) {
            std::fprintf(stderr, "generator_bench: no %s puzzle for number %d\n", GradeName(grade), n);
            continue;
        }
        run.candidates += puzzle.candidates;
        run.givens += puzzle.givenCount;
        for (int t = 0; t < kTechniqueCount; ++t) {
            const int u = puzzle.rating.uses[t];
            run.usedBy[t] += u > 0;
            run.uses[t] += u;
            run.most[t] = std::max(run.most[t], u);
        }
        run.puzzles.push_back(puzzle);
    }
    return run;
}

// Puzzles rated per second over the list, repeated for about a second.
double RatingSpeed(const std::vector<std::vector<int>>& puzzles)
{
    // Without this, an empty list would spin for a full second and rate nothing.
    if (puzzles.empty()) return 0;
    long rated = 0;
    // The volatile write makes each rating's result count as used, so the optimiser cannot drop
    // the work being timed.
    volatile int sink = 0;
    const Clock::time_point begin = Clock::now();
    double seconds = 0;
    // The clock is read only between whole passes, so every puzzle weighs the same; the overshoot
    // past one second is harmless because the division uses the time really taken.
    while (seconds < 1.0) {
        for (const std::vector<int>& p : puzzles) {
            Rating rating;
            RatePuzzle(p.data(), rating);
            sink = sink + rating.uses[0];
        }
        rated += static_cast<long>(puzzles.size());
        seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    }
    return static_cast<double>(rated) / seconds;
}

// Reads one puzzle per line from its first 81 characters and ignores the rest of the line. A file
// that cannot be opened gives an empty list, for which RatingSpeed reports 0.
std::vector<std::vector<int>> SharedTestPuzzles()
{
    std::vector<std::vector<int>> list;
    std::ifstream in(NELOX_SOURCE_DIR "/tests/data/tdoku/tdoku_test.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 81 || line[0] == '#') continue;
        std::vector<int> p(81);
        // Anything but 1 to 9, such as '0' or '.', becomes 0, an empty cell.
        for (int c = 0; c < 81; ++c) p[c] = line[c] >= '1' && line[c] <= '9' ? line[c] - '0' : 0;
        list.push_back(p);
    }
    return list;
}

// qqwing's time per puzzle, from the moments its lines arrive (line-buffered through
// stdbuf): its own --timer leaves out the puzzles it throws away for the wrong level.
Timings QqwingLevel(const char* level)
{
    Timings t;
    int lines[2];
    if (pipe2(lines, O_CLOEXEC) != 0) return t;
    SpawnOptions options;
    options.out = ChildStream::Fd(lines[1]);
    options.err = ChildStream::Null();
    // Taken before the spawn, so the first puzzle's time includes starting the program.
    Clock::time_point last = Clock::now();
    const pid_t pid = Spawn({"stdbuf", "-oL", "qqwing", "--generate", std::to_string(kPuzzles),
                             "--difficulty", level, "--symmetry", "none", "--one-line"},
                            options);
    // The parent must give up its copy of the write end, or the read loop below would never see
    // end of file once the child exits.
    close(lines[1]);
    // On success the stream owns lines[0] and fclose releases it; on failure the descriptor is
    // closed by hand.
    FILE* out = pid > 0 ? fdopen(lines[0], "r") : nullptr;
    if (!out) {
        close(lines[0]);
        Stop(pid);
        return t;
    }
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
        // A shorter line is no puzzle and leaves last alone, so its time goes to the next puzzle.
        if (std::strlen(line) < 81) continue;
        const Clock::time_point now = Clock::now();
        t.ms.push_back(Millis(now - last));
        last = now;
    }
    std::fclose(out);
    if (WaitExit(pid, 10000) < 0) Stop(pid);
    return t;
}

bool HaveQqwing()
{
    // stdbuf is needed too: writing to a pipe, a program normally buffers in blocks, and lines
    // arriving in bursts would make the times between them meaningless.
    return !FindProgram("qqwing").empty() && !FindProgram("stdbuf").empty();
}

}  // namespace

int main(int argc, char** argv)
{
    // The option is recognised only as the first argument.
    const bool qqwing = !(argc > 1 && std::strcmp(argv[1], "--no-qqwing") == 0) && HaveQqwing();

    std::printf("Generation: %d puzzles per grade, seed %llu, minimal, one thread\n", kPuzzles,
                static_cast<unsigned long long>(kSeed));
    std::printf("%-8s %-9s %10s %10s %10s %11s %7s\n", "grade", "symmetry", "median", "worst", "mean",
                "candidates", "givens");
    std::vector<GradeRun> plainRuns;
    std::vector<std::vector<int>> generated;
    for (Symmetry symmetry : {Symmetry::kNone, Symmetry::kPoint})
        for (int g = 0; g < kGradeCount; ++g) {
            GradeRun run = Generate(static_cast<Grade>(g), symmetry);
            // The 1 avoids dividing by zero when a grade gave no puzzle.
            const double n = run.puzzles.empty() ? 1 : static_cast<double>(run.puzzles.size());
            std::printf("%-8s %-9s %7.2f ms %7.2f ms %7.2f ms %11.1f %7.1f\n",
                        GradeName(static_cast<Grade>(g)), SymmetryName(symmetry), run.time.Median(),
                        run.time.Worst(), run.time.Mean(), static_cast<double>(run.candidates) / n,
                        static_cast<double>(run.givens) / n);
            if (symmetry == Symmetry::kNone) {
                // The givens are copied out before the run is moved away on the next line.
                for (const GeneratedPuzzle& p : run.puzzles) generated.emplace_back(p.givens, p.givens + 81);
                plainRuns.push_back(std::move(run));
            }
        }

    if (qqwing) {
        std::printf(
            "\nqqwing, same run: %d puzzles per level, symmetry none (the first includes starting it)\n",
            kPuzzles);
        std::printf("%-13s %10s %10s %10s\n", "level", "median", "worst", "mean");
        for (const char* level : {"simple", "easy", "intermediate", "expert"}) {
            Timings t = QqwingLevel(level);
            std::printf("%-13s %7.2f ms %7.2f ms %7.2f ms  (%zu puzzles)\n", level, t.Median(), t.Worst(),
                        t.Mean(), t.ms.size());
        }
    } else {
        std::printf("\nqqwing: not installed or left out\n");
    }

    const std::vector<std::vector<int>> shared = SharedTestPuzzles();
    std::printf(
        "\nRating: %.0f puzzles/s over the %zu shared test puzzles, %.0f puzzles/s over the %zu generated\n",
        RatingSpeed(shared), shared.size(), RatingSpeed(generated), generated.size());

    std::printf(
        "\nTechniques per grade (symmetry none): puzzles that used it / mean uses among them / most\n");
    std::printf("%-22s", "technique");
    for (int g = 0; g < kGradeCount; ++g) std::printf(" %18s", GradeName(static_cast<Grade>(g)));
    std::printf("\n");
    for (int t = 0; t < kTechniqueCount; ++t) {
        std::printf("%-22s", TechniqueName(static_cast<Technique>(t)));
        // The names are UTF-8; pad by characters, not bytes.
        if (std::strstr(TechniqueName(static_cast<Technique>(t)), "\xC3")) std::printf(" ");
        // plainRuns was filled in grade order, one run per grade, so its columns line up with the
        // header.
        for (const GradeRun& run : plainRuns) {
            char cell[32];
            if (run.usedBy[t])
                std::snprintf(cell, sizeof cell, "%d / %.1f / %d", run.usedBy[t],
                              static_cast<double>(run.uses[t]) / run.usedBy[t], run.most[t]);
            else
                std::snprintf(cell, sizeof cell, "-");
            std::printf(" %18s", cell);
        }
        std::printf("\n");
    }
    return 0;
}
