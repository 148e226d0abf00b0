// Nelox as a user gets it: installed from the built tree into a prefix whose path has a
// space, started through its launcher from another directory, its desktop files checked
// by their own validators, and the Debian package unpacked into a scratch root and played.
// Nothing here builds: the install and the package take the tree as it was built.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/puzzle_file.h"
#include "tests/support/game_run.h"
#include "tests/support/png_image.h"
#include "tests/support/test_scratch.h"

namespace fs = std::filesystem;

namespace {

const std::string kAppId = NELOX_APP_ID;
const std::string kVersion = NELOX_VERSION;

// Runs a program found on PATH (through env, which also sets the working directory).
ProgramRun RunTool(const std::vector<std::string>& command, const fs::path& workDir = "/",
                   const std::vector<std::string>& env = {}, int timeoutSeconds = 120)
{
    std::vector<std::string> args{"-C", workDir.string()};
    args.insert(args.end(), command.begin(), command.end());
    return RunProgram("/usr/bin/env", args, env, timeoutSeconds);
}

std::string Explain(const std::vector<std::string>& command, const ProgramRun& run)
{
    std::string text;
    for (const std::string& part : command) text += part + " ";
    if (run.status == 127) text += "\n(not found: scripts/setup.sh installs deps/debian-packages.txt)";
    return text + "\nstatus " + std::to_string(run.status) + "\n" + run.out + run.err;
}

// Every path below root, relative to it, directories included.
std::set<std::string> Tree(const fs::path& root)
{
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        paths.insert(fs::relative(entry.path(), root).string());
    return paths;
}

// Largest absolute 16-bit sample of what the disk audio driver wrote.
int Peak(const fs::path& raw)
{
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int peak = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto sample =
            static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return peak;
}

// What one headless start-up of a game showed and played.
struct StartUp {
    GameRun run;
    JsonValue dump;
    PngImage frame;
    int musicPeak = 0;
};

// Starts `program` headless from workDir (which holds no medien/) with a script that dumps
// the state and shoots the frame once the default puzzle is on the board, and runs on for
// a moment. The music goes to SDL's disk driver, written as fast as it is mixed, so by then
// the start of the tune has been heard if the game found its music file.
StartUp PlayStartUp(const fs::path& program, const fs::path& workDir, const fs::path& outDir)
{
    fs::create_directories(workDir);
    fs::create_directories(outDir);
    const fs::path script = outDir / "script.txt";
    WriteFile(script, "2 dump " + (outDir / "start.json").string() + "\n2 shot " +
                          (outDir / "start.png").string() + "\n120 dump " + (outDir / "later.json").string() +
                          "\n");
    StartUp start;
    const fs::path audio = outDir / "heard.raw";
    start.run =
        RunTool({program.string(), "--headless", "--script", script.string()}, workDir,
                {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio.string(), "SDL_DISKAUDIODELAY=0"}, 60);
    start.dump = ReadDump(outDir / "start.json");
    start.frame.Load((outDir / "start.png").string());
    start.musicPeak = Peak(audio);
    return start;
}

// The checks every installed copy of the game must pass: it starts, loads the default
// puzzle that lies in its own medien/, plays its tune, and draws what the built game draws.
void ExpectPlaysLikeTheBuiltGame(const fs::path& program, const fs::path& mediaDir, const fs::path& scratch)
{
    const StartUp installed = PlayStartUp(program, scratch / "anderswo", scratch / "installed run");
    ASSERT_EQ(installed.run.status, 0) << installed.run.out << installed.run.err;
    EXPECT_EQ(installed.run.out.find("Fehler"), std::string::npos) << installed.run.out;

    int board[81] = {}, cells[81] = {};
    ASSERT_TRUE(ReadPuzzleFile((mediaDir / "spiele/spiel1.txt").c_str(), board, cells, false));
    const std::vector<int> grid = installed.dump["grid"].Ints();
    ASSERT_EQ(grid.size(), 81u) << "no state dump";
    int givens = 0;
    for (int i = 0; i < 81; ++i) {
        EXPECT_EQ(grid[i], board[i]) << "cell " << i;
        givens += board[i] != 0;
    }
    EXPECT_GE(givens, 17);
    EXPECT_EQ(installed.dump["placedCount"].Int(), givens);
    EXPECT_EQ(installed.dump["music"].text, "playing");
    EXPECT_GT(installed.musicPeak, 1000)
        << "the tune was not heard: medien/MP3/test.mp3 not found or not played";

    const StartUp built = PlayStartUp(NeloxBinary(), scratch / "anderswo", scratch / "built run");
    ASSERT_EQ(built.run.status, 0) << built.run.err;
    ASSERT_EQ(installed.frame.width, 894);
    ASSERT_EQ(installed.frame.height, 567);
    EXPECT_TRUE(installed.frame.rgba == built.frame.rgba)
        << "the installed game draws another start-up frame";
}

bool IsSymlinkTo(const fs::path& link, const fs::path& expectedTarget)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(link)) &&
           fs::equivalent(fs::canonical(link, error), expectedTarget, error) && !error;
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
    fs::path GameDir() const { return prefix_ / "lib/nelox"; }

    const TestScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
    fs::path prefix_;
};

TEST_F(Installed, LauncherStartsTheGameFromAnyDirectory)
{
    // bin/nelox leads to the real executable, so the game looks for medien/ beside that.
    const fs::path launcher = prefix_ / "bin/nelox";
    ASSERT_TRUE(IsSymlinkTo(launcher, GameDir() / "nelox")) << launcher;
    EXPECT_TRUE(fs::read_symlink(launcher).is_relative()) << "a moved prefix would break the launcher";
    ExpectPlaysLikeTheBuiltGame(launcher, GameDir() / "medien", dir_);
}

