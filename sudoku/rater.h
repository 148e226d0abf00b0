// Rates a puzzle the way a person solves it: techniques from the easiest to the hardest,
// always the easiest one that still makes progress, no guessing. Tells which techniques
// were needed, how often, and the grade that follows (leicht, mittel, schwer, extrem).
#pragma once

enum class Technique {
    kHiddenSingle,
    kNakedSingle,
    kLockedCandidates,
    kNakedPair,
    kHiddenPair,
    kNakedTriple,
    kHiddenTriple,
    kNakedQuad,
    kHiddenQuad,
    kXWing,
    kXYWing,
    kXYZWing,
    kSwordfish,
    kJellyfish,
    kSimpleColouring,
};
constexpr int kTechniqueCount = 15;

// leicht: singles only; mittel: locked candidates or subsets, nothing harder; schwer: fish,
// wings or colouring; extrem: the techniques do not finish it.
enum class Grade { kLeicht, kMittel, kSchwer, kExtrem };
constexpr int kGradeCount = 4;

struct Rating {
    bool finished;              // every cell placed by the techniques alone
    bool contradiction;         // a cell or a unit was left without a digit (givens that clash, say)
    Grade grade;                // extrem whenever not finished
    Technique hardest;          // the hardest technique used; meaningful when some was used
    int uses[kTechniqueCount];  // productive steps per technique
    int cells[81];              // the board as far as the techniques got (0 where still open)
};

// cells: 0 empty, 1-9 a given. Values outside 0-9 count as a contradiction. A finished
// rating holds the puzzle's only solution: every step is sound for every solution, and the
// board it ends with obeys the rules. It says nothing about uniqueness when not finished.
void RatePuzzle(const int cells[81], Rating& out);

Grade GradeOfTechnique(Technique technique);
const char* GradeName(Grade grade);  // "leicht", "mittel", "schwer", "extrem"
bool GradeFromName(const char* name, Grade& grade);
// German names as UTF-8 ("versteckter Einer", "X-Wing", "einfache Färbung", ...).
const char* TechniqueName(Technique technique);
