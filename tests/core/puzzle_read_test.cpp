// ReadPuzzleFile and ParsePuzzleText: the reading rules on small files, malformed and
// hostile input, and the open failure line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "core/puzzle_file.h"
#include "tests/core/scratch_dir.h"

namespace {

// Checks how puzzle text becomes the 81 board values and the 81 solver cells, and how an unusable
// path or text is refused. The tests fill a Boards with marks that are no cell value, run the
// reader over it, and then tell from each slot whether it was written, cleared or left alone. Text
// goes in as a file, as one block in memory, or byte by byte, and the results are compared with
// each other or with literal values. Refused files must also print the open failure line and
// change neither array.
constexpr int kBoardMark = 77;  // board cells the file does not reach keep it
constexpr int kCellsMark = -1;  // solver cells the file does not reach lose it

struct Boards {
    int board[81];
    int cells[81];
    // Both marks lie outside what a read stores: a board value is 0 to 9 or a multiple of 10 up to
    // 90, a solver cell 0 to 9. A slot set to 0 can therefore be told from one never touched.
    Boards()
    {
        for (int& v : board) v = kBoardMark;
        for (int& v : cells) v = kCellsMark;
    }
};

// The literal is split because a hex escape takes in every hex digit that follows, and the two f
// of "ffnen" would become part of \xB6.
const char kOpenLine[] =
    "Fehler beim Er\xC3\xB6"
    "ffnen von ";

class PuzzleRead : public ScratchDirTest {};

// Each text is read twice, from memory and from a file. The file result is held against the
// literals, then all 81 slots of both results against each other.
TEST_F(PuzzleRead, ReadingRules)
{
    using Cells = std::vector<std::pair<int, int>>;
    struct Case {
        const char* what;
        std::string text;
        bool loadValues;
        Cells board;  // index, value
        Cells cells;  // k, value; entries from the first k not named on are checked to be 0
    };
    const std::string nine = "|1|2|3|4|5|6|7|8|9";
    // A line break moves the board index to the next row, but the solver index counts only stored
    // cells. In the first case "|*1|2" fills board 0 and 1 and solver 0 and 1, then "*3" lands at
    // board 9 but solver 2. A given is stored as ten times its digit on the board and as the plain
    // digit for the solver; an entered digit is 0 for the solver.
    const Case cases[] = {
        {"CR LF is one line break",
         "|*1|2\r\n|*3",
         true,
         {{0, 10}, {1, 2}, {9, 30}, {2, kBoardMark}},
         {{0, 1}, {1, 0}, {2, 3}}},
        {"a lone CR ends a row", "|1\r|2", true, {{0, 1}, {9, 2}, {18, kBoardMark}}, {{0, 0}, {1, 0}}},
        {"CR CR is two line breaks", "|1\r\r|2", true, {{9, kBoardMark}, {18, 2}}, {}},
        {"LF CR is two line breaks", "|1\n\r|2", true, {{9, kBoardMark}, {18, 2}}, {}},
        {"a star stays set over bars and line breaks", "*|\n|5", true, {{0, kBoardMark}, {9, 50}}, {{0, 5}}},
        {"a starred 0 is an empty cell", "|*0|*9", true, {{0, 0}, {1, 90}}, {{0, 0}, {1, 9}}},
        {"an entered nine and a given nine", "|9|*9", true, {{0, 9}, {1, 90}}, {{0, 0}, {1, 9}}},
        {"any other character takes a cell", "|1 |x|*2", true, {{0, 1}, {1, 0}, {2, 0}, {3, 20}}, {{3, 2}}},
        {"without loadValues entered digits become empty",
         "|1|*2|3",
         false,
         {{0, 0}, {1, 20}, {2, 0}},
         {{1, 2}}},
        {"NUL bytes are cells of value 0", std::string("|\0|*\0|3", 7), true, {{0, 0}, {1, 0}, {2, 3}}, {}},
        {"a UTF-8 letter is two cells", "\xC3\xB6|4", true, {{0, 0}, {1, 0}, {2, 4}}, {}},
        {"a short line leaves the solver index running on",
         "|*1\n|*2",
         true,
         {{0, 10}, {9, 20}},
         {{0, 1}, {1, 2}}},
        {"cells past the ninth of a line are dropped",
         nine + "|*5|6\n|*4",
         true,
         {{8, 9}, {9, 40}, {10, kBoardMark}},
         {{8, 0}, {9, 4}, {10, 0}}},
        {"a star before a dropped cell is used up by it",
         nine + "|*5\n|3|*4",
         true,
         {{8, 9}, {9, 3}, {10, 40}},
         {{8, 0}, {9, 0}, {10, 4}}},
        {"cells after the ninth line break are dropped",
         "|1" + std::string(9, '\n') + "|*5|6",
         true,
         {{0, 1}, {1, kBoardMark}, {80, kBoardMark}},
         {{0, 0}, {80, 0}}},
        {"a byte order mark takes no cell", "\xEF\xBB\xBF|*5|6", true, {{0, 50}, {1, 6}}, {{0, 5}}},
        {"half a byte order mark is two cells", "\xEF\xBB|*5", true, {{0, 0}, {1, 0}, {2, 50}}, {{2, 5}}},
        {"a byte order mark later in the file is three cells",
         "|1\xEF\xBB\xBF|*5",
         true,
         {{0, 1}, {1, 0}, {3, 0}, {4, 50}},
         {{4, 5}}},
    };
    for (const Case& c : cases) {
        Boards fromText, fromFile;
        // The size goes along with the pointer because one case holds NUL bytes, where a C string
        // would end early.
        ParsePuzzleText(c.text.data(), c.text.size(), fromText.board, fromText.cells, c.loadValues);
        ASSERT_TRUE(
            ReadPuzzleFile(Put("p.txt", c.text).c_str(), fromFile.board, fromFile.cells, c.loadValues))
            << c.what;
        for (auto [index, value] : c.board)
            EXPECT_EQ(fromFile.board[index], value) << c.what << ": grid " << index;
        for (auto [k, value] : c.cells) EXPECT_EQ(fromFile.cells[k], value) << c.what << ": cells " << k;
        // The literals name only a few slots, so this loop covers the rest. A solver cell still at
        // its mark would let a digit of the previous puzzle survive the load.
        for (int k = 0; k < 81; ++k) {
            EXPECT_NE(fromFile.cells[k], kCellsMark) << c.what << ": cells " << k << " kept the old puzzle";
            EXPECT_EQ(fromFile.cells[k], fromText.cells[k]) << c.what << ": cells " << k;
            EXPECT_EQ(fromFile.board[k], fromText.board[k]) << c.what << ": grid " << k;
        }
    }
}

// A file the player picked by mistake holds no puzzle: loading it fails as an unreadable
// file does instead of emptying the board. A file with one cell written as the writer
// writes cells is a puzzle, however short or odd the rest.
TEST_F(PuzzleRead, FilesWithoutAPuzzleCellFailAndPartialOnesLoad)
{
    std::string noise;  // random bytes without a bar before a digit
    // The fixed seed gives the same bytes on each run, and the unsigned arithmetic wraps by
    // definition.
    unsigned state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        const char ch = static_cast<char>(state >> 16);
        // A digit right after a bar is swapped for x, so "|7" goes in as "|x".
        noise += (!noise.empty() && noise.back() == '|' && ch >= '0' && ch <= '9') ? 'x' : ch;
    }
    // Digits without bars do not count, nor does a bar with a space before the digit. The text
    // with nine line breaks has a well-formed cell, but it lies below the last row.
    const std::string noCell[] = {
        "",
        "\xEF\xBB\xBF",
        "\r\n\r\n",
        "||||**|",
        "cmake_minimum_required(VERSION 3.25)\nproject(Nelox VERSION 1.0.0.1 LANGUAGES C CXX)\n",
        "530070000600195000098000060800060003400803001700020006060000280000419005000080079\n",
        "| 5|x|*",
        std::string(9, '\n') + "|*5|6",
        noise,
    };
    for (const std::string& text : noCell) {
        Boards b;
        const std::string path = Put("no-puzzle.txt", text);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ReadPuzzleFile(path.c_str(), b.board, b.cells, true)) << text.substr(0, 40);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), kOpenLine + path + " \n");
        // A successful read clears the solver cells it does not reach, but a refused one must
        // leave even those alone.
        for (int i = 0; i < 81; ++i) {
            EXPECT_EQ(b.board[i], kBoardMark) << text.substr(0, 40);
            EXPECT_EQ(b.cells[i], kCellsMark) << text.substr(0, 40);
        }
        Boards t;
        EXPECT_FALSE(ParsePuzzleText(text.data(), text.size(), t.board, t.cells, true)) << text.substr(0, 40);
    }
    struct Partial {
        std::string text;
        int cell;  // a board cell it sets
        int value;
    };
    // An explicit "|0" is enough to make a puzzle. In "*|\n|5" the star waits through the line
    // break, so the 5 becomes the given 50 at index 9, the start of the second row.
    const Partial partial[] = {
        {"|*5", 0, 50},      {"|0", 0, 0},
        {"|x|7", 1, 7},      {"\xEF\xBB\xBF|*5|*6\r\n", 1, 60},
        {"\n\n|*8", 18, 80}, {"|*5" + std::string(100, 'z'), 0, 50},
        {"*|\n|5", 9, 50},
    };
    for (const Partial& p : partial) {
        Boards b;
        testing::internal::CaptureStdout();
        EXPECT_TRUE(ReadPuzzleFile(Put("partial.txt", p.text).c_str(), b.board, b.cells, true)) << p.text;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(b.board[p.cell], p.value) << p.text;
    }
}

