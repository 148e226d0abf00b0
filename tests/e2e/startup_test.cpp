// End-to-end start-ups of the real binary where the host is not what the game expects:
// media that are FIFOs, devices or directories, no display at all, and standard streams
// that a launcher left closed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/game_run.h"
#include "tests/support/test_scratch.h"
#include "tests/support/x_server.h"

namespace fs = std::filesystem;

namespace {

class StartupTest : public ::testing::Test {
protected:
    const TestScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
};

// Opened the ordinary way, a FIFO has the reader wait for a writer that never comes, and
// start-up with it. Every one of these must fail as a missing file does.
TEST_F(StartupTest, MediaThatAreNotRegularFilesFailAsMissingOnesDo)
{
    const fs::path game = dir_ / "bin";
    fs::create_directories(game);
    fs::copy_file(NeloxBinary(), game / "nelox");
    fs::copy(fs::path(NELOX_BINARY_DIR) / "medien", game / "medien", fs::copy_options::recursive);
    const fs::path media = game / "medien";
    for (const char* fifo : {"spielbereich/HG1.bmp", "icon48.bmp", "MP3/test.mp3"}) {
        fs::remove(media / fifo);
        ASSERT_EQ(mkfifo((media / fifo).c_str(), 0600), 0) << fifo;
    }
    fs::remove(media / "steine/rot/stein1.bmp");
    fs::create_directory(media / "steine/rot/stein1.bmp");
    fs::remove(media / "up/Taste1.bmp");
    fs::create_symlink("/dev/zero", media / "up/Taste1.bmp");

    WriteFile(dir_ / "s.txt", "2 dump " + (dir_ / "d.json").string() + "\n");
    const GameRun run =
        RunProgram((game / "nelox").string(), {"--headless", "--script", (dir_ / "s.txt").string()}, {}, 30);
    EXPECT_EQ(run.status, 0) << run.err;
    const JsonValue dump = ReadDump(dir_ / "d.json");
    EXPECT_TRUE(dump["running"].boolean);
    int givens = 0;
    for (int v : dump["grid"].Ints()) givens += v != 0;
    EXPECT_GE(givens, 17) << "the default puzzle is loaded";
    EXPECT_EQ(dump["placedCount"].Int(), givens);
    EXPECT_NE(run.err.find("icon48.bmp"), std::string::npos) << run.err;
}

// Without DISPLAY and WAYLAND_DISPLAY SDL falls back to a driver that shows nothing; the
// player must be told and the game must end, whether SDL chose that driver or the player.
TEST_F(StartupTest, WithoutADisplayThePlayerIsToldAndTheGameEnds)
{
    struct Case {
        const char* name;
        std::vector<std::string> env;
        const char* says;
    };
    const Case cases[] = {
        {"nothing set", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, "no display found"},
        {"offscreen asked for",
         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=offscreen"},
         "shows no window"},
        {"dummy asked for", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy"}, "shows no window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameRun run = RunProgram(NeloxBinary(), {}, c.env, 30);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("Direct3D nicht verf\xc3\xbc"
                               "gbar"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

// Started with standard output (or all three streams) closed, in a real window: the game's
// sockets must not take those numbers, and the failure lines of two failed loads must
// neither go into one nor end the game.
TEST_F(StartupTest, ClosedStandardStreamsCostTheGameNothing)
{
    PrivateXServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    WriteFile(dir_ / "s.txt",
              "2 file /no/such/a.txt\n2 key L down\n3 key L up\n"
              "6 file /no/such/b.txt\n6 key L down\n7 key L up\n"
              "12 dump " +
                  (dir_ / "after.json").string() + "\n13 close\n");
    for (const char* closing : {">&-", "<&- >&- 2>&-"}) {
        SCOPED_TRACE(closing);
        fs::remove(dir_ / "after.json");
        SpawnOptions options;
        options.env = {"DISPLAY=" + server.Name(), "WAYLAND_DISPLAY"};
        options.endWithParent = true;
        const pid_t game = Spawn({"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" ") + closing,
                                  NeloxBinary(), "--script", (dir_ / "s.txt").string()},
                                 options);
        ASSERT_GT(game, 0);
        const int status = WaitExit(game, 30000);
        if (status < 0) Stop(game);
        EXPECT_EQ(status, 0) << "the game hung or died";
        const JsonValue after = ReadDump(dir_ / "after.json");
        EXPECT_TRUE(after["running"].boolean);
        EXPECT_EQ(after["messages"].items.size(), 2u) << "both failed loads shown";
    }
}

}  // namespace
