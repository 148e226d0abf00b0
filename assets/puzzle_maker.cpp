// The default puzzle's givens and the collection's names and seeds.
#include "assets/puzzle_maker.h"

// Kept exactly as the game has always shipped it: a friendly start of 30 givens.
const char kDefaultPuzzleLine[] =
    "3..4..91.4..6.9...1.9..7.4..32...6.....3.2.....5...73..8.9..2.3...5.8..9.91..3..8";

std::vector<CollectionPuzzle> CollectionPuzzles()
{
    std::vector<CollectionPuzzle> list;
    for (int g = 0; g < kGradeCount; ++g)
        for (int n = 1; n <= kCollectionPerGrade; ++n) {
            // Numbers restart at 1 in each grade, so only grade and number together identify an
            // entry. The path keeps the game's backslash.
            const Grade grade = static_cast<Grade>(g);
            list.push_back({"spiele\\" + PuzzleFileName(grade, n), grade, n});
        }
    return list;
}

bool MakeCollectionPuzzle(const CollectionPuzzle& entry, GeneratedPuzzle& out)
{
    PuzzleRequest request;
    request.grade = entry.grade;
    request.symmetry = kCollectionSymmetry;
    request.minimal = true;
    return GeneratePuzzle(request, kCollectionSeed, entry.number, out);
}

std::string PuzzleFileText(const int givens[81])
{
    std::string text;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            const int v = givens[r * 9 + c];
            // The star marks a given; an empty cell is a plain "|0". The default puzzle with its
            // 30 givens makes 81 x 2 + 30 stars + 9 x 2 line-end bytes = 210.
            text += v ? "|*" : "|";
            text += static_cast<char>('0' + v);
        }
        text += "\r\n";
    }
    return text;
}

std::string PuzzleFileText(const char* line)
{
    int givens[81];
    // Reads 81 characters without looking for the end, so line must be at least that long.
    // Whatever is not 1-9 counts as empty.
    for (int c = 0; c < 81; ++c) givens[c] = line[c] >= '1' && line[c] <= '9' ? line[c] - '0' : 0;
    return PuzzleFileText(givens);
}
