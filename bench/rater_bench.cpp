// Rater benchmark: the rating of the calibration set (puzzles with published ratings, read
// at run time from the shared test data beside the checkout) against the published scale:
// how many it finishes, the Spearman rank correlation, the confusion of the five grades
// with the published bands, and the puzzles rated per second on one core in each band of
// the published scale. --list prints each puzzle's published and own rating.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "sudoku/rater.h"

namespace {

using Clock = std::chrono::steady_clock;

// One puzzle of the set, with its published rating held as whole tenths (7.1 is 71), so that the
// band limits compare exactly.
struct Rated {
    int cells[81];
    int published;  // tenths
    std::string line;
};

// Tries the directory named by the environment first, then two places relative to the sources. The
// first file that opens for reading wins; an empty string means none did.
std::string FindCalibrationFile()
{
    std::vector<std::string> places;
    if (const char* dir = std::getenv("NELOX_RATED_DIR")) places.push_back(dir);
    places.push_back(NELOX_SOURCE_DIR "/../shared/testdata/rated");
    places.push_back(NELOX_SOURCE_DIR "/../../shared/testdata/rated");
    for (const std::string& dir : places) {
        const std::string path = dir + "/se_rated.txt";
        if (std::ifstream(path)) return path;
    }
    return "";
}

// Ranks from 1 in ascending order, equal values sharing the mean of the places they fill: {5, 3,
// 5} gives {2.5, 1, 2.5}.
std::vector<double> Ranks(const std::vector<double>& v)
{
    // Indices are sorted instead of the values, so each rank can be written back at its value's
    // own position.
    std::vector<size_t> order(v.size());
    for (size_t i = 0; i < v.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return v[a] < v[b]; });
    std::vector<double> rank(v.size());
    for (size_t i = 0; i < order.size();) {
        // i to j spans one run of equal values, counted from 0, hence the + 1 in the shared rank.
        size_t j = i;
        while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) ++j;
        for (size_t k = i; k <= j; ++k) rank[order[k]] = (static_cast<double>(i + j) / 2) + 1;
        i = j + 1;
    }
    return rank;
}

// The Pearson correlation of the two rank lists, which stays right with ties. Both lists must be
// equally long and paired by index; if either holds one value throughout, the result is 0/0, NaN.
double Spearman(const std::vector<double>& a, const std::vector<double>& b)
{
    const std::vector<double> ra = Ranks(a), rb = Ranks(b);
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) ma += ra[i], mb += rb[i];
    ma /= n, mb /= n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sab += (ra[i] - ma) * (rb[i] - mb);
        saa += (ra[i] - ma) * (ra[i] - ma);
        sbb += (rb[i] - mb) * (rb[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

// Both limits belong to the middle band: 49 gives 0, 50 and 70 give 1, 71 gives 2.
int Band(int published)
{
    return published < 50 ? 0 : published <= 70 ? 1 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool list = argc > 1 && std::strcmp(argv[1], "--list") == 0;
    const std::string path = FindCalibrationFile();
    if (path.empty()) {
        std::printf("rater_bench: no calibration set (../shared/testdata/rated/se_rated.txt); skipped\n");
        // Missing data counts as a skip, so the exit status still reports success.
        return 0;
    }
    std::vector<Rated> set;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // 81 cells, one separator, then at least three characters of rating, such as 7.1.
        if (line.size() < 85) continue;
        Rated r;
        for (int c = 0; c < 81; ++c) r.cells[c] = line[static_cast<size_t>(c)] - '0';
        // Rounded, because a product just under a whole number would otherwise be cut to a tenth
        // less.
        r.published = static_cast<int>(std::lround(std::stod(line.substr(82)) * 10));
        r.line = line.substr(0, 81);
        set.push_back(r);
    }
    std::vector<double> published, own;
    int finished = 0;
    // Columns are whole points of the published rating, with 11 and above sharing the last.
    int confusion[kGradeCount][12] = {};
    double seconds[3] = {};
    int counted[3] = {};
    int uses[kGradeCount][kTechniqueCount] = {};
    for (const Rated& r : set) {
        Rating rating;
        const auto start = Clock::now();
        int rounds = 0;
        // Repeats a quick rating for at least 2 ms so that the clock's resolution hardly matters;
        // --list needs only one pass.
        do {
            RatePuzzle(r.cells, rating);
            ++rounds;
        } while (!list && std::chrono::duration<double>(Clock::now() - start).count() < 0.002);
        const double each = std::chrono::duration<double>(Clock::now() - start).count() / rounds;
        seconds[Band(r.published)] += each;
        ++counted[Band(r.published)];
        finished += rating.finished;
        published.push_back(r.published);
        // Spearman sees only the order, so 200 simply ties the unfinished puzzles for hardest, as
        // long as finished values stay below it.
        own.push_back(rating.finished ? rating.value : 200);
        ++confusion[static_cast<int>(rating.grade)][std::min(r.published / 10, 11)];
        // Adds at most one per puzzle, however often its path used the technique.
        for (int t = 0; t < kTechniqueCount; ++t)
            uses[static_cast<int>(rating.grade)][t] += rating.uses[t] > 0;
        if (list) {
            char value[8];
            std::printf("%s %d.%d %s %s%s\n", r.line.c_str(), r.published / 10, r.published % 10,
                        FormatRating(rating.value, value), TechniqueName(rating.hardest),
                        rating.finished ? "" : " (unfinished)");
        }
    }
    std::printf("calibration set: %zu puzzles, %d finished (%.1f %%)\n", set.size(), finished,
                100.0 * finished / static_cast<double>(set.size()));
    std::printf("Spearman rank correlation with the published ratings: %.4f\n", Spearman(published, own));
    std::printf("grade x published band (rows: grades; columns: 2.x 3.x ... 9.x):\n");
    for (int g = 0; g < kGradeCount; ++g) {
        std::printf("  %-12s", GradeName(static_cast<Grade>(g)));
        for (int b = 2; b < 10; ++b) std::printf(" %4d", confusion[g][b]);
        std::printf("\n");
    }
    const char* bands[3] = {"below 5", "5 to 7", "above 7"};
    // An empty band is left out, which also avoids dividing by zero. The speed is puzzles over
    // summed mean times: two taking 1 ms and 3 ms give 500 per second.
    for (int b = 0; b < 3; ++b)
        if (counted[b])
            std::printf("rating speed, published %-8s: %8.0f puzzles/s (%d puzzles, one core)\n", bands[b],
                        counted[b] / seconds[b], counted[b]);
    std::printf("puzzles per grade whose path used each technique:\n");
    for (int t = 0; t < kTechniqueCount; ++t) {
        std::printf("  %-34s", TechniqueName(static_cast<Technique>(t)));
        for (int g = 0; g < kGradeCount; ++g) std::printf(" %4d", uses[g][t]);
        std::printf("\n");
    }
    return 0;
}
