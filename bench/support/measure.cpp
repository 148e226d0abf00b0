// What the benchmarks that watch other processes share (see measure.h).
#include "bench/support/measure.h"

#include <dirent.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Not black: something was painted there.
bool Painted(const ScreenFile& screen, int x, int y)
{
    std::uint8_t rgb[3];
    // Each channel up to 8 still counts as black, so (8, 8, 8) is unpainted and (9, 0, 0) is
    // painted. A pixel that cannot be read counts as unpainted too.
    return screen.Pixel(x, y, rgb) && (rgb[0] > 8 || rgb[1] > 8 || rgb[2] > 8);
}

}  // namespace

std::map<std::string, ThreadUse> ThreadUses(pid_t pid)
{
    std::map<std::string, ThreadUse> threads;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(dir.c_str());
    if (!tasks) return threads;
    while (dirent* entry = readdir(tasks)) {
        // Skips the "." and ".." entries; the other names in this directory are thread ids.
        if (entry->d_name[0] == '.') continue;
        const std::string task = dir + "/" + entry->d_name;
        ThreadUse use;
        use.name = ReadFile(task + "/comm");
        if (!use.name.empty() && use.name.back() == '\n') use.name.pop_back();
        // The first field of schedstat is the time spent on the CPU, in nanoseconds; the fields
        // after it are left unread.
        std::istringstream(ReadFile(task + "/schedstat")) >> use.cpuNs;
        std::istringstream status(ReadFile(task + "/status"));
        // Matching at position 0 keeps the two counters apart, since one name ends with the other.
        // With 12 voluntary and 3 nonvoluntary switches, the sum is 15.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                use.switches += std::stol(line.substr(line.find(':') + 1));
        threads[entry->d_name] = use;
    }
    closedir(tasks);
    return threads;
}

Rates RatesBetween(const std::map<std::string, ThreadUse>& before,
                   const std::map<std::string, ThreadUse>& after, double wallSeconds)
{
    Rates rates;
    if (wallSeconds <= 0) return rates;
    // Walking the later sample means a thread that ended in between adds nothing, not even what it
    // used before ending. A thread going from 2e8 to 7e8 ns over 2 seconds adds 0.25 to cpu.
    for (const auto& [tid, use] : after) {
        const auto was = before.find(tid);
        rates.cpu += (use.cpuNs - (was == before.end() ? 0 : was->second.cpuNs)) / 1e9 / wallSeconds;
        rates.wakeups += (use.switches - (was == before.end() ? 0 : was->second.switches)) / wallSeconds;
    }
    return rates;
}

long StatusKb(pid_t pid, const char* key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string name; in >> name;) {
        if (name == key) {
            long kb = -1;
            in >> kb;
            return kb;
        }
        // Drops the rest of the line, so that the next read starts at a key again. The key is
        // compared as a whole word, colon included.
        in.ignore(1 << 12, '\n');
    }
    return -1;
}

// Takes its own copy, because sorting reorders it. For 4, 1, 3, 2 the middle pair is 2 and 3,
// giving 2.5.
double Median(std::vector<double> values)
{
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Lowest(const std::vector<double>& values)
{
    return values.empty() ? -1 : *std::min_element(values.begin(), values.end());
}

double Highest(const std::vector<double>& values)
{
    return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

WatchedStart StartWatched(Display* x, const ScreenFile& screen, const std::vector<std::string>& args,
                          const std::vector<std::string>& env)
{
    WatchedStart start;
    XSync(x, True);  // what earlier runs left in the queue is not this run's
    SpawnOptions options;
    options.env = env;
    options.out = ChildStream::Null();
    options.err = ChildStream::Null();
    options.endWithParent = true;
    // Taken before Spawn, so both figures include the cost of creating the process.
    const Clock::time_point t0 = Clock::now();
    start.pid = Spawn(args, options);
    if (start.pid < 0) return start;
    const Clock::time_point limit = t0 + std::chrono::seconds(10);
    Window window = 0;
    while (!window && Clock::now() < limit) {
        // XNextEvent blocks on an empty queue; asking XPending first keeps the time limit in
        // force.
        while (XPending(x)) {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(x)) {
                start.mapMs = Ms(Clock::now() - t0);
                window = event.xmap.window;
            }
        }
        if (!window) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    XWindowAttributes at{};
    // The window is a child of the root, so its position is in screen coordinates. If this fails
    // after a map was seen, mapMs stays set and paintMs stays -1.
    if (!window || !XGetWindowAttributes(x, window, &at)) return start;
    // The limit still counts from t0: a slow map leaves less time for the first paint.
    while (Clock::now() < limit) {
        bool painted = false;
        for (int i = 1; i < 4 && !painted; ++i)
            for (int j = 1; j < 4 && !painted; ++j)
                painted = Painted(screen, at.x + at.width * i / 4, at.y + at.height * j / 4);
        if (painted) {
            start.paintMs = Ms(Clock::now() - t0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return start;
}

bool WatchedScreen::Start(const ScratchDir& dir, const char* geometry)
{
    XServerOptions options;
    if (geometry) options.screen = geometry;
    options.frameBufferDir = dir.string();
    options.moreArguments = {"-br"};
    if (!xvfb.Start(options)) {
        std::fprintf(stderr, "%s\n", xvfb.Error().c_str());
        return false;
    }
    display = xvfb.Name();
    x = XOpenDisplay(display.c_str());
    if (!x || !screen.Open(dir)) {
        std::fprintf(stderr, "no connection to %s or its screen file\n", display.c_str());
        return false;
    }
    // Without this selection no MapNotify reaches the connection, and StartWatched would wait out
    // its limit.
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    return true;
}

WatchedScreen::~WatchedScreen()
{
    // The destructor's body runs before the members are destroyed, so the connection closes while
    // xvfb still exists. x is null if Start never got a connection.
    if (x) XCloseDisplay(x);
}

void KillNow(pid_t pid)
{
    // A failed start leaves pid at -1, and kill would take -1 as every process it may signal and 0
    // as the caller's own group.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    WaitExit(pid, 5000);
}