// However the reads cut a byte order mark, it is skipped; bytes that only begin like one
// are cells.
TEST_F(PuzzleRead, ByteOrderMarkIsSkippedAcrossPieces)
{
    const std::string plain = "|*5|6|*7\r\n|1";
    // The first text has a whole mark, the second only its first two bytes, which must come out as
    // two cells.
    for (const std::string& text : {"\xEF\xBB\xBF" + plain, std::string("\xEF\xBB") + "|*5"}) {
        Boards whole, pieces;
        ParsePuzzleText(text.data(), text.size(), whole.board, whole.cells, true);
        PuzzleTextReader reader(pieces.board, pieces.cells, true);
        // Single bytes are the finest cut possible, so the mark is split at each of its inner
        // borders.
        for (char ch : text) reader.Feed(&ch, 1);
        reader.Finish();
        for (int i = 0; i < 81; ++i) {
            EXPECT_EQ(pieces.board[i], whole.board[i]) << i;
            EXPECT_EQ(pieces.cells[i], whole.cells[i]) << i;
        }
    }
    // The loop above shows only that both ways of reading agree. Comparing the text with and
    // without its mark shows that the mark shifts nothing.
    Boards bom, none;
    const std::string withMark = "\xEF\xBB\xBF" + plain;
    ParsePuzzleText(withMark.data(), withMark.size(), bom.board, bom.cells, true);
    ParsePuzzleText(plain.data(), plain.size(), none.board, none.cells, true);
    for (int i = 0; i < 81; ++i) {
        EXPECT_EQ(bom.board[i], none.board[i]) << i;
        EXPECT_EQ(bom.cells[i], none.cells[i]) << i;
    }
}

