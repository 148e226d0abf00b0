// The real game in a window on an X server of the test's own, heard the way a player meets
// it: on a desktop with no audio device at all, and through a sound server (PulseAudio with
// a null sink, started here with its own runtime folder) that restarts under the game.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tests/support/pulse_server.h"
#include "tests/support/test_scratch.h"
#include "tests/support/x_server.h"

namespace fs = std::filesystem;

namespace {

// What keeps every sound server and sound card of the machine out of a game's reach, as on
// a desktop that has none: no server to find or start, and an ALSA with no device. No
// driver is forced on SDL.
std::vector<std::string> NoAudioAnywhere(const fs::path& dir)
{
    fs::create_directories(dir / "run");
    fs::permissions(dir / "run", fs::perms::owner_all);
    WriteFile(dir / "asound.conf", "");
    return {"SDL_AUDIODRIVER",
            "AUDIODEV",
            "XDG_RUNTIME_DIR=" + (dir / "run").string(),
            "PULSE_SERVER=unix:" + (dir / "run" / "no-server").string(),
            "PIPEWIRE_RUNTIME_DIR=" + (dir / "run").string(),
            "ALSA_CONFIG_PATH=" + (dir / "asound.conf").string()};
}

TEST(SoundServer, WithNoAudioDeviceAtAllMTogglesTheMusicInARealWindow)
{
    PrivateXServer x;
    ASSERT_TRUE(x.Start()) << x.Error();
    const TestScratchDir scratch;
    const fs::path& dir = scratch.path();
    WriteFile(dir / "s.txt", "5 key M down\n6 key M up\n30 dump " + (dir / "muted.json").string() +
                                 "\n35 key M down\n36 key M up\n60 dump " + (dir / "on.json").string() +
                                 "\n61 close\n");
    std::vector<std::string> env = NoAudioAnywhere(dir);
    env.push_back("DISPLAY=" + x.Name());
    env.push_back("WAYLAND_DISPLAY");
    const GameRun run = RunProgram(NeloxBinary(), {"--script", (dir / "s.txt").string()}, env);
    ASSERT_EQ(run.status, 0) << run.err;
    const JsonValue muted = ReadDump(dir / "muted.json");
    const JsonValue on = ReadDump(dir / "on.json");
    EXPECT_EQ(muted["music"].text, "playing");
    EXPECT_TRUE(muted["musicMuted"].boolean);
    EXPECT_EQ(muted["volume"].Int(), -10000);
    EXPECT_FALSE(on["musicMuted"].boolean);
    EXPECT_EQ(on["volume"].Int(), 0);
    EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << run.err;
}

// Loud enough to be the tune, which stays well above this through its body.
constexpr int kHeard = 1000;

int HearWithin(PulseServer& server, double seconds)
{
    int peak = 0;
    const auto limit =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (peak < kHeard && std::chrono::steady_clock::now() < limit) peak = std::max(peak, server.Hear(1.0));
    return peak;
}

// The game's script keeps its frames at the window's 60 Hz slots, however busy the machine:
// M at frame 600 (10 s) falls while the server is gone, M at frame 1020 (17 s) once it is back.
TEST(SoundServer, MusicComesBackAfterTheServerRestartsAndAMuteMadeMeanwhileHolds)
{
    if (!PulseServer::Installed())
        GTEST_SKIP() << "no PulseAudio here (pulseaudio, parec and pactl): the restart is not heard";
    if (!fs::exists(NELOX_BINARY_DIR "/medien/MP3/test.mp3")) GTEST_SKIP() << "the tune is not built";
    PrivateXServer x;
    ASSERT_TRUE(x.Start()) << x.Error();
    const TestScratchDir scratch;
    const fs::path& dir = scratch.path();
    PulseServer server;
    ASSERT_TRUE(server.Start()) << server.Log();

    WriteFile(dir / "s.txt", "600 key M down\n601 key M up\n1020 key M down\n1021 key M up\n1440 dump " +
                                 (dir / "end.json").string() + "\n1441 close\n");
    SpawnOptions options;
    options.env = {"DISPLAY=" + x.Name(), "WAYLAND_DISPLAY", "SDL_AUDIODRIVER",
                   "PULSE_SERVER=" + server.Address(), "XDG_RUNTIME_DIR=" + server.RuntimeDir()};
    options.out = ChildStream::Null();
    options.err = ChildStream::File((dir / "game.err").string());
    options.endWithParent = true;
    const auto started = std::chrono::steady_clock::now();
    const pid_t game = Spawn({NeloxBinary(), "--script", (dir / "s.txt").string()}, options);
    ASSERT_GT(game, 0);
    const auto at = [&](double seconds) {
        std::this_thread::sleep_until(started + std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
    };
    EXPECT_GE(HearWithin(server, 6.0), kHeard) << ReadFile(dir / "game.err");

    at(7.0);
    server.End();
    at(12.0);  // muted meanwhile
    EXPECT_EQ(WaitExit(game, 0), -1) << "the game ended with its sound server";
    ASSERT_TRUE(server.Start()) << server.Log();
    EXPECT_LT(server.Hear(3.5), kHeard) << "the mute made while the server was gone did not hold";
    at(17.5);  // unmuted
    EXPECT_GE(HearWithin(server, 5.0), kHeard) << ReadFile(dir / "game.err");
    EXPECT_EQ(WaitExit(game, 15000), 0) << ReadFile(dir / "game.err");
    const JsonValue end = ReadDump(dir / "end.json");
    EXPECT_FALSE(end["musicMuted"].boolean);
}

}  // namespace
