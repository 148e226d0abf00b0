// Rates a puzzle the way a person solves it: techniques from the easiest to the hardest,
// always the easiest one that still makes progress, no guessing. Each technique has a
// difficulty value (tenths, on the scale the established explainers use: 1.2 for a hidden
// single up to 9.5 and beyond for nested forcing nets); a puzzle's rating is the value of
// its hardest step, and the grade is the band that rating falls in.
#pragma once

// The techniques in the order the rater tries them, each with its German name and its
// base value in tenths. Some values grow with the step: hidden singles in a line (1.5),
// claiming (2.8), the unique rectangle types, the larger wings and fish, and every chain
// and net by its length.
#define NELOX_TECHNIQUES(X)                                \
    X(kHiddenSingle, 12, "versteckter Einer")              \
    X(kNakedSingle, 23, "nackter Einer")                   \
    X(kLockedCandidates, 26, "gesperrte Kandidaten")       \
    X(kNakedPair, 30, "nacktes Paar")                      \
    X(kXWing, 32, "X-Wing")                                \
    X(kHiddenPair, 34, "verstecktes Paar")                 \
    X(kNakedTriple, 36, "nacktes Tripel")                  \
    X(kSwordfish, 38, "Schwertfisch")                      \
    X(kHiddenTriple, 40, "verstecktes Tripel")             \
    X(kSkyscraper, 40, "Wolkenkratzer")                    \
    X(kTwoStringKite, 41, "Drachen")                       \
    X(kTurbotFish, 42, "Turbot-Fisch")                     \
    X(kEmptyRectangle, 42, "leeres Rechteck")              \
    X(kXYWing, 42, "XY-Wing")                              \
    X(kGroupedTurbotFish, 43, "gruppierter Turbot-Fisch")  \
    X(kXYZWing, 44, "XYZ-Wing")                            \
    X(kUniqueRectangle, 45, "eindeutiges Rechteck")        \
    X(kUniqueLoop, 46, "eindeutige Schleife")              \
    X(kNakedQuad, 50, "nacktes Quartett")                  \
    X(kJellyfish, 52, "Qualle")                            \
    X(kHiddenQuad, 54, "verstecktes Quartett")             \
    X(kFinnedFish, 54, "Flossenfisch")                     \
    X(kWXYZWing, 55, "WXYZ-Wing")                          \
    X(kBug, 56, "BUG+1")                                   \
    X(kVWXYZWing, 60, "VWXYZ-Wing")                        \
    X(kWWing, 60, "W-Wing")                                \
    X(kXYChain, 65, "XY-Kette")                            \
    X(kXChain, 66, "X-Kette")                              \
    X(kAlternatingChain, 70, "alternierende Kette")        \
    X(kContradictionChain, 81, "Widerspruchskette")        \
    X(kCellForcingChain, 82, "Zellen-Erzwingungskette")    \
    X(kUnitForcingChain, 82, "Einheiten-Erzwingungskette") \
    X(kForcingNet, 85, "Erzwingungsnetz")                  \
    X(kForcingNetPlus, 90, "erweitertes Erzwingungsnetz")  \
    X(kNestedForcingNet, 95, "verschachteltes Erzwingungsnetz")

enum class Technique {
#define NELOX_TECHNIQUE_ENUM(name, value, text) name,
    NELOX_TECHNIQUES(NELOX_TECHNIQUE_ENUM)
#undef NELOX_TECHNIQUE_ENUM
};
#define NELOX_TECHNIQUE_COUNT(name, value, text) +1
constexpr int kTechniqueCount = 0 NELOX_TECHNIQUES(NELOX_TECHNIQUE_COUNT);
#undef NELOX_TECHNIQUE_COUNT

// Bands of the rating (tenths, upper bounds inclusive): leicht singles only (up to 2.3),
// mittel the first eliminations (up to 3.4: locked candidates, pairs, X-wing), schwer up to
// 4.4 (triples, swordfish, the one-digit patterns, XY- and XYZ-wing), sehr schwer up to 6.4
// (uniqueness, quads, jellyfish, finned fish, larger wings, BUG), extrem the chains and nets.
enum class Grade { kLeicht, kMittel, kSchwer, kSehrSchwer, kExtrem };
constexpr int kGradeCount = 5;

struct Rating {
    bool finished;              // every cell placed by the techniques alone
    bool contradiction;         // a cell or a unit was left without a digit (givens that clash, say)
    Grade grade;                // extrem whenever not finished
    Technique hardest;          // the technique of the hardest step; meaningful when some was used
    int value;                  // the hardest step's value in tenths (0 when nothing was to do)
    int uses[kTechniqueCount];  // productive steps per technique
    int cells[81];              // the board as far as the techniques got (0 where still open)
};

// cells: 0 empty, 1-9 a given. Values outside 0-9 count as a contradiction. A finished
// rating holds the puzzle's only solution: every step is sound for every solution, and the
// board it ends with obeys the rules. The uniqueness techniques are used only when the
// puzzle has exactly one solution, which the rater checks first.
void RatePuzzle(const int cells[81], Rating& out);

Grade GradeOfValue(int value);
int TechniqueValue(Technique technique);  // the base value in tenths
const char* GradeName(Grade grade);       // "leicht", "mittel", "schwer", "sehr schwer", "extrem"
// The grade names as they stand, or with a hyphen or underscore for the blank.
bool GradeFromName(const char* name, Grade& grade);
// "4.2": one decimal with a point whatever the locale; buffer of 8 at least.
const char* FormatRating(int value, char* buffer);
// German names as UTF-8 ("versteckter Einer", "X-Wing", "Wolkenkratzer", ...).
const char* TechniqueName(Technique technique);
