// CPU cost of the game at rest: the real game in a paced window on a virtual X display
// (our own Xvfb), nothing happening for 10 s. Reports CPU time per second of wall time and
// the loop's frame rate, with frame skipping on and off side by side; and the same with
// the help panels scrolling in view, where every frame changes.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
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

// User + system CPU seconds of a process so far.
double CpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoul(field);
        if (i == 15) stime = std::stoul(field);
    }
    return double(utime + stime) / sysconf(_SC_CLK_TCK);
}

struct Result {
    double cpuPerWall = -1;
    std::string caption;
};

// panels: the help panels are slid in and scroll in view all the while, so every frame
// changes (in the panels' column).
Result Measure(const std::string& display, bool skip, bool panels)
{
    const std::string dir = "/tmp/nelox-bench-idle-" + std::to_string(getpid());
    const std::string script = dir + (skip ? "-on" : "-off") + (panels ? "-panels" : "") + ".txt";
    const std::string dump = script + ".json";
    // Show the frame rate in the caption, rest, dump the caption near the end, close.
    std::ofstream(script) << "1 key F down\n2 key F up\n" << (panels ? "3 key I down\n4 key I up\n" : "")
                          << "760 dump " << dump << "\n761 close\n";
    std::vector<std::string> args{std::string(NELOX_BINARY_DIR) + "/nelox", "--script", script};
    if (!skip) args.push_back("--no-frame-skip");
    const pid_t game = Spawn(args, {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"});
    Result result;
    if (game < 0) return result;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double cpu0 = CpuSeconds(game);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double cpu1 = CpuSeconds(game);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    int status = 0;
    for (int i = 0; i < 200 && waitpid(game, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waitpid(game, &status, WNOHANG) == 0) {
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
    }
    result.cpuPerWall = (cpu1 - cpu0) / wall;
    std::ifstream in(dump);
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = json.find("\"caption\":\"");
    if (at != std::string::npos) result.caption = json.substr(at + 11, json.find('"', at + 11) - at - 11);
    std::remove(script.c_str());
    std::remove(dump.c_str());
    return result;
}

}  // namespace

int main()
{
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t xvfb = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, fds[1]);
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
    const Result on = Measure(display, true, false);
    const Result off = Measure(display, false, false);
    const Result panelsOn = Measure(display, true, true);
    const Result panelsOff = Measure(display, false, true);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);

    std::printf("game in a paced window under Xvfb, 10 s each\n");
    std::printf("%-32s %18s   %s\n", "frame skipping", "CPU per wall second", "caption at the end");
    std::printf("%-32s %17.1f%%   %s\n", "on, at rest", on.cpuPerWall * 100, on.caption.c_str());
    std::printf("%-32s %17.1f%%   %s\n", "off, at rest", off.cpuPerWall * 100, off.caption.c_str());
    std::printf("%-32s %17.1f%%   %s\n", "on, panels scrolling in view", panelsOn.cpuPerWall * 100,
                panelsOn.caption.c_str());
    std::printf("%-32s %17.1f%%   %s\n", "off, panels scrolling in view", panelsOff.cpuPerWall * 100,
                panelsOff.caption.c_str());
    return 0;
}
