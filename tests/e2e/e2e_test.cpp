// End-to-end: whole games played by script against the real binary, headless, and the
// designed outcomes of start-ups that lack media, audio or a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "tests/e2e/script_builder.h"
#include "tests/support/game_run.h"
#include "tests/support/test_scratch.h"

namespace fs = std::filesystem;

namespace {

// Each test follows one path: it builds a Script, runs the game to its end, and only then reads
// the dumps the script asked for. A dump can't be read while the script is still being written, so
// anything a script depends on comes from an earlier run.
class GameTest : public ::testing::Test {
protected:
    // A script is plain text, so it needs the full name as a string; Dump takes the same bare name
    // to read the file back.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    JsonValue Dump(const std::string& name) const { return ReadDump(dir_ / name); }
    // Runs the script and expects a clean end.
    GameRun Play(const Script& script, const std::vector<std::string>& env = {})
    {
        // EXPECT, not ASSERT: a function that returns a value cannot use ASSERT. After a failed
        // run the test therefore goes on to its dumps, and the error text printed here is the one
        // to read first.
        GameRun run = RunScript(dir_, script.Text(), {}, env);
        EXPECT_EQ(run.status, 0) << run.err;
        return run;
    }
    // The givens of the default puzzle and its empty cells, from a dump taken at start-up.
    std::vector<int> StartGrid()
    {
        // This is a whole game run of its own. Its cells hold good for the test's later runs
        // because each starts from the same default puzzle.
        Script s;
        s.Dump(Path("start.json"));
        Play(s);
        return Dump("start.json")["grid"].Ints();
    }
    // Cells are numbered row by row and returned in ascending order: cell 13 is row 13 / 9 = 1,
    // column 13 % 9 = 4.
    static std::vector<int> EmptyCells(const std::vector<int>& grid)
    {
        std::vector<int> cells;
        for (int i = 0; i < static_cast<int>(grid.size()); ++i)
            if (grid[i] == 0) cells.push_back(i);
        return cells;
    }

    // Members are initialised in the order they are declared, so scratch_ must stay above dir_,
    // which takes its path.
    const TestScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
};

// A solved board: every row, column and box holds 1-9 once (givens as digit x 10).
bool IsValidSolution(const std::vector<int>& board)
{
    // The size comes first because the loops below index all 81 cells unchecked.
    if (board.size() != 81) return false;
    // Units 0-8 are the rows, 9-17 the columns and 18-26 the boxes.
    for (int unit = 0; unit < 27; ++unit) {
        std::set<int> seen;
        for (int k = 0; k < 9; ++k) {
            int cell;
            // A box example: unit 22 is box 4, the middle one. With k = 5 the row is 4 / 3 * 3 + 5
            // / 3 = 4 and the column 4 % 3 * 3 + 5 % 3 = 5, so the cell is 41.
            if (unit < 9)
                cell = unit * 9 + k;
            else if (unit < 18)
                cell = k * 9 + (unit - 9);
            else
                cell = ((unit - 18) / 3 * 3 + k / 3) * 9 + (unit - 18) % 3 * 3 + k % 3;
            // A given 50 and a placed 5 both become 5; an empty cell stays 0 and fails the range
            // check.
            const int v = board[cell] > 9 ? board[cell] / 10 : board[cell];
            if (v < 1 || v > 9) return false;
            seen.insert(v);
        }
        // All nine values are within 1-9 by now, so nine different ones mean each digit occurs
        // once.
        if (seen.size() != 9) return false;
    }
    return true;
}

}  // namespace

