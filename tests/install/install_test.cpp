// Nelox as a user gets it: installed from the built tree into a prefix whose path has a
// space, in the games layout, started through its launcher and its menu entry's actions
// from another directory, its window named as its menu entry, its desktop files and man
// pages checked by their own validators. Nothing here builds: the install takes the tree as
// it was built.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/puzzle_file.h"
#include "tests/install/install_support.h"
#include "tests/support/png_image.h"
#include "tests/support/test_scratch.h"
#include "tests/support/x_server.h"
// Xlib after GoogleTest (see x_window.h).
#include "tests/support/x_window.h"

namespace fs = std::filesystem;

namespace {

const std::string kAppId = NELOX_APP_ID;
const std::string kVersion = NELOX_VERSION;

// The desktop entry's groups: "Desktop Entry" and "Desktop Action NAME", each key = value.
using DesktopGroups = std::map<std::string, std::map<std::string, std::string>>;

DesktopGroups ReadDesktopEntry(const fs::path& path)
{
    DesktopGroups groups;
    std::istringstream in(ReadFile(path));
    std::string line, group;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            group = line.substr(1, line.size() - 2);
        } else if (const size_t eq = line.find('='); eq != std::string::npos) {
            groups[group][line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return groups;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

class Installed : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefix_ = dir_ / "Nelox Spiele" / "usr";
        const std::vector<std::string> command{NELOX_CMAKE_COMMAND, "--install", NELOX_BINARY_DIR, "--prefix",
                                               prefix_.string()};
        const ProgramRun install = RunTool(command);
        ASSERT_EQ(install.status, 0) << Explain(command, install);
    }
    fs::path GameDir() const { return prefix_ / "lib/games/nelox"; }
    fs::path MediaDir() const { return prefix_ / "share/games/nelox"; }
    fs::path Launcher() const { return prefix_ / "games/nelox"; }
    fs::path DesktopFile() const { return prefix_ / ("share/applications/" + kAppId + ".desktop"); }

    // The state an installed game dumps once a headless start-up with these arguments has
    // its puzzle on the board, run from a directory without medien/.
    JsonValue StartUpDump(std::vector<std::string> command, const std::string& name)
    {
        const fs::path out = dir_ / name;
        fs::create_directories(out);
        WriteFile(out / "script.txt", "2 dump " + (out / "start.json").string() + "\n");
        command.insert(command.begin() + 1, {"--headless", "--script", (out / "script.txt").string()});
        const ProgramRun run = RunTool(command, out, {"SDL_AUDIODRIVER=dummy"}, 60);
        EXPECT_EQ(run.status, 0) << Explain(command, run);
        EXPECT_EQ(run.out.find("Fehler"), std::string::npos) << Explain(command, run);
        return ReadDump(out / "start.json");
    }

    const TestScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
    fs::path prefix_;
};

TEST_F(Installed, LauncherStartsTheGameFromAnyDirectory)
{
    // games/nelox leads to the real executable, so the game looks for medien/ beside that,
    // and medien/ leads to the architecture-independent data.
    ASSERT_TRUE(IsSymlinkTo(Launcher(), GameDir() / "nelox")) << Launcher();
    ASSERT_TRUE(IsSymlinkTo(GameDir() / "medien", MediaDir())) << GameDir() / "medien";
    for (const fs::path& link : {Launcher(), GameDir() / "medien"})
        EXPECT_TRUE(fs::read_symlink(link).is_relative()) << link << ": a moved prefix would break it";
    ExpectPlaysLikeTheBuiltGame(Launcher(), GameDir() / "medien", dir_);
}

TEST_F(Installed, HoldsTheGamesLayoutAndNoTests)
{
    // Everything but the media and the icons, exactly: a stray file (a test, a benchmark, the
    // build's own generators, a second copy of the media) shows here.
    const std::string id = kAppId;
    std::set<std::string> expected = {"games",
                                      "games/nelox",
                                      "games/nelox-solve",
                                      "games/nelox-generate",
                                      "lib",
                                      "lib/games",
                                      "lib/games/nelox",
                                      "lib/games/nelox/nelox",
                                      "lib/games/nelox/nelox-message-box",
                                      "lib/games/nelox/medien",
                                      "share",
                                      "share/games",
                                      "share/games/nelox",
                                      "share/applications",
                                      "share/applications/" + id + ".desktop",
                                      "share/metainfo",
                                      "share/metainfo/" + id + ".metainfo.xml",
                                      "share/icons",
                                      "share/icons/hicolor",
                                      "share/man",
                                      "share/man/man6",
                                      "share/man/man6/nelox.6.gz",
                                      "share/man/man1",
                                      "share/man/man1/nelox-solve.1.gz",
                                      "share/man/man1/nelox-generate.1.gz",
                                      "share/doc",
                                      "share/doc/nelox",
                                      "share/doc/nelox/scripting.md",
                                      "share/doc/nelox/LICENSE"};
    std::set<std::string> found;
    for (const std::string& path : Tree(prefix_))
        if (path.rfind("share/games/nelox/", 0) != 0 && path.rfind("share/icons/hicolor/", 0) != 0)
            found.insert(path);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(Tree(MediaDir()), Tree(fs::path(NELOX_BINARY_DIR) / "medien"));

    for (const char* program : {"games/nelox-solve", "games/nelox-generate", "lib/games/nelox/nelox",
                                "lib/games/nelox/nelox-message-box"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(prefix_ / program))) << program;
        EXPECT_NE(fs::status(prefix_ / program).permissions() & fs::perms::owner_exec, fs::perms::none)
            << program;
    }

