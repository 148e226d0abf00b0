// The shipped puzzles: in the game's file format, givens only, exactly one solution by the
// game's own counter, each of the grade its name gives, minimal and point-symmetric; the
// default puzzle exactly as it has always been.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "assets/puzzle_maker.h"
#include "render/scene_layout.h"
#include "sudoku/generator.h"
#include "sudoku/rater.h"
#include "sudoku/solver.h"
#include "tests/assets/media_dir.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"

namespace {

// Strict reading of the format the generator promises: nine CR LF lines of nine "|d" or "|*d".
bool ParseStrict(const std::string& text, int givens[81], std::string& why)
{
    // One cursor runs through the whole text and moves only past a character that was checked to
    // exist, so it never exceeds the text's size. On failure the function returns at once, with
    // the reason in why and givens filled only up to the cell before the fault.
    size_t i = 0;
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            if (i >= text.size() || text[i++] != '|') return why = "bar expected", false;
            bool star = i < text.size() && text[i] == '*';
            if (star) ++i;
            if (i >= text.size() || text[i] < '0' || text[i] > '9') return why = "digit expected", false;
            int d = text[i++] - '0';
            // Both sides being equal is the error: "*4" gives true and false and passes, "0" gives
            // false and true and passes, while a bare "4" (false, false) and "*0" (true, true) are
            // refused.
            if (star == (d == 0)) return why = "a star marks each given digit and nothing else", false;
            givens[r * 9 + c] = d;
        }
        // At the end of the text this compares an empty piece and fails normally; compare would
        // throw only for a position beyond the size, which the cursor never reaches.
        if (text.compare(i, 2, "\r\n") != 0) return why = "CR LF expected", false;
        i += 2;
    }
    if (i != text.size()) return why = "trailing data", false;
    return true;
}

TEST(MediaPuzzles, EveryCollectionPuzzleIsUniqueMinimalAndOfItsGrade)
{
    const std::vector<CollectionPuzzle> collection = CollectionPuzzles();
    ASSERT_EQ(collection.size(), 250u);
    int perGrade[kGradeCount] = {};
    for (const CollectionPuzzle& entry : collection) {
        SCOPED_TRACE(entry.gamePath);
        int givens[81];
        std::string why;
        // The assertion ends the whole test on a malformed file, so the checks below never read a
        // half-filled givens array.
        ASSERT_TRUE(ParseStrict(ReadFile(MediaFile(entry.gamePath)), givens, why)) << why;
        // Dropping seven characters removes the folder prefix "spiele\", which leaves the bare
        // file name.
        EXPECT_EQ(entry.gamePath.substr(7), PuzzleFileName(entry.grade, entry.number));
        // A limit of 2 is enough to tell a single solution from several without counting them all.
        EXPECT_EQ(CountSolutions(givens, 2), 1);
        Rating rating;
        RatePuzzle(givens, rating);
        EXPECT_EQ(rating.grade, entry.grade) << GradeName(rating.grade);
        EXPECT_TRUE(HasSymmetry(givens, Symmetry::kPoint));
        EXPECT_TRUE(IsMinimalPuzzle(givens, Symmetry::kPoint));
        // Counted by the grade the list states, not by the rated one, so a misrated puzzle fails
        // above without upsetting these totals.
        ++perGrade[static_cast<int>(entry.grade)];
    }
    for (int count : perGrade) EXPECT_EQ(count, 50);
}

// Any sorted listing of the folder shows the grades from leicht to extrem, each in order.
TEST(MediaPuzzles, SortedNamesKeepTheGradesInOrder)
{
    std::vector<std::string> names;
    for (const CollectionPuzzle& entry : CollectionPuzzles()) names.push_back(entry.gamePath);
    // The copy is sorted and the original left alone, so the comparison shows whether the list was
    // in order already. The leading grade number and the zero-padded puzzle number make text order
    // agree with numeric order.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, names);
    EXPECT_EQ(names.front(), "spiele\\1_leicht_001.txt");
    // With 50 puzzles a grade this is index 3 * 50 + 50 - 1 = 199, the last entry of the fourth
    // grade.
    EXPECT_EQ(names[3 * kCollectionPerGrade + kCollectionPerGrade - 1], "spiele\\4_sehr_schwer_050.txt");
    EXPECT_EQ(names.back(), "spiele\\5_extrem_050.txt");
}

TEST(MediaPuzzles, NothingElseLiesBesideThem)
{
    // The default puzzle shares the folder but is not part of the collection, so it is entered by
    // hand. Sets are used because a directory iterator promises no order.
    std::set<std::string> expected = {"spiel1.txt"};
    for (const CollectionPuzzle& entry : CollectionPuzzles()) expected.insert(entry.gamePath.substr(7));
    std::set<std::string> found;
    for (const auto& file : std::filesystem::directory_iterator(MediaFile("spiele")))
        found.insert(file.path().filename().string());
    EXPECT_EQ(found, expected);
}

// The collection is what nelox-generate writes for its seed, byte for byte.
TEST(MediaPuzzles, CollectionIsWhatTheToolMakesOfItsSeed)
{
    const ScratchDir dir("collection");
    ASSERT_FALSE(dir.path().empty());
    // One run per grade, all with the same seed and output folder; the file names carry the grade,
    // so the runs do not overwrite each other.
    for (int g = 0; g < kGradeCount; ++g) {
        const std::vector<std::string> args = {"--grade",    GradeName(static_cast<Grade>(g)),
                                               "--count",    std::to_string(kCollectionPerGrade),
                                               "--seed",     std::to_string(kCollectionSeed),
                                               "--symmetry", SymmetryName(kCollectionSymmetry),
                                               "--out",      dir.string()};
        const ProgramRun run = RunProgram(NELOX_GENERATE_PATH, args, {}, 120);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    for (const CollectionPuzzle& entry : CollectionPuzzles()) {
        SCOPED_TRACE(entry.gamePath);
        const std::string made = ReadFile(dir / entry.gamePath.substr(7));
        // Two empty texts would compare equal, so the generated file has to be shown to hold
        // something first.
        EXPECT_FALSE(made.empty());
        EXPECT_EQ(ReadFile(MediaFile(entry.gamePath)), made);
    }
}

TEST(MediaPuzzles, DefaultPuzzleIsTheOneAlwaysShipped)
{
    // The adjacent literals join into one string, so every star, zero and CR LF is pinned,
    // including the line end after the last row.
    EXPECT_EQ(ReadFile(MediaFile(kDefaultPuzzle)),
              "|*3|0|0|*4|0|0|*9|*1|0\r\n"
              "|*4|0|0|*6|0|*9|0|0|0\r\n"
              "|*1|0|*9|0|0|*7|0|*4|0\r\n"
              "|0|*3|*2|0|0|0|*6|0|0\r\n"
              "|0|0|0|*3|0|*2|0|0|0\r\n"
              "|0|0|*5|0|0|0|*7|*3|0\r\n"
              "|0|*8|0|*9|0|0|*2|0|*3\r\n"
              "|0|0|0|*5|0|*8|0|0|*9\r\n"
              "|0|*9|*1|0|0|*3|0|0|*8\r\n");
}

}  // namespace
