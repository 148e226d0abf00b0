// Left clicks into the two side columns: which tile or button a pixel hits, what each
// button runs, and what a click leaves chosen and highlighted.
#include <functional>

#include "platform/win/afx.h"
#include "tests/input/commands_fixture.h"

namespace {

constexpr int kTileX = 30;     // inside the tile column
constexpr int kButtonX = 650;  // inside the command column
constexpr int kUnchanged = 5;  // what a click that hits no strip leaves chosen

// For a button, selected is a command number such as 11 and highlight is empty; a gap in a column
// gives -1 and an empty highlight.
struct PickCase {
    int x, y;
    int selected;           // selectedDigit afterwards
    const char* highlight;  // highlighted tiles afterwards
};

}  // namespace

// A click beside the column (x below 17 or above 53) leaves the choice alone, while one inside it
// that misses the tiles drops the choice. Tile n covers rows 50n-30 to 50n+10, both included: tile
// 3 takes 120 to 160, and 161 to 169 belong to no tile.
TEST_F(CommandsTest, TileColumnPixelsPickTheirTile)
{
    const PickCase cases[] = {
        // the column's edges, at the height of tile 1
        {16, 40, kUnchanged, "5"},
        {17, 40, 1, "1"},
        {53, 40, 1, "1"},
        {54, 40, kUnchanged, "5"},
        // every tile's first and last row
        {kTileX, 20, 1, "1"},
        {kTileX, 60, 1, "1"},
        {kTileX, 70, 2, "2"},
        {kTileX, 110, 2, "2"},
        {kTileX, 120, 3, "3"},
        {kTileX, 160, 3, "3"},
        {kTileX, 170, 4, "4"},
        {kTileX, 210, 4, "4"},
        {kTileX, 220, 5, "5"},
        {kTileX, 260, 5, "5"},
        {kTileX, 270, 6, "6"},
        {kTileX, 310, 6, "6"},
        {kTileX, 320, 7, "7"},
        {kTileX, 360, 7, "7"},
        {kTileX, 370, 8, "8"},
        {kTileX, 410, 8, "8"},
        {kTileX, 420, 9, "9"},
        {kTileX, 460, 9, "9"},
        // between and around the tiles: no digit chosen, no highlight
        {kTileX, 19, -1, ""},
        {kTileX, 61, -1, ""},
        {kTileX, 65, -1, ""},
        {kTileX, 69, -1, ""},
        {kTileX, 461, -1, ""},
        {kTileX, 480, -1, ""},
        {kTileX, 499, -1, ""},
        {kTileX, 537, -1, ""},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at (" << c.x << ", " << c.y << ")");
        // Each row starts from digit 5, so neither a pick nor a dropped choice from the row before
        // can decide this one.
        game().SelectTile(kUnchanged);
        LeftClick(c.x, c.y);
        EXPECT_EQ(game().selectedDigit, c.selected);
        EXPECT_EQ(HighlightedTiles(), c.highlight);
    }
}

// The clear button sits in the tile column at rows 500 to 536. Clicks just outside it drop the
// choice as well, so only the grid tells a clear from a miss.
TEST_F(CommandsTest, ClearButtonRemovesEntriesAndTheChoice)
{
    const struct {
        int y;
        bool clears;
    } cases[] = {{499, false}, {500, true}, {536, true}, {537, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y);
        // Built anew for each click, because a click that clears takes the entries away. The given
        // 7 is stored as 70 and the entries +3 and +2 as plain 3 and 2, in grid[1] and grid[80].
        SetBoard(
            "7 +3 . . . . . . ."
            ". . . . . . . . ."
            ". . . . . . . . ."
            ". . . . . . . . ."
            ". . . . . . . . ."
            ". . . . . . . . ."
            ". . . . . . . . ."
            ". . . . . . . . ."
            ". . . . . . . . +2");
        // A digit has to be chosen first, or the -1 expected below could be left from the previous
        // click.
        game().SelectTile(3);
        LeftClick(kTileX, c.y);
        EXPECT_EQ(game().selectedDigit, -1);
        EXPECT_EQ(HighlightedTiles(), "");
        EXPECT_EQ(game().grid[1] == 0 && game().grid[80] == 0, c.clears);
        EXPECT_EQ(game().grid[0], 70) << "a given digit stays";
    }
}