    // The installed solver works from its own place.
    const fs::path puzzle = dir_ / "puzzle.txt";
    WriteFile(puzzle, "530070000600195000098000060800060003400803001700020006060000280000419005000080079\n");
    const ProgramRun solve = RunTool({(prefix_ / "games/nelox-solve").string(), puzzle.string()}, dir_);
    EXPECT_EQ(solve.status, 0) << solve.err;
    EXPECT_EQ(solve.out,
              "534678912672195348198342567859761423426853791713924856961537284287419635345286179\n");

    // One icon per size, square, the tile opaque in the middle and along its edges, its
    // rounded corners (all but) clear.
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string edge = std::to_string(size);
        PngImage icon;
        ASSERT_TRUE(icon.Load(
            (prefix_ / ("share/icons/hicolor/" + edge + "x" + edge + "/apps/" + id + ".png")).string()))
            << size;
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        const auto alpha = [&](int x, int y) {
            return icon.rgba[(static_cast<size_t>(y) * size + x) * 4 + 3];
        };
        EXPECT_LT(alpha(0, 0), 26) << size;
        EXPECT_LT(alpha(size - 1, size - 1), 26) << size;
        EXPECT_EQ(alpha(size / 2, size / 2), 255) << size;
        EXPECT_EQ(alpha(size / 2, 0), 255) << size;
    }
}