TEST_F(GameTest, StartsWithTheDefaultPuzzleAsDesigned)
{
    Script s;
    s.Dump(Path("start.json"));
    Play(s);
    const JsonValue d = Dump("start.json");
    // Stops here if the dump is no object, since the lookups below would say nothing about the
    // game.
    ASSERT_EQ(d.type, JsonValue::kObject);
    const std::vector<int> grid = d["grid"].Ints();
    int givens = 0;
    for (int v : grid) {
        // A given 5 is stored as 50. A plain 5 would be a digit the player placed, and 55 is
        // neither.
        EXPECT_TRUE(v == 0 || (v % 10 == 0 && v >= 10 && v <= 90)) << "only givens at start-up, got " << v;
        givens += v != 0;
    }
    // No sudoku with fewer than 17 givens has a single solution.
    EXPECT_GE(givens, 17);
    EXPECT_EQ(d["placedCount"].Int(), givens);
    EXPECT_EQ(d["cursorRow"].Int(), 0);
    EXPECT_EQ(d["cursorCol"].Int(), 0);
    EXPECT_EQ(d["selectedDigit"].Int(), 0);
    EXPECT_FALSE(d["solutionShown"].boolean);
    // Scrolling and being shown are separate states: the panels scroll from the start although
    // they are hidden.
    EXPECT_TRUE(d["infoScrolling"].boolean);
    EXPECT_FALSE(d["infoShown"].boolean);
    EXPECT_FALSE(d["showFrameRate"].boolean);
    EXPECT_FALSE(d["musicMuted"].boolean);
    EXPECT_EQ(d["caption"].text, "Nelox");
    EXPECT_EQ(d["music"].text, "playing");
    for (int i = 0; i < 81; ++i) {
        if (grid[i] == 0) {
            EXPECT_TRUE(d["stones"][i].IsNull());
        } else {
            EXPECT_EQ(d["stones"][i]["image"].text,
                      "steine/rot/stein" + std::to_string(grid[i] / 10) + ".bmp");
        }
    }
    // The solver knows the givens and nothing else.
    const std::vector<int> cells = d["solverCells"].Ints();
    // The solver holds plain digits, so a given 50 must appear there as 5 and an empty cell as 0.
    for (int i = 0; i < 81; ++i) EXPECT_EQ(cells[i], grid[i] / 10);
}

TEST_F(GameTest, DigitsByKeyAndRightClickEraseUndoAndClear)
{
    const std::vector<int> start = StartGrid();
    const std::vector<int> empty = EmptyCells(start);
    // Guards the three lookups on the next line.
    ASSERT_GE(empty.size(), 3u);
    const int a = empty[0], b = empty[1], c = empty[2];

    Script s;
    s.Click(CellPoint(a / 9, a % 9)).Tap("5").Dump(Path("key.json"));  // cursor to a, 5 by key
    // The 1 makes it a right click, which places the digit chosen on the tile and moves the cursor
    // along.
    s.Click(TilePoint(7)).Click(CellPoint(b / 9, b % 9), 1).Dump(Path("right.json"));  // 7 by right click
    s.Tap("D").Dump(Path("erased.json"));            // erase b (the cursor followed the right click)
    s.Click(kUndoButton).Dump(Path("undone.json"));  // the 7 comes back
    s.Click(CellPoint(c / 9, c % 9), 1);             // no digit chosen after the button: nothing placed
    s.Dump(Path("nochoice.json"));
    s.Tap("C").Dump(Path("cleared.json"));
    s.Tap("3").Click(kClearButton).Dump(Path("button.json"));
    Play(s);

    const JsonValue key = Dump("key.json");
    EXPECT_EQ(key["grid"][a].Int(), 5);
    EXPECT_EQ(key["selectedDigit"].Int(), 5);
    // Tiles count from 0, so the tile of digit 5 is number 4.
    EXPECT_EQ(key["tiles"][4].text, "over/Over5.bmp");
    EXPECT_EQ(key["tiles"][0].text, "up/Taste1.bmp");
    EXPECT_EQ(key["stones"][a]["image"].text, "steine/sw/stein5.bmp");
    EXPECT_EQ(key["cellStone"][a].Int(), a);

    const JsonValue right = Dump("right.json");
    EXPECT_EQ(right["grid"][b].Int(), 7);
    EXPECT_EQ(right["cursorRow"].Int(), b / 9);
    EXPECT_EQ(right["cursorCol"].Int(), b % 9);
    // One entry for the 5 placed by key and one for the 7 placed by right click.
    EXPECT_EQ(right["undoCount"].Int(), 2);

    EXPECT_EQ(Dump("erased.json")["grid"][b].Int(), 0);
    EXPECT_TRUE(Dump("erased.json")["stones"][b].IsNull());
    const JsonValue undone = Dump("undone.json");
    EXPECT_EQ(undone["grid"][b].Int(), 7);
    EXPECT_EQ(undone["selectedDigit"].Int(), 16);  // the undo button's number: no digit chosen
    EXPECT_EQ(undone["tiles"][6].text, "up/Taste7.bmp");
    EXPECT_EQ(Dump("nochoice.json")["grid"][c].Int(), 0);

    const JsonValue cleared = Dump("cleared.json");
    EXPECT_EQ(cleared["grid"].Ints(), start);
    // Clearing also empties the undo history, so it cannot itself be undone.
    EXPECT_EQ(cleared["undoCount"].Int(), 0);
    EXPECT_EQ(cleared["placedCount"].Int(), 81 - static_cast<int>(empty.size()));

    // The clear button also removes the highlight the 3 key left.
    const JsonValue button = Dump("button.json");
    EXPECT_EQ(button["grid"].Ints(), start);
    // The clear button leaves -1, while the undo button above leaves its own number, 16. Neither
    // is a digit that a click could place.
    EXPECT_EQ(button["selectedDigit"].Int(), -1);
    EXPECT_EQ(button["tiles"][2].text, "up/Taste3.bmp");
}

