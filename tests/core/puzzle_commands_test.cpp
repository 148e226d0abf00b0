// The load and save commands with scripted file dialog answers: round trips, cancelled
// dialogs, files that cannot be opened, and the commands while the solution is shown.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/internal/file_dialog_args.h"
#include "tests/support/game_fixture.h"
#include "tests/win/fake_program.h"

namespace {

constexpr const char* kBoard =
    "53+1+67.... 6..195... .98....6. 8...6...3 4..8.3..1 7...2...6 .6....28. ...419..5 ....8..79";
constexpr const char* kOtherBoard =
    "+9.......9 ......... ......... ......... ....5.... ......... ......... ......... 1.......+1";

// Everything a command could disturb, taken before and compared after.
struct Snapshot {
    std::string grid;
    std::string stones;
    std::array<const void*, 81> buffers;
    int records;
    int selectedDigit;
    bool solutionShown;

    bool operator==(const Snapshot&) const = default;
};

class PuzzleCommands : public GameFixture {
protected:
    Snapshot Take()
    {
        Snapshot s{GridText(),           StoneText(),         {}, game().undoStack.Count(),
                   game().selectedDigit, game().solutionShown};
        for (int cell = 0; cell < kCellCount; ++cell) s.buffers[cell] = game().stones[cell].vertexBuffer;
        return s;
    }

    void Save(const std::filesystem::path& path)
    {
        AnswerFileDialog(path.string());
        game().SaveCommand();
    }
    void Load(const std::filesystem::path& path)
    {
        AnswerFileDialog(path.string());
        game().LoadCommand();
    }

    // A board in play with one undo record and a chosen digit.
    void SetBoardInPlay()
    {
        SetBoard(kBoard);
        game().PlaceDigit(1, 1, 7);
        game().selectedDigit = 6;
    }
};

class RoundTrip : public PuzzleCommands, public ::testing::WithParamInterface<const char*> {};

TEST_P(RoundTrip, SaveThenLoadGivesBackTheBoard)
{
    const auto path = TempDir() / "board.txt";
    SetBoard(GetParam());
    Save(path);

    SetBoardInPlay();
    Load(path);

    EXPECT_EQ(GridText(), game_fixture::Board(GetParam()));
    EXPECT_EQ(StoneText(), GridText());
    EXPECT_TRUE(StonesConsistent());
    EXPECT_EQ(game().selectedDigit, 0);
    for (int cell = 0; cell < kCellCount; ++cell)
        EXPECT_EQ(game().solver.cells[cell], IsGivenValue(game().grid[cell]) ? game().grid[cell] / 10 : 0)
            << "cell " << cell;

    // Nothing to undo after a load; an entered digit from the file erases like any other.
    EXPECT_EQ(game().undoStack.Count(), 0);
    const std::string loaded = GridText();
    game().Undo();
    EXPECT_EQ(GridText(), loaded);
    for (int cell = 0; cell < kCellCount; ++cell) {
        if (!IsEnteredValue(game().grid[cell])) continue;
        game().EraseCell(cell / 9, cell % 9);
        EXPECT_EQ(game().grid[cell], 0);
        EXPECT_TRUE(StonesConsistent());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(PuzzleCommands, RoundTrip, ::testing::Values(kBoard, kOtherBoard),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "ClassicWithEntries" : "NinesInTheCorners");
                         });

struct Untouched {
    const char* name;
    bool load;
    bool queueCancel;  // false: nothing queued at all
    friend void PrintTo(const Untouched& u, std::ostream* os) { *os << u.name; }
};

class CancelledDialog : public PuzzleCommands, public ::testing::WithParamInterface<Untouched> {};

TEST_P(CancelledDialog, LeavesEverythingAsItWas)
{
    SetBoardInPlay();
    const Snapshot before = Take();
    if (GetParam().queueCancel) AnswerFileDialog(std::nullopt);
    if (GetParam().load)
        game().LoadCommand();
    else
        game().SaveCommand();
    EXPECT_TRUE(Take() == before);
}

INSTANTIATE_TEST_SUITE_P(PuzzleCommands, CancelledDialog,
                         ::testing::Values(Untouched{"LoadCancelled", true, true},
                                           Untouched{"SaveCancelled", false, true},
                                           Untouched{"LoadWithoutAnswer", true, false}),
                         [](const ::testing::TestParamInfo<Untouched>& info) {
                             return std::string(info.param.name);
                         });

// A load that fails leaves the board as it was and says so twice: the line on standard
// output and a message box with the same text (UTF-8 in the log), path included.
TEST_F(PuzzleCommands, LoadThatFailsKeepsTheBoardAndShowsTheLineInABox)
{
    const auto fifo = TempDir() / "r\xc3\xa4tsel fifo.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const auto folder = TempDir() / "ordner.d";
    std::filesystem::create_directory(folder);
    SetBoardInPlay();
    const Snapshot before = Take();
    alarm(20);  // a load that waits on the FIFO is killed, not left hanging
    // A name outside the game's code page (U+65E5 U+672C) reaches the box as it is named.
    for (const auto& path : {TempDir() / "no such dir" / "gone \xe6\x97\xa5\xe6\x9c\xac.txt", fifo, folder}) {
        ::testing::internal::CaptureStdout();
        Load(path);
        std::fflush(stdout);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string text =
            "Fehler beim Er\xc3\xb6"
            "ffnen von " +
            path.string();
        EXPECT_TRUE(Take() == before) << path;
        EXPECT_EQ(out, text + " \n");
        ASSERT_FALSE(Messages().empty()) << path;
        EXPECT_EQ(Messages().back(), text);
    }
    alarm(0);
    EXPECT_EQ(Messages().size(), 3u);
}

// A save that fails says so in a box with the line it printed: the open line for what
// cannot be written at all, the save line for a write that broke off (a full disk, here a
// file size limit); the old file is untouched either way.
TEST_F(PuzzleCommands, SaveThatFailsShowsItsLineInABox)
{
    const auto fifo = TempDir() / "fifo.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    SetBoardInPlay();
    ::testing::internal::CaptureStdout();
    Save(fifo);
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string openText =
        "Fehler beim Er\xc3\xb6"
        "ffnen von " +
        fifo.string();
    EXPECT_EQ(out, openText + " \n");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], openText);

    const auto kept = TempDir() / "kept.txt";
    WriteFile(kept, "the player's puzzle");
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit tight = old;
    tight.rlim_cur = 100;
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    Save(kept);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], "Fehler beim Speichern von " + kept.string());
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's puzzle");

    // A save that works shows nothing.
    Save(TempDir() / "fine.txt");
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(PuzzleCommands, SaveWhileTheSolutionIsShownWritesTheBoardInPlay)
{
    const auto path = TempDir() / "in play.txt";
    SetBoardInPlay();
    const std::string inPlay = GridText();
    game().ShowSolution(-1.0f);
    Save(path);

    game().HideSolution(-1.0f);
    SetBoard(kOtherBoard);
    Load(path);
    EXPECT_EQ(GridText(), inPlay);
}