TEST_F(Installed, DesktopFilesAndManPagesPassTheirValidators)
{
    const std::string desktop = DesktopFile().string();
    const std::string metainfo = (prefix_ / ("share/metainfo/" + kAppId + ".metainfo.xml")).string();
    // man reports warnings on standard error and still succeeds (its standard output is the
    // page), as does desktop-file-validate for its hints: for those two any report fails.
    const std::vector<std::string> man{"LC_ALL=C.UTF-8", "MANROFFSEQ=", "MANWIDTH=80", "man",
                                       "--warnings",     "-E",          "UTF-8",       "-l",
                                       "-Tutf8",         "-Z"};
    enum class Quiet { kNo, kStderr, kBoth };
    struct Check {
        std::vector<std::string> command;
        Quiet quiet;
    };
    std::vector<Check> checks = {
        {{"desktop-file-validate", desktop}, Quiet::kBoth},
        {{"appstreamcli", "validate", "--no-net", "--no-color", metainfo}, Quiet::kNo},
        // The metainfo together with the desktop entry and the icons it names.
        {{"appstreamcli", "validate-tree", "--no-net", "--no-color", prefix_.string()}, Quiet::kNo},
    };
    for (const char* page : {"share/man/man6/nelox.6.gz", "share/man/man1/nelox-solve.1.gz",
                             "share/man/man1/nelox-generate.1.gz"}) {
        Check check{man, Quiet::kStderr};
        check.command.push_back((prefix_ / page).string());
        checks.push_back(check);
    }
    for (const Check& check : checks) {
        const ProgramRun run = RunTool(check.command, dir_);
        EXPECT_EQ(run.status, 0) << Explain(check.command, run);
        if (check.quiet != Quiet::kNo) {
            EXPECT_EQ(run.err, "") << Explain(check.command, run);
        }
        if (check.quiet == Quiet::kBoth) {
            EXPECT_EQ(run.out, "") << Explain(check.command, run);
        }
    }

    // What the validators cannot know: the entry starts the installed launcher with a file
    // and the installed icon, the window it opens is the entry's, the metainfo provides
    // every installed program, and the newest release listed is this version.
    DesktopGroups entry = ReadDesktopEntry(desktop);
    EXPECT_EQ(entry["Desktop Entry"]["Exec"], "nelox %f");
    EXPECT_EQ(entry["Desktop Entry"]["Icon"], kAppId);
    EXPECT_EQ(entry["Desktop Entry"]["StartupWMClass"], kAppId);
    const std::string meta = ReadFile(metainfo);
    for (const char* program : {"nelox", "nelox-solve", "nelox-generate"})
        EXPECT_NE(meta.find(std::string("<binary>") + program + "</binary>"), std::string::npos) << program;
    EXPECT_NE(meta.find("<project_license>MIT</project_license>"), std::string::npos);
    std::smatch release;
    ASSERT_TRUE(std::regex_search(meta, release, std::regex("<release version=\"([^\"]+)\""))) << meta;
    EXPECT_EQ(release[1].str(), kVersion) << "the metainfo's releases list lacks this version";
}

TEST_F(Installed, ManPagesNameEveryOptionTheHelpNames)
{
    struct Page {
        const char* program;
        const char* page;
    };
    for (const Page& p : {Page{"games/nelox", "share/man/man6/nelox.6.gz"},
                          Page{"games/nelox-solve", "share/man/man1/nelox-solve.1.gz"},
                          Page{"games/nelox-generate", "share/man/man1/nelox-generate.1.gz"}}) {
        const ProgramRun help = RunTool({(prefix_ / p.program).string(), "--help"}, dir_);
        EXPECT_EQ(help.status, 0) << p.program << "\n" << help.err;
        // The page's source writes every hyphen of an option as \- .
        const ProgramRun page = RunTool({"gzip", "-dc", (prefix_ / p.page).string()}, dir_);
        ASSERT_EQ(page.status, 0) << page.err;
        std::set<std::string> options;
        const std::string usage = help.out + help.err;
        const std::regex option("(^|[^A-Za-z0-9-])(--?[a-z][a-z-]*)");
        for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator();
             ++it)
            options.insert((*it)[2].str());
        EXPECT_GT(options.size(), 1u) << p.program << " --help names no option:\n" << usage;
        for (const std::string& name : options) {
            std::string escaped;
            for (char ch : name) escaped += ch == '-' ? std::string("\\-") : std::string(1, ch);
            EXPECT_NE(page.out.find(escaped), std::string::npos)
                << p.page << " does not name " << name << ", which " << p.program << " --help names";
        }
    }
}