// The buttons share selectedDigit with the tiles: a hit stores the button's number (11 to 13, 16
// to 19) there, which also takes the highlight off the tile chosen before. The column spans x 625
// to 685; beside it the choice stays, between its buttons it becomes -1.
TEST_F(CommandsTest, CommandColumnPixelsPickTheirButton)
{
    const PickCase cases[] = {
        {624, 30, kUnchanged, "5"},
        {625, 30, 11, ""},
        {685, 30, 11, ""},
        {686, 30, kUnchanged, "5"},
        // sound, load, save, undo, solve, help, close: first and last row, and one outside
        {kButtonX, 24, -1, ""},
        {kButtonX, 25, 11, ""},
        {kButtonX, 48, 11, ""},
        {kButtonX, 49, -1, ""},
        {kButtonX, 101, -1, ""},
        {kButtonX, 102, 12, ""},
        {kButtonX, 124, 12, ""},
        {kButtonX, 125, -1, ""},
        {kButtonX, 148, -1, ""},
        {kButtonX, 149, 13, ""},
        {kButtonX, 173, 13, ""},
        {kButtonX, 174, -1, ""},
        {kButtonX, 361, -1, ""},
        {kButtonX, 362, 16, ""},
        {kButtonX, 385, 16, ""},
        {kButtonX, 386, -1, ""},
        {kButtonX, 415, -1, ""},
        {kButtonX, 416, 17, ""},
        {kButtonX, 440, 17, ""},
        {kButtonX, 441, -1, ""},
        {kButtonX, 466, -1, ""},
        {kButtonX, 467, 18, ""},
        {kButtonX, 490, 18, ""},
        {kButtonX, 491, -1, ""},
        {kButtonX, 513, -1, ""},
        {kButtonX, 514, 19, ""},
        {kButtonX, 537, 19, ""},
        {kButtonX, 538, -1, ""},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "click at (" << c.x << ", " << c.y << ")");
        game().SelectTile(kUnchanged);
        LeftClick(c.x, c.y);
        EXPECT_EQ(game().selectedDigit, c.selected);
        EXPECT_EQ(HighlightedTiles(), c.highlight);
    }
}

