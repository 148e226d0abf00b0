// Media paths: the executable's directory as the game derives it, and the full, native path
// of a media file below it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/sudoku_game.h"
#include "media/media_path.h"
#include "tests/support/game_fixture.h"

// Two table tests check plain string work: cutting a module path to its directory and joining a
// media path. The other two compare ExecutableDirectory with what the file system reports, once
// for this process and once for a helper program copied into a deep directory and run through
// OutputOf. These need /proc and posix_spawn, and the child inherits this process's environment.
extern char** environ;

namespace {

struct DirectoryCase {
    const char* modulePath;
    const char* directory;
};

TEST(ModuleDirectory, CutsBeforeTheLastSeparatorAndKeepsOne)
{
    // The dot in the third directory's name must not affect the cut, and its lone 0xE4 byte, not
    // valid UTF-8, must come through unchanged. A bare name yields "./", so a relative path can
    // still be appended.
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

TEST(MediaPath, JoinsTheDirectoryMedienAndTheNativeRelativePath)
{
    // Inputs use backslashes and results only slashes. The directory already ends in a separator,
    // so "/" gives "/medien/...", without a doubled slash.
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

std::string DirectoryOf(const std::filesystem::path& file)
{
    // parent_path drops the final separator, so it is put back: "/a/b/probe" gives "/a/b" and then
    // "/a/b/".
    return file.parent_path().string() + "/";
}

TEST(ExecutableDirectory, IsTheDirectoryOfTheRunningProgram)
{
    EXPECT_EQ(ExecutableDirectory().str(), DirectoryOf(std::filesystem::canonical("/proc/self/exe")));
}

// Runs program and returns what it printed; empty on any failure.
std::string OutputOf(const std::filesystem::path& program, const std::filesystem::path& outFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child's standard output goes to the file.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return "";
    int status = 0;
    // Waiting for the exit ensures the output is complete before it is read.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
    return game_fixture::ReadFile(outFile);
}

TEST(ExecutableDirectory, HasNoLengthLimit)
{
    // Well beyond the 260 characters a fixed module-path buffer would hold.
    const auto root = game_fixture::FreshDirectory("deep");
    auto deep = root;
    // Twelve names of 40 letters, each with a separator, add 492 characters.
    for (int i = 0; i < 12; ++i) deep /= std::string(40, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    const auto probe = deep / "probe";
    std::filesystem::copy_file(NELOX_BINARY_DIR "/play_exe_dir_probe", probe);

    // canonical needs the file to exist, so this must precede remove_all.
    const std::string expected = DirectoryOf(std::filesystem::canonical(probe));
    const std::string printed = OutputOf(probe, root / "out.txt");
    std::filesystem::remove_all(root);
    ASSERT_GT(expected.size(), 400u);
    EXPECT_EQ(printed, expected);
}

}  // namespace
