// The rating loop: singles first, then the other techniques from the easiest on, going back
// to singles after every step that changed the board; the names and values of grades and
// techniques.
#include "sudoku/rater.h"

#include <cstdio>
#include <cstring>

#include "sudoku/candidate_grid.h"
#include "sudoku/solver.h"

namespace {

using rating::CandidateGrid;
using rating::kUnits;

// Tries one technique once and tells whether it changed the board, which is what sends Rate back
// to the singles. The singles themselves are called by Rate and fall to the default here.
bool Apply(Technique t, CandidateGrid& g)
{
    switch (t) {
        case Technique::kLockedCandidates:
            return rating::LockedCandidates(g);
        case Technique::kNakedPair:
            return rating::NakedSubset(g, 2);
        case Technique::kHiddenPair:
            return rating::HiddenSubset(g, 2);
        case Technique::kNakedTriple:
            return rating::NakedSubset(g, 3);
        case Technique::kHiddenTriple:
            return rating::HiddenSubset(g, 3);
        case Technique::kNakedQuad:
            return rating::NakedSubset(g, 4);
        case Technique::kHiddenQuad:
            return rating::HiddenSubset(g, 4);
        case Technique::kXWing:
            return rating::Fish(g, 2);
        case Technique::kSwordfish:
            return rating::Fish(g, 3);
        case Technique::kJellyfish:
            return rating::Fish(g, 4);
        case Technique::kFinnedFish:
            return rating::FinnedFish(g);
        // These kinds share one search remembered in linkKinds, which Rate resets each round
        // because it describes the board as it was.
        case Technique::kSkyscraper:
        case Technique::kTwoStringKite:
        case Technique::kTurbotFish:
        case Technique::kEmptyRectangle:
        case Technique::kGroupedTurbotFish:
            return rating::TwoLinkPattern(g, t);
        case Technique::kXYWing:
            return rating::XYWing(g);
        case Technique::kXYZWing:
            return rating::XYZWing(g);
        case Technique::kWWing:
            return rating::WWing(g);
        case Technique::kWXYZWing:
            return rating::LargeWing(g, 4);
        case Technique::kVWXYZWing:
            return rating::LargeWing(g, 5);
        case Technique::kUniqueRectangle:
            // Uniqueness patterns argue from there being one solution; on a board not marked
            // unique they could remove digits that are still possible.
            return g.unique && rating::UniqueRectangle(g);
        case Technique::kUniqueLoop:
            return g.unique && rating::UniqueLoop(g);
        case Technique::kBug:
            return g.unique && rating::Bug(g);
        case Technique::kXChain:
        case Technique::kXYChain:
        case Technique::kAlternatingChain:
        case Technique::kContradictionChain:
        case Technique::kCellForcingChain:
        case Technique::kUnitForcingChain:
            return rating::Chain(g, t);
        case Technique::kForcingNet:
        case Technique::kForcingNetPlus:
        case Technique::kNestedForcingNet:
            // The last resort finishes unique puzzles; on others it would only search long.
            return g.unique && rating::ForcingNet(g, t);
        default:
            return false;
    }
}

// Values in tenths, indexed by Technique, so the rows of NELOX_TECHNIQUES must stand in the order
// of the enum.
constexpr int kValues[kTechniqueCount] = {
#define NELOX_TECHNIQUE_VALUE(name, value, text) value,
    NELOX_TECHNIQUES(NELOX_TECHNIQUE_VALUE)
#undef NELOX_TECHNIQUE_VALUE
};

}  // namespace

// Two masks find the digits with exactly one place: open cells {1,2} and {2,3} leave once =
// {1,2,3} and twice = {2}, so 1 and 3 are single. Placements act at once, so later units in the
// same call already see them.
int rating::HiddenSingles(CandidateGrid& g, bool boxes)
{
    int placed = 0;
    const int first = boxes ? 18 : 0, last = boxes ? 27 : 18;
    for (int u = first; u < last && !g.broken; ++u) {
        unsigned once = 0, twice = 0, held = 0;
        for (uint8_t c : kUnits.cells[u]) {
            const unsigned m = g.candidates[c];
            twice |= once & m;
            once |= m;
            if (g.value[c]) held |= 1u << (g.value[c] - 1);
        }
        // A digit neither placed in the unit nor possible in one of its open cells has nowhere to
        // go.
        if ((once | held) != rating::kAllDigits) {
            g.broken = true;
            break;
        }
        for (unsigned single = once & ~twice; single; single &= single - 1) {
            // Isolates the lowest set bit: 0b1100 gives 0b100, the digit 3.
            const unsigned bit = single & (0u - single);
            for (uint8_t c : kUnits.cells[u])
                if (g.candidates[c] & bit) {
                    g.Place(c, std::countr_zero(bit) + 1);
                    ++placed;
                    break;
                }
        }
    }
    return placed;
}

// One pass in cell order: a later cell made single by a placement is taken in the same pass, an
// earlier one waits for the next call.
int rating::NakedSingles(CandidateGrid& g)
{
    int placed = 0;
    for (int c = 0; c < 81 && !g.broken; ++c) {
        if (g.value[c]) continue;
        const unsigned m = g.candidates[c];
        if (m == 0) {
            g.broken = true;
        } else if ((m & (m - 1)) == 0) {
            g.Place(c, std::countr_zero(m) + 1);
            ++placed;
        }
    }
    return placed;
}

