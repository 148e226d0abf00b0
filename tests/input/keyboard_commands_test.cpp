// The command keys: each runs its own command once, on release, in table order, and a key
// held while the window loses the focus counts as released.
#include <functional>

#include "tests/input/commands_fixture.h"

namespace {

// A puzzle file with one given and one entered digit in the first row.
constexpr const char* kSmallPuzzle =
    "|*5|0|0|0|0|0|0|0|7\n"
    "|0|0|0|0|0|0|0|0|0\n|0|0|0|0|0|0|0|0|0\n|0|0|0|0|0|0|0|0|0\n|0|0|0|0|0|0|0|0|0\n"
    "|0|0|0|0|0|0|0|0|0\n|0|0|0|0|0|0|0|0|0\n|0|0|0|0|0|0|0|0|0\n|0|0|0|0|0|0|0|0|0\n";

constexpr const char* kBoardWithEntries =
    "+4 . . . . . . . 9"
    ". . . . . . . . ."
    ". . . . . . . . ."
    ". . . . . . . . ."
    ". . . . . . . . ."
    ". . . . . . . . ."
    ". . . . . . . . ."
    ". . . . . . . . ."
    ". . . . . . . . +8";

}  // namespace

TEST_F(CommandsTest, HoldingAKeyRunsItsCommandOnceOnRelease)
{
    const bool before = game().showFrameRate;
    ScriptSetKey(DIK_F, true);
    Frames(20);
    EXPECT_EQ(game().showFrameRate, before) << "nothing runs while the key is held";
    ScriptSetKey(DIK_F, false);
    Frame();
    EXPECT_EQ(game().showFrameRate, !before);
    Frames(5);
    EXPECT_EQ(game().showFrameRate, !before) << "a release runs its command once";

    TapKey(DIK_F);
    EXPECT_EQ(game().showFrameRate, before) << "a second press toggles back";

    // Down and up again between two frames, as a quick tap is: still one run.
    ScriptSetKey(DIK_F, true);
    ScriptSetKey(DIK_F, false);
    Frames(3);
    EXPECT_EQ(game().showFrameRate, !before);
}

