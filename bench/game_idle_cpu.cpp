// CPU cost of the game at rest: the real game in a paced window on a virtual X display
// (our own Xvfb), nothing happening for 10 s. Reports CPU time and wake-ups (context
// switches of all its threads) per second of wall time, with the music on an audio device
// (SDL's dummy driver, which wakes per buffer as a real device does) and without one; with
// the tickless rest on and off, frame skipping off, and the help panels scrolling in view,
// where every frame changes. The caption shows the loop's frame rate at the end.
#include <dirent.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// One thread's CPU nanoseconds and context switches so far.
struct ThreadUse {
    std::string name;
    double cpuNs = 0;
    long switches = 0;
};

std::map<std::string, ThreadUse> Threads(pid_t pid)
{
    std::map<std::string, ThreadUse> threads;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(dir.c_str());
    if (!tasks) return threads;
    while (dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = dir + "/" + entry->d_name;
        ThreadUse use;
        use.name = ReadFile(task + "/comm");
        if (!use.name.empty() && use.name.back() == '\n') use.name.pop_back();
        std::istringstream(ReadFile(task + "/schedstat")) >> use.cpuNs;
        std::istringstream status(ReadFile(task + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                use.switches += std::stol(line.substr(line.find(':') + 1));
        threads[entry->d_name] = use;
    }
    closedir(tasks);
    return threads;
}

struct Result {
    double cpuPerWall = -1;
    double wakeups = 0, mainWakeups = 0, audioWakeups = 0;
    std::string caption;
};

struct Row {
    const char* what;
    std::vector<std::string> args;
    bool audio;
    bool panels;  // the help panels slid in: they scroll in view, every frame changes
};

Result Measure(const std::string& display, const Row& row, const ScratchDir& dir, int index)
{
    const std::string script = (dir / ("idle-" + std::to_string(index))).string();
    const std::string dump = script + ".json";
    // Rest with the rate hidden (with it shown, the loop wakes for every 100-frame sample),
    // then show it and dump the caption near the end, close.
    WriteFile(script + ".txt", std::string(row.panels ? "3 key I down\n4 key I up\n" : "") +
                                   "700 key F down\n701 key F up\n960 dump " + dump + "\n961 close\n");
    std::vector<std::string> args{std::string(NELOX_BINARY_DIR) + "/nelox", "--script", script + ".txt"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    SpawnOptions options;
    options.env = {"DISPLAY=" + display, "WAYLAND_DISPLAY",
                   row.audio ? "SDL_AUDIODRIVER=dummy" : "SDL_AUDIODRIVER=none"};
    options.out = ChildStream::Null();
    options.endWithParent = true;
    const pid_t game = Spawn(args, options);
    Result result;
    if (game < 0) return result;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const auto before = Threads(game);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(9));
    const auto after = Threads(game);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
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
        {"at rest, music on a device", {}, true, false},
        {"at rest, no audio device", {}, false, false},
        {"at rest, --no-tickless, music", {"--no-tickless"}, true, false},
        {"at rest, --no-tickless, no audio", {"--no-tickless"}, false, false},
        {"at rest, --no-frame-skip, music", {"--no-frame-skip"}, true, false},
        {"panels scrolling in view", {}, true, true},
        {"panels in view, --no-frame-skip", {"--no-frame-skip"}, true, true},
    };
    std::printf("game in a paced window under Xvfb, 9 s each, per second of wall time\n");
    std::printf("%-36s %8s %10s %8s %8s   %s\n", "", "CPU", "wake-ups", "main", "audio",
                "caption at the end");
    int index = 0;
    for (const Row& row : rows) {
        const Result r = Measure(display, row, dir, index++);
        std::printf("%-36s %7.3f%% %9.1f %8.1f %8.1f   %s\n", row.what, r.cpuPerWall * 100, r.wakeups,
                    r.mainWakeups, r.audioWakeups, r.caption.c_str());
        std::fflush(stdout);
    }
    return 0;
}