TEST_F(GameTest, FlipShowsAndHidesTheSolution)
{
    const std::vector<int> start = StartGrid();
    const int a = EmptyCells(start)[0];
    Script s;
    s.Click(CellPoint(a / 9, a % 9)).Tap("4");
    s.Click(kSolveButton);  // the flip starts in the release frame
    // A flip lasts 35 frames, so after 40 it has ended and the dump shows the board at rest.
    s.Wait(40).Dump(Path("shown.json"));
    s.Click(kSolveButton).Wait(40).Dump(Path("hidden.json"));
    Play(s);

    const JsonValue shown = Dump("shown.json");
    EXPECT_TRUE(shown["solutionShown"].boolean);
    EXPECT_FALSE(shown["flipActive"].boolean);
    EXPECT_EQ(shown["flipFrame"].Int(), 0);
    const std::vector<int> solution = shown["solutionGrid"].Ints();
    EXPECT_TRUE(IsValidSolution(solution));
    for (int i = 0; i < 81; ++i) {
        if (start[i]) {
            EXPECT_EQ(solution[i], start[i]) << "a given changed in cell " << i;
        }
        // While the solution is shown the playing grid is empty; the player's digits wait in
        // savedGrid until the flip back.
        EXPECT_EQ(shown["grid"][i].Int(), 0);
        // The new stones turned back flat: a full turn less a hair.
        const double angle = shown["stones"][i]["angle"].number;
        // Angles are in radians and a full turn is about 6.283, so rounding may leave a flat stone
        // just above 0 or just below the full turn.
        EXPECT_TRUE(angle < 0.01 || angle > 6.27) << "cell " << i << " angle " << angle;
    }
    EXPECT_EQ(shown["savedGrid"][a].Int(), 4);
    // The only entry is the 4; showing the solution adds none and removes none.
    EXPECT_EQ(shown["undoCount"].Int(), 1);

    const JsonValue hidden = Dump("hidden.json");
    EXPECT_FALSE(hidden["solutionShown"].boolean);
    std::vector<int> expected = start;
    expected[a] = 4;
    EXPECT_EQ(hidden["grid"].Ints(), expected);
    EXPECT_EQ(hidden["stones"][a]["image"].text, "steine/sw/stein4.bmp");
    EXPECT_EQ(hidden["undoCount"].Int(), 1);
}

TEST_F(GameTest, SaveAndLoadThroughTheFileDialog)
{
    const std::vector<int> start = StartGrid();
    const std::vector<int> empty = EmptyCells(start);
    const int a = empty[0], b = empty[1];
    // A name with spaces, quotes and shell characters reaches the game unchanged.
    const std::string saved = Path("mein \"spiel\" $(touch x); `y` 'z'.txt");

    Script s;
    s.Click(CellPoint(a / 9, a % 9)).Tap("6");
    // The file line holds the answer to the next dialog, so it has to come before the tap that
    // opens it.
    s.Line("file " + saved).Tap("S");
    // The 2 is placed after saving, so a load that works must take it away again.
    s.Click(CellPoint(b / 9, b % 9)).Tap("2").Dump(Path("before_load.json"));
    s.Line("file cancel").Tap("L").Dump(Path("cancelled.json"));
    s.Line("file " + Path("does/not/exist.txt")).Tap("L").Dump(Path("failed.json"));
    s.Line("file " + saved).Click(kLoadButton).Dump(Path("loaded.json"));
    s.Click(kUndoButton).Dump(Path("undo_after_load.json"));
    const GameRun run = Play(s);

    ASSERT_TRUE(fs::exists(saved));
    const std::string text = ReadFile(saved);
    // One line end for each of the nine rows.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9);
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    // A shell working in this folder would have run the touch in the name and left a file x.
    EXPECT_FALSE(fs::exists(dir_ / "x"));

    const JsonValue before = Dump("before_load.json");
    EXPECT_EQ(Dump("cancelled.json")["grid"].Ints(), before["grid"].Ints());
    EXPECT_EQ(Dump("cancelled.json")["undoCount"].Int(), before["undoCount"].Int());
    EXPECT_EQ(Dump("failed.json")["grid"].Ints(), before["grid"].Ints());
    EXPECT_EQ(Dump("failed.json")["undoCount"].Int(), before["undoCount"].Int());
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the two f's would become part of \xb6.
    EXPECT_NE(run.out.find("Fehler beim Er\xc3\xb6"
                           "ffnen von " +
                           Path("does/not/exist.txt")),
              std::string::npos)
        << run.out;

    const JsonValue loaded = Dump("loaded.json");
    std::vector<int> expected = start;
    expected[a] = 6;
    EXPECT_EQ(loaded["grid"].Ints(), expected);
    EXPECT_EQ(loaded["stones"][a]["image"].text, "steine/sw/stein6.bmp");
    EXPECT_EQ(loaded["undoCount"].Int(), 0);
    // The load emptied the undo history, so the undo button finds nothing and the board stays as
    // loaded.
    EXPECT_EQ(Dump("undo_after_load.json")["grid"].Ints(), expected);
}