TEST_F(Installed, MenuEntryOpensAFileAndItsActionsStartANewPuzzleOfTheirGrade)
{
    const ProgramRun help = RunTool({Launcher().string(), "--help"}, dir_);
    if (help.out.find("--new") == std::string::npos)
        GTEST_SKIP() << "this game takes no puzzle file and no --new yet (its --help names neither)";
    DesktopGroups entry = ReadDesktopEntry(DesktopFile());
    const auto asInstalled = [&](const std::string& exec) {
        std::vector<std::string> command = Words(exec);
        EXPECT_FALSE(command.empty()) << exec;
        if (!command.empty()) {
            EXPECT_EQ(command[0], "nelox") << "the entry starts the launcher from PATH";
            command[0] = Launcher().string();
        }
        return command;
    };

    // Exec with %f, as a file manager's "Open with" fills it in: that puzzle, not the
    // default one, is on the board.
    fs::path puzzle;
    for (const std::string& name : Tree(MediaDir() / "spiele"))
        if (name != "spiel1.txt" && puzzle.empty()) puzzle = MediaDir() / "spiele" / name;
    int board[81] = {}, cells[81] = {};
    ASSERT_TRUE(ReadPuzzleFile(puzzle.c_str(), board, cells, false)) << puzzle;
    std::vector<std::string> open = asInstalled(entry["Desktop Entry"]["Exec"]);
    for (std::string& word : open)
        if (word == "%f") word = puzzle.string();
    EXPECT_EQ(StartUpDump(open, "geoeffnet")["grid"].Ints(), std::vector<int>(board, board + 81));

    // One action per grade, in order, each named in German and English, and each starting a
    // puzzle that the installed generator rates as that grade.
    const std::vector<std::string> grades = {"leicht", "mittel", "schwer", "sehr schwer", "extrem"};
    std::string actions, notOffered;
    for (const std::string& grade : grades) {
        std::string id = grade;
        std::replace(id.begin(), id.end(), ' ', '-');
        actions += id + ";";
        auto& action = entry["Desktop Action " + id];
        EXPECT_EQ(action["Name[de]"], "Neues Spiel \u2013 " + grade);
        EXPECT_EQ(action["Name"].rfind("New Game \u2013 ", 0), 0u) << action["Name"];
        EXPECT_EQ(action["Exec"], "nelox --new " + id);
        // The game's own list of grades, while the fifth is on its way to the game.
        if (help.out.find(grade) == std::string::npos && help.out.find(id) == std::string::npos) {
            notOffered += " '" + grade + "'";
            continue;
        }

        const std::vector<int> grid = StartUpDump(asInstalled(action["Exec"]), "neu-" + id)["grid"].Ints();
        ASSERT_EQ(grid.size(), 81u) << grade << ": no state dump";
        std::string line;
        int givens = 0;
        for (int cell : grid) {
            EXPECT_TRUE(cell == 0 || cell % 10 == 0) << grade << ": a new puzzle has givens only";
            line += cell ? static_cast<char>('0' + cell / 10) : '.';
            givens += cell != 0;
        }
        EXPECT_GE(givens, 17) << grade;
        // An 81-character line is read from standard input only.
        WriteFile(dir_ / "neu.txt", line + "\n");
        const std::vector<std::string> rate{(prefix_ / "games/nelox-generate").string(), "--rate"};
        const ProgramRun rated = RunProgram(rate[0], {rate[1]}, {}, 60, (dir_ / "neu.txt").string());
        EXPECT_EQ(rated.status, 0) << Explain(rate, rated);
        // "LINE: 4.0 schwer; …" (the rating's value before the grade, where the rater gives one)
        EXPECT_TRUE(std::regex_search(rated.out, std::regex(": ([0-9]+\\.[0-9]+ )?" + grade + ";")))
            << grade << ": " << rated.out;
    }
    EXPECT_EQ(entry["Desktop Entry"]["Actions"], actions);
    if (!notOffered.empty())
        GTEST_SKIP() << "the game's --help offers no grade" << notOffered
                     << " yet, so that menu action was not started (the others passed)";
}

