// Media paths: the executable's directory as the game derives it, and the full, native path
// of a media file below it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/sudoku_game.h"
#include "media/media_path.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"

namespace {

struct DirectoryCase {
    const char* modulePath;
    const char* directory;
};

// The result ends in a slash, so a name can be appended directly. A bare file name gives "./", a
// dot in a directory name does not matter, and the single byte \xe4 passes through unchanged.
TEST(ModuleDirectory, CutsBeforeTheLastSeparatorAndKeepsOne)
{
    const DirectoryCase cases[] = {
        {"/a/b/nelox", "/a/b/"},
        {"/nelox", "/"},
        {"/Spiele/R\xe4tsel.d/nelox.bin", "/Spiele/R\xe4tsel.d/"},
        {"nelox", "./"},
    };
    for (const DirectoryCase& c : cases)
        EXPECT_EQ(ModuleDirectory(c.modulePath).str(), c.directory) << c.modulePath;
}

struct MediaCase {
    const char* exeDir;
    const char* relative;
    const char* full;
};

// The path is exeDir, then medien/, then the relative part with its backslashes turned into
// slashes. An empty relative part gives the media directory itself, slash included.
TEST(MediaPath, JoinsTheDirectoryMedienAndTheNativeRelativePath)
{
    const MediaCase cases[] = {
        {"/a/b/", "up\\Taste1.bmp", "/a/b/medien/up/Taste1.bmp"},
        {"/", "MP3\\test.mp3", "/medien/MP3/test.mp3"},
        {"/a/b/", "steine\\rot\\stein9.bmp", "/a/b/medien/steine/rot/stein9.bmp"},
        {"/a/b/", "", "/a/b/medien/"},
    };
    CSudokuGame game;
    for (const MediaCase& c : cases) {
        game.exeDir = c.exeDir;
        EXPECT_EQ(game.MediaPath(c.relative).str(), c.full) << c.exeDir << " + " << c.relative;
    }
}

// parent_path drops the final slash, which ExecutableDirectory keeps.
std::string DirectoryOf(const std::filesystem::path& file)
{
    return file.parent_path().string() + "/";
}

TEST(ExecutableDirectory, IsTheDirectoryOfTheRunningProgram)
{
    EXPECT_EQ(ExecutableDirectory().str(), DirectoryOf(std::filesystem::canonical("/proc/self/exe")));
}

TEST(ExecutableDirectory, HasNoLengthLimit)
{
    // Well beyond the 260 characters a fixed module-path buffer would hold.
    const ScratchDir root("deep");
    auto deep = root.path();
    // Twelve names of 40 letters, "aaa..." to "lll...", add 12 * 41 = 492 characters to the root,
    // while each name stays within the usual limit for one path component.
    for (int i = 0; i < 12; ++i) deep /= std::string(40, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    const auto probe = deep / "probe";
    // A real copy is needed: a symbolic link would resolve back to the directory of the built
    // probe.
    std::filesystem::copy_file(NELOX_EXE_DIR_PROBE, probe);

    const std::string expected = DirectoryOf(std::filesystem::canonical(probe));
    const ProgramRun probed = RunProgram(probe.string(), {});
    // Makes sure the path is long enough for the comparison to mean something.
    ASSERT_GT(expected.size(), 400u);
    EXPECT_EQ(probed.status, 0) << probed.err;
    EXPECT_EQ(probed.out, expected);
}

}  // namespace
