// The explanation lines: technique, value, the pattern's cells, and what the step placed or
// removed, computed from the board before and after it.
#include "sudoku/rater_explain.h"

#include "sudoku/solver.h"

namespace rating {

namespace {

std::string CellName(int c)
{
    // Cells are numbered row by row from 0, so cell 22 gives 22 / 9 + 1 = 3 and 22 % 9 + 1 = 5:
    // "Zeile 3, Spalte 5".
    return "Zeile " + std::to_string(c / 9 + 1) + ", Spalte " + std::to_string(c % 9 + 1);
}

std::string Head(const Step& step)
{
    char value[8];
    return std::string(TechniqueName(step.technique)) + " (" + FormatRating(step.value, value) + ")";
}

}  // namespace

// Appends one line per newly filled cell, or a single elimination line when no cell was filled.
void ExplainStep(const Step& step, std::vector<std::string>& lines)
{
    const CandidateGrid& a = step.before;
    const CandidateGrid& b = step.after;
    bool placedAny = false;
    for (int c = 0; c < 81; ++c)
        if (!a.value[c] && b.value[c]) {
            lines.push_back(Head(step) + ": setzt " + std::to_string(b.value[c]) + " in " + CellName(c));
            placedAny = true;
        }
    // Candidates that vanished alongside a placement are not reported.
    if (placedAny) return;
    std::string text = Head(step);
    if (step.pattern) {
        text += " mit ";
        const char* separator = "";
        for (CellSet s = step.pattern; s; s &= s - 1) {
            text += separator + CellName(LowestCell(s));
            separator = "; ";
        }
    }
    text += ": entfernt ";
    const char* separator = "";
    for (int d = 0; d < 9; ++d) {
        std::string cells;
        const char* join = "";
        // A candidate counts as removed when its bit is set before and clear after: 0b0110 against
        // 0b0010 leaves 0b0100, so d = 2, printed as digit 3.
        for (int c = 0; c < 81; ++c)
            if ((a.candidates[c] & ~b.candidates[c]) & (1u << d)) {
                cells += join + CellName(c);
                join = " und ";
            }
        if (cells.empty()) continue;
        text += separator + std::to_string(d + 1) + " aus " + cells;
        separator = "; ";
    }
    lines.push_back(text);
}

std::vector<std::string> ExplainPuzzle(const int cells[81], Rating& rating)
{
    std::vector<std::string> lines;
    CandidateGrid g;
    // Solutions are counted only if Givens succeeds; otherwise g.unique keeps its initial value.
    if (Givens(g, cells)) g.unique = CountSolutions(cells, 2) == 1;
    Rate(
        g, rating,
        [](const Step& step, void* context) {
            // The lambda captures nothing, so the list arrives through context and must be cast
            // back to exactly the type passed below.
            ExplainStep(step, *static_cast<std::vector<std::string>*>(context));
        },
        &lines);
    return lines;
}

}  // namespace rating
