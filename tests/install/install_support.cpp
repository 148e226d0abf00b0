// The install tests' shared steps (see install_support.h).
#include "tests/install/install_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "core/puzzle_file.h"
#include "tests/support/png_image.h"

namespace fs = std::filesystem;

ProgramRun RunTool(const std::vector<std::string>& command, const fs::path& workDir,
                   const std::vector<std::string>& env, int timeoutSeconds)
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

std::set<std::string> Tree(const fs::path& root)
{
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        paths.insert(entry.path().lexically_relative(root).string());
    return paths;
}

namespace {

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

}  // namespace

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