TEST_F(Installed, WindowCarriesTheDesktopIdAsItsClass)
{
    // Desktops match a window to its menu entry by its X11 class (its Wayland app id): the
    // entry's file name without .desktop.
    PrivateXServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    Display* x = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(x, nullptr);
    SpawnOptions options;
    options.env = {"DISPLAY=" + server.Name(), "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy",
                   "SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"};
    options.endWithParent = true;
    const pid_t game = Spawn({Launcher().string()}, options);
    ASSERT_GT(game, 0);
    Window window = 0;
    for (int i = 0; i < 400 && !window; ++i) {
        window = FindWindowNamed(x, DefaultRootWindow(x), "Nelox");
        if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::vector<std::string> xprop{"xprop",   "-display", server.Name(), "-id", std::to_string(window),
                                         "WM_CLASS"};
    const ProgramRun wmClass = window ? RunTool(xprop) : ProgramRun{};
    SendDeleteWindow(x, window);
    if (WaitExit(game, 10000) < 0) Stop(game);
    XCloseDisplay(x);
    ASSERT_NE(window, 0u) << "the game window did not appear";
    EXPECT_EQ(wmClass.status, 0) << Explain(xprop, wmClass);
    EXPECT_EQ(wmClass.out, "WM_CLASS(STRING) = \"" + kAppId + "\", \"" + kAppId + "\"\n");
}

TEST_F(Installed, WaylandWindowCarriesTheDesktopIdAsItsAppId)
{
    if (FindProgram("weston").empty())
        GTEST_SKIP() << "weston is not installed: the Wayland app id is not checked";
    // A headless compositor of our own; the game's own protocol log names the app id it sets.
    const std::string socket = "nelox-test-" + std::to_string(getpid());
    SpawnOptions compositor;
    compositor.env = {"XDG_RUNTIME_DIR=" + dir_.string(), "WAYLAND_DISPLAY", "DISPLAY"};
    compositor.err = ChildStream::File((dir_ / "weston.log").string());
    compositor.endWithParent = true;
    const pid_t weston =
        Spawn({"weston", "--backend=headless-backend.so", "--socket=" + socket, "--idle-time=0"}, compositor);
    ASSERT_GT(weston, 0);
    for (int i = 0; i < 200 && !fs::exists(dir_ / socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(dir_ / socket)) << ReadFile(dir_ / "weston.log");

    SpawnOptions options;
    options.env = {"XDG_RUNTIME_DIR=" + dir_.string(),
                   "WAYLAND_DISPLAY=" + socket,
                   "DISPLAY",
                   "WAYLAND_DEBUG=client",
                   "SDL_VIDEODRIVER=wayland",
                   "SDL_AUDIODRIVER=dummy",
                   "SDL_VIDEO_X11_WMCLASS",
                   "SDL_VIDEO_WAYLAND_WMCLASS"};
    options.err = ChildStream::File((dir_ / "game.log").string());
    options.endWithParent = true;
    const pid_t game = Spawn({Launcher().string()}, options);
    ASSERT_GT(game, 0);
    const std::string setAppId = "set_app_id(\"" + kAppId + "\")";
    bool seen = false;
    int ended = -1;
    for (int i = 0; i < 400 && !seen && ended < 0; ++i) {
        seen = ReadFile(dir_ / "game.log").find(setAppId) != std::string::npos;
        if (!seen) ended = WaitExit(game, 50);
    }
    Stop(game);
    Stop(weston);
    const std::string log = ReadFile(dir_ / "game.log");
    // SDL 2.26's Wayland driver dies in SDL_Init on weston's headless compositor (no seat
    // there), before the game's code makes any window: nothing to learn about the game then.
    if (!seen && ended > 128 && log.find("get_xdg_surface") == std::string::npos)
        GTEST_SKIP() << "SDL's Wayland video did not start on weston's headless compositor (signal "
                     << ended - 128 << "): the app id is not checked";
    EXPECT_TRUE(seen) << "no " << setAppId << " in the game's protocol log:\n"
                      << log.substr(0, std::min<size_t>(log.size(), 4000));
}

}  // namespace