TEST_F(GameTest, HelpPanelsCaptionAndArrowKeysAtTheEdges)
{
    Script s;
    s.Tap("I").Dump(Path("shown.json"));
    s.Click(kHelpButton).Dump(Path("hidden.json"));
    s.Tap("H").Dump(Path("stopped.json"));
    s.Tap("F").Wait(110).Dump(Path("rate.json"));
    s.Tap("F").Dump(Path("title.json"));
    // Up and left at row 0 / column 0 change nothing; right held long enough reaches
    // column 8 and stops there.
    s.Line("key UP down").Line("key LEFT down").Wait(20).Line("key UP up").Line("key LEFT up");
    s.Dump(Path("corner.json"));
    // From column 0 to column 8 takes eight steps. The 108 frames suffice as long as a step needs
    // no more than 13.
    s.Line("key RIGHT down").Wait(9 * 12).Line("key RIGHT up").Dump(Path("right.json"));
    Play(s);

    const JsonValue shown = Dump("shown.json");
    EXPECT_TRUE(shown["infoShown"].boolean);
    EXPECT_NEAR(shown["panels"][0]["x"].number, 0.83, 1e-4);
    EXPECT_NEAR(shown["panels"][1]["x"].number, 0.83, 1e-4);
    const JsonValue hidden = Dump("hidden.json");
    EXPECT_FALSE(hidden["infoShown"].boolean);
    // Hidden panels are not removed but stand 2 units further right.
    EXPECT_NEAR(hidden["panels"][0]["x"].number, 2.83, 1e-4);

    const JsonValue stopped = Dump("stopped.json");
    EXPECT_FALSE(stopped["infoScrolling"].boolean);
    const int frozen = stopped["infoScrollFrame"].Int();
    // The two dumps are more than 110 frames apart, so a scroll that was still running would have
    // moved on.
    EXPECT_EQ(Dump("rate.json")["infoScrollFrame"].Int(), frozen);

    const std::string rate = Dump("rate.json")["caption"].text;
    // Searching backwards from position 0 can match only there, so this checks how the caption
    // starts.
    EXPECT_EQ(rate.rfind("aktuelle Framerate: ", 0), 0u) << rate;
    EXPECT_EQ(rate.substr(rate.size() - 5), " fps ");
    EXPECT_EQ(Dump("title.json")["caption"].text, "Nelox");

    const JsonValue corner = Dump("corner.json");
    EXPECT_EQ(corner["cursorRow"].Int(), 0);
    EXPECT_EQ(corner["cursorCol"].Int(), 0);
    EXPECT_NEAR(corner["target"]["x"].number, -1.175, 1e-4);
    const JsonValue right = Dump("right.json");
    EXPECT_EQ(right["cursorCol"].Int(), 8);
    // Columns are 0.177 apart: -1.175 + 8 * 0.177 = 0.241.
    EXPECT_NEAR(right["target"]["x"].number, -1.175 + 8 * 0.177, 1e-3);
}

