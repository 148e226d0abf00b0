// CPU cost of the game at rest: the real game in a paced window on a virtual X display
// (our own Xvfb), nothing happening for 9 s. Reports CPU time and wake-ups (context
// switches of all its threads) per second of wall time, with the music on an audio device
// (SDL's dummy driver, which wakes per buffer as a real device does) and without one; with
// the tickless rest on and off, frame skipping off, and the help panels scrolling in view,
// where every frame changes. Then the music on a real sound server (a PulseAudio of our own
// with a null sink, skipped where none is installed), playing and muted, with the server's
// own CPU and wake-ups beside the game's; muted, the server is measured once its sink has
// had the time to fall idle. The caption shows the loop's frame rate at the end.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/measure.h"
#include "tests/support/files.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tests/support/pulse_server.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_server.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Result {
    double cpuPerWall = -1;
    double wakeups = 0, mainWakeups = 0, audioWakeups = 0;
    double serverCpu = -1, serverWakeups = 0;
    std::string caption;
};

enum class Audio { NoDevice, Dummy, Pulse };

struct Row {
    const char* what;
    std::vector<std::string> args;
    Audio audio;
    bool panels;  // the help panels slid in: they scroll in view, every frame changes
    bool muted = false;
};

// CPU seconds and context switches of all of a process's threads.
std::pair<double, double> Totals(const std::map<std::string, ThreadUse>& threads)
{
    double cpuNs = 0, switches = 0;
    for (const auto& [tid, use] : threads) {
        cpuNs += use.cpuNs;
        switches += static_cast<double>(use.switches);
    }
    return {cpuNs / 1e9, switches};
}

Result Measure(const std::string& display, const Row& row, const ScratchDir& dir, int index,
               PulseServer* pulse)
{
    const std::string script = (dir / ("idle-" + std::to_string(index))).string();
    const std::string dump = script + ".json";
    // A stream that a mute closed leaves the server's sink running until its idle time-out
    // (5 s); the measurement waits that out.
    const int warmUp = row.audio == Audio::Pulse ? 7 : 2;
    const int showRate = 60 * (warmUp + 9) + 60;
    // Rest with the rate hidden (with it shown, the loop wakes for every 100-frame sample),
    // then show it and dump the caption near the end, close.
    WriteFile(script + ".txt", std::string(row.panels ? "3 key I down\n4 key I up\n" : "") +
                                   (row.muted ? "5 key M down\n6 key M up\n" : "") +
                                   std::to_string(showRate) + " key F down\n" + std::to_string(showRate + 1) +
                                   " key F up\n" + std::to_string(showRate + 260) + " dump " + dump + "\n" +
                                   std::to_string(showRate + 261) + " close\n");
    std::vector<std::string> args{std::string(NELOX_BINARY_DIR) + "/nelox", "--script", script + ".txt"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    SpawnOptions options;
    options.env = {"DISPLAY=" + display, "WAYLAND_DISPLAY"};
    if (row.audio == Audio::Pulse) {
        options.env.push_back("SDL_AUDIODRIVER");
        options.env.push_back("PULSE_SERVER=" + pulse->Address());
        options.env.push_back("XDG_RUNTIME_DIR=" + pulse->RuntimeDir());
    } else {
        options.env.push_back(row.audio == Audio::Dummy ? "SDL_AUDIODRIVER=dummy" : "SDL_AUDIODRIVER=none");
    }
    options.out = ChildStream::Null();
    options.endWithParent = true;
    const pid_t game = Spawn(args, options);
    Result result;
    if (game < 0) return result;
    std::this_thread::sleep_for(std::chrono::seconds(warmUp));
    const pid_t server = row.audio == Audio::Pulse ? pulse->Pid() : -1;
    const auto serverBefore = server > 0 ? Totals(ThreadUses(server)) : std::pair<double, double>{};
    const auto before = ThreadUses(game);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(9));
    const auto after = ThreadUses(game);
    const auto serverAfter = server > 0 ? Totals(ThreadUses(server)) : std::pair<double, double>{};
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    if (server > 0) {
        result.serverCpu = (serverAfter.first - serverBefore.first) / wall;
        result.serverWakeups = (serverAfter.second - serverBefore.second) / wall;
    }
    double cpuNs = 0;
    for (const auto& [tid, use] : after) {
        const auto was = before.find(tid);
        const double cpu = use.cpuNs - (was == before.end() ? 0 : was->second.cpuNs);
        const double switches = use.switches - (was == before.end() ? 0 : was->second.switches);
        cpuNs += cpu;
        result.wakeups += switches / wall;
        if (std::to_string(game) == tid) result.mainWakeups += switches / wall;
        if (use.name.rfind("SDLAudio", 0) == 0) result.audioWakeups += switches / wall;
    }
    result.cpuPerWall = cpuNs / 1e9 / wall;
    if (WaitExit(game, 10000) < 0) {
        kill(game, SIGKILL);
        WaitExit(game, 5000);
    }
    result.caption = ReadDump(dump)["caption"].text;
    return result;
}

}  // namespace

int main()
{
    PrivateXServer xvfb;
    const ScratchDir dir("bench-idle");
    if (!xvfb.Start() || dir.path().empty()) {
        std::fprintf(stderr, "%s\n", xvfb.Error().c_str());
        return 1;
    }
    const std::string display = xvfb.Name();
    const Row rows[] = {
        {"at rest, music on a device", {}, Audio::Dummy, false},
        {"at rest, muted, on a device", {}, Audio::Dummy, false, true},
        {"at rest, no audio device", {}, Audio::NoDevice, false},
        {"at rest, --no-tickless, music", {"--no-tickless"}, Audio::Dummy, false},
        {"at rest, --no-tickless, no audio", {"--no-tickless"}, Audio::NoDevice, false},
        {"at rest, --no-frame-skip, music", {"--no-frame-skip"}, Audio::Dummy, false},
        {"panels scrolling in view", {}, Audio::Dummy, true},
        {"panels in view, --no-frame-skip", {"--no-frame-skip"}, Audio::Dummy, true},
        {"at rest, music on PulseAudio", {}, Audio::Pulse, false},
        {"at rest, muted, on PulseAudio", {}, Audio::Pulse, false, true},
    };
    PulseServer pulse;
    const bool pulseUp = PulseServer::Installed() && pulse.Start();
    std::printf("game in a paced window under Xvfb, 9 s each, per second of wall time\n");
    std::printf("%-36s %8s %10s %8s %8s %10s %10s   %s\n", "", "CPU", "wake-ups", "main", "audio", "server",
                "srv wakes", "caption at the end");
    int index = 0;
    for (const Row& row : rows) {
        if (row.audio == Audio::Pulse && !pulseUp) {
            std::printf("%-36s skipped: no PulseAudio to start here\n", row.what);
            continue;
        }
        const Result r = Measure(display, row, dir, index++, &pulse);
        std::printf("%-36s %7.3f%% %9.1f %8.1f %8.1f", row.what, r.cpuPerWall * 100, r.wakeups, r.mainWakeups,
                    r.audioWakeups);
        if (r.serverCpu >= 0)
            std::printf(" %9.3f%% %10.1f", r.serverCpu * 100, r.serverWakeups);
        else
            std::printf(" %10s %10s", "", "");
        std::printf("   %s\n", r.caption.c_str());
        std::fflush(stdout);
    }
    return 0;
}
