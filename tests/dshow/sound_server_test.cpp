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
    return {"SDL_AUDIODRIVER", "AUDIODEV", "XDG_RUNTIME_DIR=" + (dir / "run").string(),
            "PULSE_SERVER=unix:" + (dir / "run" / "no-server").string(),
            "PIPEWIRE_RUNTIME_DIR=" + (dir / "run").string(), "ALSA_CONFIG_PATH=" + (dir / "asound.conf").string()};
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

// A PulseAudio daemon of the test's own: a null sink whose monitor the test records, a
// socket in the test's folder, nothing shared with the machine's or another test's server.
class PulseServer {
public:
    explicit PulseServer(const fs::path& dir) : dir_(dir)
    {
        fs::create_directories(dir_ / "run");
        fs::permissions(dir_ / "run", fs::perms::owner_all);
    }
    ~PulseServer() { End(); }

    std::string Address() const { return "unix:" + (dir_ / "run" / "native").string(); }

    bool Start()
    {
        SpawnOptions options;
        options.env = {"HOME=" + dir_.string(), "XDG_RUNTIME_DIR=" + (dir_ / "run").string(),
                       "PULSE_RUNTIME_PATH=" + (dir_ / "run" / "pulse").string(),
                       "PULSE_STATE_PATH=" + (dir_ / "state").string(), "DBUS_SESSION_BUS_ADDRESS=disabled:",
                       "DISPLAY"};
        options.out = ChildStream::File((dir_ / "pulse.log").string());
        options.err = ChildStream::File((dir_ / "pulse.err").string());
        options.endWithParent = true;
        pid_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                      "--disable-shm=yes", "-L", "module-null-sink sink_name=nelox",
                      "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + (dir_ / "run" / "native").string()},
                     options);
        if (pid_ < 0) return false;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < limit) {
            if (RunProgram("pactl", {"--server=" + Address(), "info"}, {}, 5).status == 0) return true;
            if (WaitExit(pid_, 50) >= 0) break;
        }
        return false;
    }

    void End()
    {
        if (pid_ > 0) Stop(pid_);
        pid_ = -1;
    }

    // The loudest sample the sink's monitor heard over the next `seconds`.
    int Hear(double seconds)
    {
        const fs::path file = dir_ / "heard.raw";
        SpawnOptions options;
        options.out = ChildStream::File(file.string());
        options.err = ChildStream::Null();
        options.endWithParent = true;
        const pid_t recorder = Spawn({"parec", "--server=" + Address(), "--device=nelox.monitor", "--raw",
                                      "--format=s16le", "--rate=44100", "--channels=2", "--latency-msec=50"},
                                     options);
        if (recorder < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
        Stop(recorder);
        const std::string bytes = ReadFile(file);
        int peak = 0;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        return peak;
    }

    std::string Log() const { return ReadFile(dir_ / "pulse.err"); }

private:
    fs::path dir_;
    pid_t pid_ = -1;
};

// Loud enough to be the tune, which stays well above this through its body.
constexpr int kHeard = 1000;

int HearWithin(PulseServer& server, double seconds)
{
    int peak = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (peak < kHeard && std::chrono::steady_clock::now() < limit) peak = std::max(peak, server.Hear(1.0));
    return peak;
}

TEST(SoundServer, MusicComesBackAfterTheServerRestarts)
{
    if (FindProgram("pulseaudio").empty() || FindProgram("parec").empty() || FindProgram("pactl").empty())
        GTEST_SKIP() << "no PulseAudio here (pulseaudio, parec and pactl): the restart is not heard";
    if (!fs::exists(NELOX_BINARY_DIR "/medien/MP3/test.mp3")) GTEST_SKIP() << "the tune is not built";
    PrivateXServer x;
    ASSERT_TRUE(x.Start()) << x.Error();
    const TestScratchDir scratch;
    const fs::path& dir = scratch.path();
    PulseServer server(dir / "pulse");
    ASSERT_TRUE(server.Start()) << server.Log();

    SpawnOptions options;
    options.env = {"DISPLAY=" + x.Name(), "WAYLAND_DISPLAY", "SDL_AUDIODRIVER", "PULSE_SERVER=" + server.Address(),
                   "XDG_RUNTIME_DIR=" + (dir / "pulse" / "run").string()};
    options.out = ChildStream::Null();
    options.err = ChildStream::File((dir / "game.err").string());
    options.endWithParent = true;
    const pid_t game = Spawn({NeloxBinary()}, options);
    ASSERT_GT(game, 0);
    EXPECT_GE(HearWithin(server, 8.0), kHeard) << ReadFile(dir / "game.err");

    server.End();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(WaitExit(game, 0), -1) << "the game ended with its sound server";
    ASSERT_TRUE(server.Start()) << server.Log();
    EXPECT_GE(HearWithin(server, 10.0), kHeard) << ReadFile(dir / "game.err");
    EXPECT_EQ(WaitExit(game, 0), -1);
    Stop(game);
}

}  // namespace