TEST_F(CommandsTest, EachCommandKeyRunsItsOwnCommand)
{
    // Every binding checked by what its command leaves behind; a swapped or shifted table
    // entry shows up as the wrong effect.
    struct Case {
        const char* name;
        int dik;
        std::function<void()> arrange;
        std::function<bool()> ran;
    };
    const auto none = [] {};
    const std::filesystem::path puzzle = TempDir() / "puzzle.txt";
    const std::filesystem::path saved = TempDir() / "saved.txt";
    WriteFile(puzzle, kSmallPuzzle);

    const Case cases[] = {
        {"F", DIK_F, none, [this] { return game().showFrameRate; }},
        {"H", DIK_H, [this] { game().infoScrolling = true; }, [this] { return !game().infoScrolling; }},
        {"D", DIK_D, [this] { SetBoard(kBoardWithEntries); },
         [this] { return game().grid[0] == 0 && game().grid[8] == 90; }},
        {"M", DIK_M, [this] { UseFakeMusic(); },
         [this] { return game().musicMuted && Music().volume == -10000; }},
        {"L", DIK_L, [&] { AnswerFileDialog(puzzle.string()); },
         [this] { return game().grid[0] == 50 && game().grid[8] == 7; }},
        {"S", DIK_S,
         [&] {
             SetBoard(kBoardWithEntries);
             AnswerFileDialog(saved.string());
         },
         [&] { return ReadFile(saved).starts_with("|4|0|0|0|0|0|0|0|*9"); }},
        {"I", DIK_I, none, [this] { return game().infoShown; }},
        {"C", DIK_C, [this] { SetBoard(kBoardWithEntries); },
         [this] { return game().grid[0] == 0 && game().grid[80] == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBoard(kEmptyBoard);
        game().showFrameRate = false;
        game().infoShown = false;
        c.arrange();
        ASSERT_FALSE(c.ran()) << "the effect is there before the key";
        TapKey(c.dik);
        EXPECT_TRUE(c.ran());
        game().graphBuilder = nullptr;
    }
}

TEST_F(CommandsTest, DigitKeyChoosesHighlightsAndPlacesAtTheCursor)
{
    SetBoard(kEmptyBoard);
    const int keys[9] = {DIK_1, DIK_2, DIK_3, DIK_4, DIK_5, DIK_6, DIK_7, DIK_8, DIK_9};
    for (int digit = 1; digit <= 9; ++digit) {
        SCOPED_TRACE(digit);
        // A different cell for every digit, so each placement lands on an empty cell.
        game().cursorRow = digit - 1;
        game().cursorCol = 9 - digit;
        TapKey(keys[digit - 1]);
        EXPECT_EQ(game().selectedDigit, digit);
        EXPECT_EQ(HighlightedTiles(), std::to_string(digit)) << "only the chosen tile is highlighted";
        EXPECT_EQ(game().grid[(digit - 1) * 9 + 9 - digit], digit);
    }
    EXPECT_TRUE(StonesConsistent());
}

TEST_F(CommandsTest, KeysOutsideTheTableDoNothing)
{
    const std::string before = GridText();
    for (int dik : {DIK_NUMPAD5, DIK_0, DIK_Q, DIK_SPACE, DIK_RETURN}) TapKey(dik);
    EXPECT_EQ(game().selectedDigit, 0);
    EXPECT_EQ(HighlightedTiles(), "");
    EXPECT_EQ(GridText(), before);
}

TEST_F(CommandsTest, KeysReleasedInOneFrameRunInTableOrder)
{
    struct Case {
        const char* name;
        int first, second;  // pressed in this order, released together
        int cell0;          // the cursor cell afterwards
        int selected;
        const char* highlight;
    };
    const Case cases[] = {
        // 7 goes down first, but 3 stands earlier in the table: 7 is the digit left chosen.
        {"7 then 3", DIK_7, DIK_3, -1, 7, "7"},
        // 5 goes down first, but the erase stands earlier: it finds the cell empty, then 5 lands.
        {"5 then D", DIK_5, DIK_D, 5, 5, "5"},
        // The clear key stands last: the 4 it follows is gone again, the highlight stays.
        {"C then 4", DIK_C, DIK_4, 0, 0, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBoard(kEmptyBoard);
        game().SelectTile(0);
        ScriptSetKey(c.first, true);
        Frame();
        ScriptSetKey(c.second, true);
        Frame();
        ScriptSetKey(c.first, false);
        ScriptSetKey(c.second, false);
        Frame();
        if (c.cell0 != -1) {
            EXPECT_EQ(game().grid[0], c.cell0);
        }
        EXPECT_EQ(game().selectedDigit, c.selected);
        EXPECT_EQ(HighlightedTiles(), c.highlight);
    }
}

TEST_F(CommandsTest, LosingFocusWhileAKeyIsHeldRunsItsCommand)
{
    ScriptSetKey(DIK_I, true);
    Frames(3);
    EXPECT_FALSE(game().infoShown);
    ScriptSetFocus(false);
    Frame();
    EXPECT_TRUE(game().infoShown) << "an unreadable keyboard counts as every key up";

    // Released while away, then back: no second run.
    ScriptSetKey(DIK_I, false);
    Frames(2);
    ScriptSetFocus(true);
    Frames(2);
    EXPECT_TRUE(game().infoShown);
}

TEST_F(CommandsTest, ClearKeyKeepsTheHighlightThatTheClearButtonRemoves)
{
    SetBoard(kEmptyBoard);
    TapKey(DIK_4);
    ASSERT_EQ(HighlightedTiles(), "4");
    TapKey(DIK_C);
    EXPECT_EQ(game().selectedDigit, 0);
    EXPECT_EQ(game().grid[0], 0);
    EXPECT_EQ(HighlightedTiles(), "4") << "the key leaves the tiles alone";

    LeftClick(30, 520);
    EXPECT_EQ(game().selectedDigit, -1);
    EXPECT_EQ(HighlightedTiles(), "");
}