TEST_F(PuzzleCommands, LoadWhileTheSolutionIsShownShowsTheNewPuzzle)
{
    const auto path = TempDir() / "other.txt";
    SetBoard(kOtherBoard);
    Save(path);

    SetBoardInPlay();
    game().ShowSolution(-1.0f);
    game().flipActive = true;
    game().flipFrame = 30;
    Load(path);

    EXPECT_FALSE(game().solutionShown);
    EXPECT_FALSE(game().flipActive);
    EXPECT_EQ(game().flipFrame, 0);
    EXPECT_EQ(GridText(), game_fixture::Board(kOtherBoard));
    EXPECT_EQ(StoneText(), GridText());
    EXPECT_TRUE(StonesConsistent());
}

TEST_F(PuzzleCommands, ShortFileLeavesTheCellsItDoesNotReachEmptyInBoardAndSolver)
{
    const auto path = TempDir() / "short.txt";
    WriteFile(path, "|*1|2|0|0|0|0|0|0|0\n");
    SetBoard(kBoard);
    game().ShowSolution(-1.0f);  // fills the solver's cells with the old solution
    Load(path);

    EXPECT_EQ(GridText(), game_fixture::Board("1+2......." + std::string(72, '.')));
    EXPECT_EQ(game().solver.cells[0], 1);
    for (int cell = 1; cell < kCellCount; ++cell) EXPECT_EQ(game().solver.cells[cell], 0) << "cell " << cell;
}

// Through the desktop's dialog (a fake zenity that records how it was started and cancels):
// the first Laden shows the bundled collection, a save proposes the player's home, never
// the game's own folder.
TEST_F(PuzzleCommands, TheFirstLoadShowsTheCollectionAndASaveThePlayersFolder)
{
    const std::string dir = TempDir().string();
    InstallFakeProgram(dir, "zenity", R"SH(#!/bin/sh
for a in "$0" "$@"; do printf '%s\000' "$a"; done > '@DIR@/argv'
exit 1
)SH");
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"PATH", "HOME", "XDG_CONFIG_HOME", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    setenv("PATH", dir.c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ChooseHost(HostOptions{});
    ForgetFileDialogFolder();
    const auto startFolder = [&dir] {
        for (const std::string& arg : RecordedArguments(dir))
            if (arg.rfind("--filename=", 0) == 0) return arg.substr(11);
        return std::string("(none)");
    };

    game().LoadCommand();
    const std::string collection = startFolder();
    game().SaveCommand();
    const std::string save = startFolder();

    for (const char* name : {"PATH", "HOME", "XDG_CONFIG_HOME", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(name);
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    ForgetFileDialogFolder();
    EXPECT_EQ(collection, std::string(game().MediaPath("spiele")) + "/");
    EXPECT_TRUE(std::filesystem::is_directory(collection)) << "no collection there";
    EXPECT_EQ(save, dir + "/");
}

}  // namespace