// Each row prepares the game, checks that the effect is absent, clicks once and checks that it is
// there. The close button has its own test below, since it needs a dialog to end.
TEST_F(CommandsTest, EachCommandButtonRunsItsCommand)
{
    struct Case {
        const char* name;
        int y;
        // Runs after the common reset, so it can build on an empty board.
        std::function<void()> arrange;
        // Called before and after the click, so it must only read state.
        std::function<bool()> ran;
    };
    const std::filesystem::path puzzle = TempDir() / "puzzle.txt";
    const std::filesystem::path saved = TempDir() / "saved.txt";
    // A star marks a given digit: *6 loads as 60 in grid[0], while the plain 3 at the end loads as
    // 3 in grid[80].
    WriteFile(puzzle,
              "|*6|0|0|0|0|0|0|0|0\n|0|0|0|0|0|0|0|0|0\n|0|0|0|0|0|0|0|0|0\n"
              "|0|0|0|0|0|0|0|0|0\n|0|0|0|0|0|0|0|0|0\n|0|0|0|0|0|0|0|0|0\n"
              "|0|0|0|0|0|0|0|0|0\n|0|0|0|0|0|0|0|0|0\n|0|0|0|0|0|0|0|0|3\n");
    const Case cases[] = {
        {"sound", 30, [this] { UseFakeMusic(); },
         [this] { return game().musicMuted && Music().volume == -10000; }},
        {"load", 110, [&] { AnswerFileDialog(puzzle.string()); },
         [this] { return game().grid[0] == 60 && game().grid[80] == 3; }},
        {"save", 160,
         [&] {
             // Gives the saved file a first cell that an empty board would not have, so it must
             // begin with |8|0|.
             game().PlaceDigit(0, 0, 8);
             AnswerFileDialog(saved.string());
         },
         [&] { return ReadFile(saved).starts_with("|8|0|"); }},
        {"undo", 370, [this] { game().PlaceDigit(4, 4, 2); }, [this] { return game().grid[40] == 0; }},
        {"solve", 430, [] {}, [this] { return game().flipActive; }},
        {"help", 480, [] {}, [this] { return game().infoShown; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one game, so what the previous command left on the board or switched on
        // is undone here.
        SetBoard(kEmptyBoard);
        game().flipActive = false;
        game().infoShown = false;
        c.arrange();
        ASSERT_FALSE(c.ran()) << "the effect is there before the click";
        LeftClick(kButtonX, c.y);
        EXPECT_TRUE(c.ran());
        // Takes the filter graph away again, so that the one used by the sound row is not there
        // for the rows after it.
        game().graphBuilder = nullptr;
    }
}

// The same button starts, halts and resumes: the second click clears flipActive but keeps
// flipFrame, and the third carries on from frame 10 instead of 0.
TEST_F(CommandsTest, SolveButtonHaltsAndResumesTheFlip)
{
    LeftClick(kButtonX, 430);
    ASSERT_TRUE(game().flipActive);
    game().flipFrame = 10;  // as if the loop had turned the stones for ten frames
    LeftClick(kButtonX, 430);
    EXPECT_FALSE(game().flipActive);
    LeftClick(kButtonX, 430);
    EXPECT_TRUE(game().flipActive);
    EXPECT_EQ(game().flipFrame, 10) << "the flip goes on where it stood";
}

TEST_F(CommandsTest, SoundButtonDropsTheChosenDigit)
{
    SetBoard(kEmptyBoard);
    UseFakeMusic();
    // Row 190 lies in tile 4, which covers 170 to 210.
    LeftClick(kTileX, 190);
    ASSERT_EQ(game().selectedDigit, 4);
    LeftClick(kButtonX, 30);
    EXPECT_TRUE(game().musicMuted);
    EXPECT_EQ(HighlightedTiles(), "");

    RightClick(300, 300);
    // The cursor shows that the right click did reach a cell, so the empty grid below is not just
    // the result of a miss.
    EXPECT_EQ(game().cursorRow, 4);
    EXPECT_EQ(game().cursorCol, 3);
    EXPECT_EQ(GridText(), game_fixture::Board(kEmptyBoard)) << "no digit is chosen any more";
}

// The place of the release decides what a click hits, not the place of the press. Each step gets
// its own frame so that the game sees press, move and release one after another.
TEST_F(CommandsTest, PressOverATileReleasedOverTheBoardSelectsTheCell)
{
    SetBoard(kEmptyBoard);
    game().mousePos = {kTileX, 140};  // tile 3
    ScriptSetButton(0, true);
    Frame();
    game().mousePos = {200, 100};  // row 1, column 2
    Frame();
    ScriptSetButton(0, false);
    Frame();
    EXPECT_EQ(game().cursorRow, 1);
    EXPECT_EQ(game().cursorCol, 2);
    // Choosing a cell leaves 0 here, unlike the 3 a pick of the tile would leave or the -1 of a
    // gap.
    EXPECT_EQ(game().selectedDigit, 0);
    EXPECT_EQ(HighlightedTiles(), "");
}

TEST_F(CommandsTest, HeldButtonClicksOnceOnRelease)
{
    game().mousePos = {kButtonX, 480};
    ScriptSetButton(0, true);
    Frames(10);
    EXPECT_FALSE(game().infoShown);
    ScriptSetButton(0, false);
    // The extra frames give a repeated click time to show: infoShown toggles, so a second one
    // would switch it off again.
    Frames(3);
    EXPECT_TRUE(game().infoShown) << "one toggle per click";
}

TEST_F(CommandsTest, CloseButtonReleasesTheMusicAndEndsTheDialog)
{
    CDialog dialog(0);
    game().window = &dialog;
    // Set beforehand so that the click has something to end.
    game().running = true;
    UseFakeMusic();
    LeftClick(kButtonX, 520);
    EXPECT_EQ(Music().references, 0) << "the game's reference to the graph is released";
    EXPECT_EQ(game().graphBuilder, nullptr);
    EXPECT_FALSE(game().running);
    EXPECT_TRUE(dialog.IsEnded());
    // The dialog is local to this test, so the game must not keep its address beyond it.
    game().window = nullptr;
}