TEST_F(PuzzleRead, NineRowsFillGridAndCellsAlike)
{
    std::string text;
    for (int row = 0; row < 9; ++row) {
        // Where row + col divides by 3 the cell is a given, elsewhere an entered digit equal to
        // its column, so column 0 also yields empty cells. Row 1, column 2 gives 1 + 5 % 9 = 6,
        // written "|*6" and expected as 60 on the board and 6 in the solver at index 11. With nine
        // cells in each row both indexes stay equal.
        for (int col = 0; col < 9; ++col)
            text += (row + col) % 3 == 0 ? "|*" + std::to_string(1 + (row * 3 + col) % 9)
                                         : "|" + std::to_string(col);
        text += "\r\n";
    }
    Boards b;
    ASSERT_TRUE(ReadPuzzleFile(Put("full.txt", text).c_str(), b.board, b.cells, true));
    for (int i = 0; i < 81; ++i) {
        const int row = i / 9, col = i % 9;
        if ((row + col) % 3 == 0) {
            EXPECT_EQ(b.board[i], 10 * (1 + (row * 3 + col) % 9)) << i;
            EXPECT_EQ(b.cells[i], b.board[i] / 10) << i;
        } else {
            EXPECT_EQ(b.board[i], col) << i;
            EXPECT_EQ(b.cells[i], 0) << i;
        }
    }
}

// Only regular files are read. A FIFO must not even be opened the waiting way: with no
// writer the game would freeze for good, so the alarm ends a reader that blocks.
TEST_F(PuzzleRead, PathsThatAreNoReadableFilePrintTheLineAndTouchNothing)
{
    const std::string missing = PathOf("missing.txt");
    const std::string locked = Put("locked.txt", "|*5");
    chmod(locked.c_str(), 0);
    const std::string fifo = PathOf("fifo.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string linkToFifo = PathOf("link.txt");
    ASSERT_EQ(symlink(fifo.c_str(), linkToFifo.c_str()), 0);
    // /dev/null would read as an empty file and /dev/zero would never end. The link checks that
    // the kind of file is judged at its target.
    std::vector<std::string> paths = {missing, dir, fifo, linkToFifo, "/dev/null", "/dev/zero"};
    // Root can read a file whatever its mode, so the locked file is refused only for other users.
    if (!RunningAsRoot()) paths.push_back(locked);
    alarm(20);
    for (const std::string& path : paths) {
        Boards b;
        testing::internal::CaptureStdout();
        // The result is kept until the capture has ended, so a failure message of the test cannot
        // mix with the captured line.
        const bool read = ReadPuzzleFile(path.c_str(), b.board, b.cells, true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), kOpenLine + path + " \n");
        EXPECT_FALSE(read) << path;
        for (int i = 0; i < 81; ++i) {
            EXPECT_EQ(b.board[i], kBoardMark) << path;
            EXPECT_EQ(b.cells[i], kCellsMark) << path;
        }
    }
    // Without this the pending alarm would kill the process during a later test.
    alarm(0);
    // lstat looks at the entry itself, so this shows that the refused read left the FIFO in place.
    struct stat info;
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(PuzzleRead, HugeInputStillReadsThePuzzle)
{
    // A megabyte of bars before the puzzle: bars are nothing, so the puzzle still reads.
    Boards big;
    // The last of the 1048576 bars opens the first cell, so "*8" becomes the given 80 at index 0
    // and the 9 an entered digit at index 1.
    ASSERT_TRUE(ReadPuzzleFile(Put("big.txt", std::string(1 << 20, '|') + "*8|9").c_str(), big.board,
                               big.cells, true));
    EXPECT_EQ(big.board[0], 80);
    EXPECT_EQ(big.board[1], 9);
    EXPECT_EQ(big.cells[0], 8);
}

}  // namespace