TEST_F(Installed, HoldsTheGameItsMediaToolsAndDesktopFilesButNoTests)
{
    const std::string id = kAppId;
    for (const std::string& path :
         {std::string("bin/nelox-solve"), std::string("lib/nelox/nelox"),
          std::string("lib/nelox/nelox-message-box"), "share/applications/" + id + ".desktop",
          "share/metainfo/" + id + ".metainfo.xml", std::string("share/man/man6/nelox.6.gz"),
          std::string("share/man/man1/nelox-solve.1.gz"), std::string("share/doc/nelox/scripting.md")})
        EXPECT_TRUE(fs::is_regular_file(prefix_ / path)) << path;
    EXPECT_EQ(Tree(GameDir() / "medien"), Tree(fs::path(NELOX_BINARY_DIR) / "medien"));

    // Only the game, its message box program and the tools are programs; tests, benchmarks and the build's
    // own generators stay in the build.
    for (const auto& entry : fs::recursive_directory_iterator(prefix_)) {
        if (!entry.is_regular_file()) continue;
        const bool executable =
            (fs::status(entry.path()).permissions() & fs::perms::owner_exec) != fs::perms::none;
        const std::string name = entry.path().filename().string();
        if (executable) {
            EXPECT_TRUE(name == "nelox" || name == "nelox-message-box" || name == "nelox-solve" ||
                        name == "nelox-generate")
                << entry.path();
        }
    }

    // The installed solver works from its own place.
    const fs::path puzzle = dir_ / "puzzle.txt";
    WriteFile(puzzle, "530070000600195000098000060800060003400803001700020006060000280000419005000080079\n");
    const ProgramRun solve = RunTool({(prefix_ / "bin/nelox-solve").string(), puzzle.string()}, dir_);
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

TEST_F(Installed, DesktopFilesPassTheirValidators)
{
    const std::string desktop = (prefix_ / ("share/applications/" + kAppId + ".desktop")).string();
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
    for (const char* page : {"share/man/man6/nelox.6.gz", "share/man/man1/nelox-solve.1.gz"}) {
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

    // What the validators cannot know: the entry starts the installed launcher with the
    // installed icon, and the newest release listed is this version.
    const std::string entry = ReadFile(desktop);
    EXPECT_NE(entry.find("\nExec=nelox\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + kAppId + "\n"), std::string::npos) << entry;
    std::smatch release;
    const std::string meta = ReadFile(metainfo);
    ASSERT_TRUE(std::regex_search(meta, release, std::regex("<release version=\"([^\"]+)\""))) << meta;
    EXPECT_EQ(release[1].str(), kVersion) << "the metainfo's releases list lacks this version";
}

class Package : public ::testing::Test {
protected:
    const TestScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
};

TEST_F(Package, DebianPackageUnpacksAndPlays)
{
    // CPack builds the preinstall target first; a make program that does nothing keeps it
    // from building here, so the package holds the tree as built.
    const fs::path out = dir_ / "pakete";
    const std::vector<std::string> pack{NELOX_CPACK_COMMAND,
                                        "-G",
                                        "DEB",
                                        "--config",
                                        std::string(NELOX_BINARY_DIR) + "/CPackConfig.cmake",
                                        "-B",
                                        out.string(),
                                        "-D",
                                        "CMAKE_MAKE_PROGRAM=/bin/true"};
    const ProgramRun packed = RunTool(pack, dir_, {}, 240);
    ASSERT_EQ(packed.status, 0) << Explain(pack, packed);
    std::vector<fs::path> debs;
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".deb") debs.push_back(entry.path());
    ASSERT_EQ(debs.size(), 1u) << packed.out;
    const std::string deb = debs[0].string();

    const auto field = [&](const std::string& name) {
        const ProgramRun run = RunTool({"dpkg-deb", "-f", deb, name});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out.substr(0, run.out.find_last_not_of('\n') + 1);
    };
    EXPECT_EQ(field("Package"), "nelox");
    EXPECT_EQ(field("Version"), kVersion);
    EXPECT_EQ(field("Recommends"), "zenity | kdialog");
    // Dependencies: the runtime libraries the programs link, and the GL and EGL loaders SDL
    // opens at run time; never a development package.
    const std::string depends = field("Depends");
    std::set<std::string> names;
    for (size_t at = 0; at < depends.size();) {
        const size_t end = std::min(depends.find(", ", at), depends.size());
        const std::string entry = depends.substr(at, end - at);
        names.insert(entry.substr(0, entry.find(' ')));
        at = end + 2;
    }
    for (const char* library : {"libsdl2-2.0-0", "libmpg123-0", "libstdc++6", "libc6", "libgl1", "libegl1"})
        EXPECT_EQ(names.count(library), 1u) << library << " missing from: " << depends;
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << depends;

    const fs::path root = dir_ / "Wurzel mit Leerzeichen";
    const ProgramRun unpacked = RunTool({"dpkg-deb", "-x", deb, root.string()});
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;

    // The package holds exactly what an install holds.
    const fs::path prefix = dir_ / "installiert";
    const ProgramRun install =
        RunTool({NELOX_CMAKE_COMMAND, "--install", NELOX_BINARY_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.status, 0) << install.err;
    EXPECT_EQ(Tree(root / "usr"), Tree(prefix));

    ExpectPlaysLikeTheBuiltGame(root / "usr/bin/nelox", root / "usr/lib/nelox/medien", dir_);
}

}  // namespace