TEST_F(GameTest, CloseButtonAndWindowCloseEndCleanly)
{
    Script byButton;
    byButton.Line("mouse " + std::to_string(kCloseButton.x) + " " + std::to_string(kCloseButton.y));
    // Line does not move the script on to another frame, so this dump belongs to the frame of the
    // release and catches the game as it stops.
    byButton.Line("button 0 down").Wait(1).Line("button 0 up").Line("dump " + Path("closing.json"));
    byButton.Wait(30).Dump(Path("never.json"));
    const GameRun first = RunScript(dir_, byButton.Text());
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_FALSE(fs::exists(dir_ / "never.json")) << "the game ran on after the close button";
    const JsonValue closing = Dump("closing.json");
    EXPECT_FALSE(closing["running"].boolean);
    EXPECT_EQ(closing["music"].text, "released");

    Script byWindow;
    byWindow.Wait(3).Line("close").Line("dump " + Path("closed.json"));
    byWindow.Wait(30).Dump(Path("never2.json"));
    const GameRun second = RunScript(dir_, byWindow.Text());
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(fs::exists(dir_ / "closed.json")) << "the closing frame is completed, its dump included";
    EXPECT_FALSE(fs::exists(dir_ / "never2.json"));
    // Unlike the close button, which has released the music by its closing frame, closing the
    // window leaves it playing in that frame's dump.
    EXPECT_EQ(Dump("closed.json")["music"].text, "playing");
}

TEST_F(GameTest, MalformedScriptStopsBeforeTheFirstFrame)
{
    const GameRun run = RunScript(dir_, "1 dump " + Path("x.json") + "\n# fine\n\n3 key Q sideways\n");
    EXPECT_NE(run.status, 0);
    // Comments and blank lines count too, so the bad line is number 4.
    EXPECT_NE(run.err.find(":4:"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir_ / "x.json"));

    const GameRun backwards = RunScript(dir_, "5 key F down\n4 key F up\n");
    EXPECT_NE(backwards.status, 0);
    EXPECT_NE(backwards.err.find(":2:"), std::string::npos) << backwards.err;
}

TEST_F(GameTest, StartsWithoutMediaOrAudioAndEndsWithoutDisplay)
{
    // Without the media directory: no bitmaps, no puzzle, no music; the game still runs.
    const fs::path lone = dir_ / "bin";
    // The game looks for medien beside its own binary, so a copy alone in a folder finds none.
    fs::create_directories(lone);
    fs::copy_file(NeloxBinary(), lone / "nelox");
    fs::permissions(lone / "nelox", fs::perms::owner_all);
    WriteFile(dir_ / "s.txt", "2 dump " + Path("bare.json") + "\n");
    const GameRun bare = RunProgram((lone / "nelox").string(), {"--headless", "--script", Path("s.txt")});
    EXPECT_EQ(bare.status, 0) << bare.err;
    const JsonValue d = Dump("bare.json");
    EXPECT_EQ(d["placedCount"].Int(), 0);
    EXPECT_TRUE(d["running"].boolean);
    EXPECT_NE(bare.out.find("Fehler beim Er\xc3\xb6"
                            "ffnen von " +
                            (lone / "medien/spiele/spiel1.txt").string()),
              std::string::npos)
        << bare.out;

    // No audio device: the game runs silent, with its music graph all the same, so M mutes
    // as it does with a device.
    Script silent;
    silent.Tap("M").Dump(Path("silent.json"));
    Play(silent, {"SDL_AUDIODRIVER=nonexistent"});
    EXPECT_EQ(Dump("silent.json")["music"].text, "playing");
    EXPECT_TRUE(Dump("silent.json")["musicMuted"].boolean);
    // The volume is in hundredths of a decibel; -10000 is -100 dB, which the device conversion
    // turns into level 0.
    EXPECT_EQ(Dump("silent.json")["volume"].Int(), -10000);

    // The host's ALSA driver, which without a sound card fails to open any device: an
    // ordinary outcome, and alsa-lib's own complaints stay off the player's terminal.
    Script alsa;
    alsa.Dump(Path("alsa.json"));
    // Play also expects status 0, so a device that fails to open must not change how the game
    // ends.
    const GameRun alsaRun = Play(alsa, {"SDL_AUDIODRIVER=alsa"});
    EXPECT_EQ(alsaRun.err.find("ALSA lib"), std::string::npos) << alsaRun.err;
    EXPECT_TRUE(Dump("alsa.json")["running"].boolean);

    // No display at all: a clear message and a non-zero status, no crash.
    const GameRun noDisplay =
        RunProgram(NeloxBinary(), {}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=x11"}, 30);
    EXPECT_EQ(noDisplay.status, 1) << noDisplay.err;
    EXPECT_NE(noDisplay.err.find("Direct3D nicht verf\xc3\xbc"
                                 "gbar"),
              std::string::npos)
        << noDisplay.err;
}
