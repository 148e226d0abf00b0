// CPU cost of the game at rest: the real game in a paced window on a virtual X display
// (our own Xvfb), nothing happening for 10 s. Reports CPU time and wake-ups (context
// switches of all its threads) per second of wall time, with the music on an audio device
// (SDL's dummy driver, which wakes per buffer as a real device does) and without one; with
// the tickless rest on and off, frame skipping off, and the help panels scrolling in view,
// where every frame changes. The caption shows the loop's frame rate at the end.
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(std::vector<std::string> args, const std::vector<std::string>& env, int fd3 = -1)
{
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    envText.insert(envText.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (fd3 >= 0) {
        posix_spawn_file_actions_adddup2(&actions, fd3, 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);  // Xvfb's probing of displays
    }
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
        use.name = ReadAll(task + "/comm");
        if (!use.name.empty() && use.name.back() == '\n') use.name.pop_back();
        std::istringstream(ReadAll(task + "/schedstat")) >> use.cpuNs;
        std::istringstream status(ReadAll(task + "/status"));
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

Result Measure(const std::string& display, const Row& row, int index)
{
    const std::string script =
        "/tmp/nelox-bench-idle-" + std::to_string(getpid()) + "-" + std::to_string(index);
    const std::string dump = script + ".json";
    // Rest with the rate hidden (with it shown, the loop wakes for every 100-frame sample),
    // then show it and dump the caption near the end, close.
    std::ofstream(script + ".txt") << (row.panels ? "3 key I down\n4 key I up\n" : "")
                                   << "700 key F down\n701 key F up\n960 dump " << dump << "\n961 close\n";
    std::vector<std::string> args{std::string(NELOX_BINARY_DIR) + "/nelox", "--script", script + ".txt"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const pid_t game =
        Spawn(args, {"DISPLAY=" + display, row.audio ? "SDL_AUDIODRIVER=dummy" : "SDL_AUDIODRIVER=none"});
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
    int status = 0;
    for (int i = 0; i < 200 && waitpid(game, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waitpid(game, &status, WNOHANG) == 0) {
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
    }
    const std::string json = ReadAll(dump);
    const size_t at = json.find("\"caption\":\"");
    if (at != std::string::npos) result.caption = json.substr(at + 11, json.find('"', at + 11) - at - 11);
    std::remove((script + ".txt").c_str());
    std::remove(dump.c_str());
    return result;
}

}  // namespace

int main()
{
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t xvfb =
        Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (xvfb < 0 || number.empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    const std::string display = ":" + number;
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
        const Result r = Measure(display, row, index++);
        std::printf("%-36s %7.3f%% %9.1f %8.1f %8.1f   %s\n", row.what, r.cpuPerWall * 100, r.wakeups,
                    r.mainWakeups, r.audioWakeups, r.caption.c_str());
        std::fflush(stdout);
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return 0;
}