void rating::Rate(CandidateGrid& g, Rating& out, StepWatch watch, void* context)
{
    std::memset(out.uses, 0, sizeof out.uses);
    out.value = 0;
    out.hardest = Technique::kHiddenSingle;
    CandidateGrid before;
    // Books one step. The strict comparison keeps the first technique to reach the top value as
    // hardest. The Step refers to before and g, so a watcher must copy what it wants to keep after
    // the call.
    auto used = [&](Technique t, int times, int value) {
        out.uses[static_cast<int>(t)] += times;
        if (value > out.value) out.value = value, out.hardest = t;
        if (watch) watch(Step{t, value, g.pattern, before, g}, context);
    };
    while (g.open > 0 && !g.broken) {
        if (watch) before = g;
        g.pattern = 0;
        g.linkKinds = -1;
        if (int n = HiddenSingles(g, true)) {
            used(Technique::kHiddenSingle, n, 12);
            continue;
        }
        // A search that placed nothing may still have found a contradiction.
        if (g.broken) break;
        if (int n = HiddenSingles(g, false)) {
            used(Technique::kHiddenSingle, n, 15);
            continue;
        }
        if (g.broken) break;
        if (int n = NakedSingles(g)) {
            used(Technique::kNakedSingle, n, 23);
            continue;
        }
        if (g.broken) break;
        bool progressed = false;
        for (int t = static_cast<int>(Technique::kLockedCandidates); t < kTechniqueCount && !progressed;
             ++t) {
            // Preset from the table; a technique can put its own value here before it is booked.
            g.stepValue = kValues[t];
            g.pattern = 0;
            if (Apply(static_cast<Technique>(t), g)) {
                used(static_cast<Technique>(t), 1, g.stepValue);
                progressed = true;
            }
        }
        // Nothing applied, so the board stays unfinished and is graded kExtrem below.
        if (!progressed) break;
    }
    out.contradiction = g.broken;
    out.finished = g.open == 0 && !g.broken;
    out.grade = out.finished ? GradeOfValue(out.value) : Grade::kExtrem;
    for (int c = 0; c < 81; ++c) out.cells[c] = g.value[c];
}

// A clash shows in Place: the earlier given has already taken its digit from the peers, so the
// second one is refused and breaks the board.
bool rating::Givens(CandidateGrid& g, const int cells[81])
{
    for (int c = 0; c < 81 && !g.broken; ++c) {
        if (cells[c] < 0 || cells[c] > 9)
            g.broken = true;
        else if (cells[c])
            g.Place(c, cells[c]);
    }
    return !g.broken;
}

// The ceiling grows by 3/2 and 4/3 in turn, so the divisions stay exact. Length 10 passes 4, 6 and
// 8 and stops at 12, which gives 3.
int rating::LengthPenalty(int length)
{
    int added = 0, ceiling = 4;
    for (bool odd = false; length > ceiling; odd = !odd, ++added)
        ceiling = odd ? ceiling * 4 / 3 : ceiling * 3 / 2;
    return added;
}

void RatePuzzle(const int cells[81], Rating& out)
{
    CandidateGrid g;
    // Solutions are counted only for givens that fit. Otherwise unique stays false, and Rate skips
    // its loop and reports the contradiction.
    if (rating::Givens(g, cells)) g.unique = CountSolutions(cells, 2) == 1;
    rating::Rate(g, out);
}

// Limits in tenths: 23 is the value of a naked single, so singles alone stay kLeicht. The last
// limit is exclusive: 64 is kSehrSchwer, 65 is kExtrem.
Grade GradeOfValue(int value)
{
    if (value <= 23) return Grade::kLeicht;
    if (value <= 34) return Grade::kMittel;
    if (value <= 44) return Grade::kSchwer;
    if (value < 65) return Grade::kSehrSchwer;
    return Grade::kExtrem;
}

int TechniqueValue(Technique technique)
{
    return kValues[static_cast<int>(technique)];
}

namespace {
const char* const kGradeNames[kGradeCount] = {"leicht", "mittel", "schwer", "sehr schwer", "extrem"};
}

const char* GradeName(Grade grade)
{
    return kGradeNames[static_cast<int>(grade)];
}

bool GradeFromName(const char* name, Grade& grade)
{
    for (int g = 0; g < kGradeCount; ++g) {
        const char* want = kGradeNames[g];
        size_t i = 0;
        // A blank also accepts - or _, so "sehr-schwer" matches. A mismatch or a mere prefix
        // leaves a character unread on at least one side, and the test below fails.
        for (; want[i] && name[i]; ++i)
            if (name[i] != want[i] && !(want[i] == ' ' && (name[i] == '-' || name[i] == '_'))) break;
        if (!want[i] && !name[i]) {
            grade = static_cast<Grade>(g);
            return true;
        }
    }
    return false;
}

const char* FormatRating(int value, char* buffer)
{
    // The remainder limits the text to "99.9", within the 8 bytes buffer must offer; 65 gives
    // "6.5".
    const unsigned v = static_cast<unsigned>(value) % 1000;
    std::snprintf(buffer, 8, "%u.%u", v / 10, v % 10);
    return buffer;
}

const char* TechniqueName(Technique technique)
{
    static const char* const kNames[kTechniqueCount] = {
#define NELOX_TECHNIQUE_NAME(name, value, text) text,
        NELOX_TECHNIQUES(NELOX_TECHNIQUE_NAME)
#undef NELOX_TECHNIQUE_NAME
    };
    return kNames[static_cast<int>(technique)];
}
