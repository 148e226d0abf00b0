// How light the game is beside a bare SDL2 + OpenGL window of its own size that draws a like
// scene (bench_bare_gl_window), measured side by side in one run on a private X server:
// exec to the window mapped and to the first painted frame (with Mesa's shader cache warm
// and off), private memory after start-up, CPU and wake-ups at rest with the music muted and
// playing (SDL's dummy audio driver, and a real PulseAudio server with a null sink that this
// program starts and ends, the server's own CPU beside), the help panels scrolling, the CPU
// of one flip of the solution at scale 1 and 2, the game's solver against tdoku, and the
// first frame under weston, native Wayland against XWayland. Every
// figure is the median of the rounds after a warm-up round; the table gives the spread too.
//
//     build/bench_lightness [--cores 0,1] [--rounds N] [--only start,rest,flip,solver,wayland]
//                           [--game PATH]
//
// --game measures another build of the game (a before and after in one way of measuring).
// --cores runs the whole scene (X server, sound server, game, solvers) on those cores only.
#include <X11/Xlib.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/measure.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_file.h"
#include "tests/support/x_server.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string cores;  // empty: all
    int rounds = 3;
    std::string only;  // empty: every section
    bool Runs(const char* section) const { return only.empty() || only.find(section) != std::string::npos; }
};

std::string gameBinary = std::string(NELOX_BINARY_DIR) + "/nelox";  // --game names another build's
const std::string kBare = std::string(NELOX_BINARY_DIR) + "/bench_bare_gl_window";
const std::string kSolve = std::string(NELOX_BINARY_DIR) + "/nelox-solve";

// "12.3 (11.9-13.0)": the median and, when the rounds differ, their range.
std::string Figure(const std::vector<double>& v, const char* format = "%.1f")
{
    if (v.empty()) return "-";
    char median[32], low[32], high[32];
    std::snprintf(median, sizeof median, format, Median(v));
    std::snprintf(low, sizeof low, format, Lowest(v));
    std::snprintf(high, sizeof high, format, Highest(v));
    if (std::strcmp(low, high) == 0) return median;
    return std::string(median) + " (" + low + "–" + high + ")";
}

std::string Ratio(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.empty() || b.empty() || Median(b) <= 0) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ×", Median(a) / Median(b));
    return text;
}

void Row(const std::string& what, const std::string& game, const std::string& bare, const std::string& ratio)
{
    std::printf("| %s | %s | %s | %s |\n", what.c_str(), game.c_str(), bare.c_str(), ratio.c_str());
    std::fflush(stdout);
}

// The environment of every game run: this display, no Wayland, scale as asked.
std::vector<std::string> GameEnv(const std::string& display, int scale, const std::string& audio)
{
    return {"DISPLAY=" + display, "WAYLAND_DISPLAY", "NELOX_SCALE=" + std::to_string(scale),
            "SDL_AUDIODRIVER=" + audio};
}

// --- start-up

void StartUp(const Options& o, Display* x, const ScreenFile& screen, const std::string& display)
{
    struct Subject {
        std::vector<std::string> args, env;
        std::vector<double> map, paint, paintCold, anonMb;
    } game{{gameBinary}, GameEnv(display, 1, "dummy"), {}, {}, {}, {}},
        bare{{kBare}, {"DISPLAY=" + display, "WAYLAND_DISPLAY"}, {}, {}, {}, {}};
    const int rounds = std::max(o.rounds, 5);
    for (int round = -1; round < rounds; ++round)  // round -1 warms the caches up
        for (Subject* s : {&bare, &game})
            for (const bool cold : {false, true}) {
                std::vector<std::string> env = s->env;
                if (cold) env.push_back("MESA_SHADER_CACHE_DISABLE=true");
                const WatchedStart start = StartWatched(x, screen, s->args, env);
                if (start.paintMs < 0) {
                    std::fprintf(stderr, "%s: no painted window\n", s->args[0].c_str());
                } else if (round >= 0) {
                    (cold ? s->paintCold : s->paint).push_back(start.paintMs);
                    if (!cold) {
                        s->map.push_back(start.mapMs);
                        std::this_thread::sleep_for(std::chrono::seconds(1));
                        s->anonMb.push_back(StatusKb(start.pid, "RssAnon:") / 1024.0);
                    }
                }
                KillNow(start.pid);
            }
    Row("exec → window mapped, ms", Figure(game.map), Figure(bare.map), Ratio(game.map, bare.map));
    Row("exec → first painted frame, ms", Figure(game.paint), Figure(bare.paint),
        Ratio(game.paint, bare.paint));
    Row("same, Mesa shader cache off, ms", Figure(game.paintCold), Figure(bare.paintCold),
        Ratio(game.paintCold, bare.paintCold));
    Row("private memory (RssAnon) 1 s after, MB", Figure(game.anonMb), Figure(bare.anonMb),
        Ratio(game.anonMb, bare.anonMb));
}

// --- a PulseAudio server of our own: its own runtime dir, one null sink, ended by its pid

class SoundServer {
public:
    explicit SoundServer(const ScratchDir& dir) : dir_(dir.string() + "/pulse")
    {
        std::filesystem::create_directories(dir_);
        SpawnOptions options;
        options.env = {"XDG_RUNTIME_DIR=" + dir_, "HOME=" + dir_, "XDG_CONFIG_HOME=" + dir_, "PULSE_SERVER",
                       "DBUS_SESSION_BUS_ADDRESS=disabled:"};
        options.out = ChildStream::File(dir_ + "/log");
        options.err = ChildStream::File(dir_ + "/log");
        options.endWithParent = true;
        pid_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                      "--system=no", "--disallow-exit", "--log-target=stderr", "--load=module-null-sink",
                      "--load=module-native-protocol-unix auth-anonymous=1 socket=" + Socket()},
                     options);
        for (int i = 0; i < 100 && pid_ > 0 && !std::filesystem::exists(Socket()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (pid_ > 0 && !std::filesystem::exists(Socket())) {
            error_ = ReadFile(dir_ + "/log");
            Stop(pid_);
            pid_ = -1;
        }
    }
    ~SoundServer()
    {
        if (pid_ > 0) Stop(pid_);
    }
    bool Up() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    const std::string& Error() const { return error_; }
    std::string Socket() const { return dir_ + "/native"; }
    std::vector<std::string> ClientEnv() const
    {
        return {"PULSE_SERVER=unix:" + Socket(), "XDG_RUNTIME_DIR=" + dir_};
    }

private:
    std::string dir_;
    pid_t pid_ = -1;
    std::string error_;
};

// --- at rest and scrolling

struct Use {
    std::vector<double> cpu, wakeups, serverCpu, serverWakeups;
};

constexpr int kSettleSeconds = 2, kMeasureSeconds = 5;

// One run: settles, then the CPU and wake-ups of pid (and of the server, when given) over
// the measured seconds.
void MeasureRest(pid_t pid, pid_t server, Use& use)
{
    std::this_thread::sleep_for(std::chrono::seconds(kSettleSeconds));
    const auto before = ThreadUses(pid);
    const auto serverBefore = server > 0 ? ThreadUses(server) : decltype(before){};
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kMeasureSeconds));
    const auto after = ThreadUses(pid);
    const auto serverAfter = server > 0 ? ThreadUses(server) : decltype(before){};
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const Rates game = RatesBetween(before, after, wall);
    use.cpu.push_back(game.cpu * 100);
    use.wakeups.push_back(game.wakeups);
    if (server > 0) {
        const Rates s = RatesBetween(serverBefore, serverAfter, wall);
        use.serverCpu.push_back(s.cpu * 100);
        use.serverWakeups.push_back(s.wakeups);
    }
}

void Rest(const Options& o, const std::string& display, const ScratchDir& dir)
{
    SoundServer pulse(dir);
    if (!pulse.Up()) std::fprintf(stderr, "no PulseAudio server: %s\n", pulse.Error().c_str());
    const std::string muted = (dir / "muted.txt").string(), playing = (dir / "playing.txt").string(),
                      panels = (dir / "panels.txt").string();
    WriteFile(muted, "2 key M down\n3 key M up\n");
    WriteFile(playing, "# nothing happens\n");
    WriteFile(panels, "3 key I down\n4 key I up\n");
    struct Case {
        const char* what;
        bool bare, real;  // real: the PulseAudio server, else the dummy driver
        std::string script;
        Use use;
    } cases[] = {
        {"at rest, bare window", true, false, "", {}},
        {"at rest, music muted, dummy audio", false, false, muted, {}},
        {"at rest, music playing, dummy audio", false, false, playing, {}},
        {"at rest, music muted, PulseAudio", false, true, muted, {}},
        {"at rest, music playing, PulseAudio", false, true, playing, {}},
        {"help panels scrolling, music on dummy audio", false, false, panels, {}},
    };
    for (int round = -1; round < o.rounds; ++round)
        for (Case& c : cases) {
            if (c.real && !pulse.Up()) continue;
            SpawnOptions options;
            options.out = ChildStream::Null();
            options.err = ChildStream::Null();
            options.endWithParent = true;
            std::vector<std::string> args;
            if (c.bare) {
                args = {kBare};
                options.env = {"DISPLAY=" + display, "WAYLAND_DISPLAY"};
            } else {
                args = {gameBinary, "--script", c.script};
                options.env = GameEnv(display, 1, c.real ? "pulseaudio" : "dummy");
                if (c.real)
                    for (const std::string& e : pulse.ClientEnv()) options.env.push_back(e);
            }
            const pid_t pid = Spawn(args, options);
            Use scratch;
            MeasureRest(pid, c.real ? pulse.Pid() : -1, round < 0 ? scratch : c.use);
            KillNow(pid);
        }
    for (const Case& c : cases) {
        if (c.real && !pulse.Up()) {
            Row(std::string(c.what) + ", %CPU, wake-ups/s", "(no PulseAudio)", "", "");
            continue;
        }
        const std::string figures = Figure(c.use.cpu, "%.3f") + " %, " + Figure(c.use.wakeups) + "/s";
        if (c.bare) {
            Row("at rest, %CPU, wake-ups/s", "", figures, "");
            continue;
        }
        std::string note;
        if (c.real)
            note = "server " + Figure(c.use.serverCpu, "%.3f") + " %, " + Figure(c.use.serverWakeups) + "/s";
        Row(std::string(c.what) + ", %CPU, wake-ups/s", figures, note, "");
    }
}

// --- the flip of the solution

// Starts args, waits for its end, and gives the CPU seconds of all its threads; -1 when it
// did not end within the time or failed.
double CpuOfRun(const std::vector<std::string>& args, const std::vector<std::string>& env,
                const std::string& stdinPath = "")
{
    SpawnOptions options;
    options.env = env;
    if (!stdinPath.empty()) options.in = ChildStream::File(stdinPath);
    options.out = ChildStream::Null();
    options.err = ChildStream::Null();
    options.endWithParent = true;
    const pid_t pid = Spawn(args, options);
    if (pid < 0) return -1;
    int status = 0;
    rusage use{};
    if (wait4(pid, &status, 0, &use) != pid) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

constexpr int kFlips = 8, kFirstFlip = 90, kFlipEvery = 45;

// A script that clicks the solution button kFlips times (or, as the baseline of the same
// length, never) and then closes the game.
std::string FlipScript(bool flips)
{
    std::string script = "1 mouse 655 428\n";
    for (int i = 0; flips && i < kFlips; ++i) {
        const int frame = kFirstFlip + i * kFlipEvery;
        script += std::to_string(frame) + " button 0 down\n" + std::to_string(frame + 1) + " button 0 up\n";
    }
    return script + std::to_string(kFirstFlip + kFlips * kFlipEvery + 20) + " close\n";
}

void Flip(const Options& o, const std::string& display, const ScratchDir& dir)
{
    const std::string flips = (dir / "flips.txt").string(), still = (dir / "still.txt").string();
    WriteFile(flips, FlipScript(true));
    WriteFile(still, FlipScript(false));
    std::vector<double> perFlip[2];
    for (int round = -1; round < o.rounds; ++round)
        for (int scale : {1, 2}) {
            const std::vector<std::string> env = GameEnv(display, scale, "dummy");
            const double with = CpuOfRun({gameBinary, "--script", flips}, env);
            const double without = CpuOfRun({gameBinary, "--script", still}, env);
            if (with < 0 || without < 0) {
                std::fprintf(stderr, "a flip run at scale %d failed\n", scale);
                continue;
            }
            if (round >= 0) perFlip[scale - 1].push_back((with - without) / kFlips * 1000);
        }
    Row("CPU per flip of the solution, scale 1, ms", Figure(perFlip[0]), "", "");
    Row("CPU per flip of the solution, scale 2, ms", Figure(perFlip[1]), "",
        Ratio(perFlip[1], perFlip[0]) + " scale 1");
}

// --- the solver against tdoku

std::string TdokuBinary()
{
    bool avx2 = false;
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string word; cpuinfo >> word && !avx2;) avx2 = word == "avx2";
    const char* name = avx2 ? "tdoku-solve" : "tdoku-solve-sse2";
    for (std::filesystem::path at = std::filesystem::absolute(NELOX_SOURCE_DIR); at.has_relative_path();
         at = at.parent_path()) {
        const std::filesystem::path tdoku = at / "shared" / "tools" / name;
        if (access(tdoku.c_str(), X_OK) == 0) return tdoku.string();
    }
    return "";
}

std::vector<std::string> PuzzleLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(path));
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 81 && line[0] != '#') lines.push_back(line.substr(0, 81));
    return lines;
}

// The lines repeated to about count puzzles, written to path.
void Repeated(const std::vector<std::string>& lines, size_t count, const std::string& path)
{
    std::string text;
    for (size_t i = 0; !lines.empty() && i < count; ++i) text += lines[i % lines.size()] + "\n";
    WriteFile(path, text);
}

void Solver(const Options& o, const ScratchDir& dir)
{
    const std::string tdoku = TdokuBinary();
    if (tdoku.empty()) {
        Row("solver against tdoku", "(tdoku-solve not found beside the sources: skipped)", "", "");
        return;
    }
    // Several solutions: the boards of the sparse set and of tdoku's own tests that tdoku
    // finds two solutions for.
    std::vector<std::string> candidates =
        PuzzleLines(std::string(NELOX_SOURCE_DIR) + "/bench/data/sparse.txt");
    for (const std::string& line :
         PuzzleLines(std::string(NELOX_SOURCE_DIR) + "/tests/data/tdoku/tdoku_test.txt"))
        candidates.push_back(line);
    const std::string candidatesPath = (dir / "candidates.txt").string();
    Repeated(candidates, candidates.size(), candidatesPath);
    const ProgramRun counted = RunProgram(tdoku, {"2"}, {}, 60, candidatesPath);
    std::vector<std::string> several;
    std::istringstream answers(counted.out);
    for (std::string line; std::getline(answers, line);)
        if (line.size() > 83 && line.compare(81, 3, ":2:") == 0) several.push_back(line.substr(0, 81));
    struct Set {
        const char* what;
        std::vector<std::string> lines;
        std::vector<double> nelox, tdoku;  // µs per puzzle
    } sets[] = {
        {"solver, hard set, µs per puzzle",
         PuzzleLines(std::string(NELOX_SOURCE_DIR) + "/bench/data/hard.txt"),
         {},
         {}},
        {"solver, several solutions, µs per puzzle", several, {}, {}},
    };
    constexpr size_t kPuzzles = 50000;  // enough that a process's start-up is noise
    const std::string empty = (dir / "empty.txt").string();
    WriteFile(empty, "");
    for (Set& s : sets) {
        const std::string input = (dir / "solver-input.txt").string();
        Repeated(s.lines, kPuzzles, input);
        for (int round = -1; round < std::max(o.rounds, 5); ++round) {
            // A process's own start-up is not the solver's.
            const double nelox = CpuOfRun({kSolve, input}, {}) - CpuOfRun({kSolve, empty}, {});
            const double td = CpuOfRun({tdoku, "2"}, {}, input) - CpuOfRun({tdoku, "2"}, {}, empty);
            if (round < 0) continue;
            s.nelox.push_back(nelox / kPuzzles * 1e6);
            s.tdoku.push_back(td / kPuzzles * 1e6);
        }
        Row(std::string(s.what) + " (" + std::to_string(s.lines.size()) + " boards)", Figure(s.nelox), "",
            Ratio(s.nelox, s.tdoku) + " tdoku " + Figure(s.tdoku));
    }
}

// --- native Wayland against XWayland, under one weston

// A weston of our own, on our X server through its x11 backend (the headless backend has no
// seat, and SDL cannot start without one), with its own runtime dir and XWayland; ended by
// its pid.
class Compositor {
public:
    Compositor(const ScratchDir& dir, const std::string& display) : dir_(dir.string() + "/wayland")
    {
        std::filesystem::create_directories(dir_);
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
        SpawnOptions options;
        options.env = {"DISPLAY=" + display, "XDG_RUNTIME_DIR=" + dir_, "WAYLAND_DISPLAY", "WAYLAND_SOCKET"};
        options.out = ChildStream::Null();
        options.err = ChildStream::Null();
        options.endWithParent = true;
        pid_ = Spawn({"weston", "--backend=x11-backend.so", "--socket=" + kSocket, "--width=1024",
                      "--height=768", "--xwayland", "--idle-time=0", "--log=" + dir_ + "/log"},
                     options);
        for (int i = 0; i < 100 && pid_ > 0 && xDisplay_.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::string log = ReadFile(dir_ + "/log");
            const size_t at = log.find("xserver listening on display ");
            if (at != std::string::npos && std::filesystem::exists(dir_ + "/" + kSocket))
                xDisplay_ = log.substr(at + 29, log.find('\n', at) - at - 29);
        }
        if (pid_ > 0 && xDisplay_.empty()) {
            error_ = ReadFile(dir_ + "/log");
            Stop(pid_);
            pid_ = -1;
        }
    }
    ~Compositor()
    {
        if (pid_ > 0) Stop(pid_);
    }
    bool Up() const { return pid_ > 0; }
    const std::string& Error() const { return error_; }
    std::vector<std::string> WaylandEnv() const
    {
        return {"DISPLAY", "WAYLAND_DISPLAY=" + kSocket, "XDG_RUNTIME_DIR=" + dir_,
                "SDL_VIDEODRIVER=wayland"};
    }
    std::vector<std::string> XWaylandEnv() const
    {
        return {"DISPLAY=" + xDisplay_, "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR=" + dir_, "SDL_VIDEODRIVER=x11"};
    }

private:
    const std::string kSocket = "nelox-bench";
    std::string dir_, xDisplay_;
    pid_t pid_ = -1;
    std::string error_;
};

// Exec to the end of the game's first presented frame, by the time its frame-1 dump was
// written; -1 when the run failed.
double FirstPresentedMs(const std::vector<std::string>& env, const ScratchDir& dir)
{
    const std::string script = (dir / "first-frame.txt").string(), dump = (dir / "first-frame.json").string();
    WriteFile(script, "1 dump " + dump + "\n2 close\n");
    std::remove(dump.c_str());
    std::vector<std::string> all = {"NELOX_SCALE=1", "SDL_AUDIODRIVER=dummy"};
    all.insert(all.end(), env.begin(), env.end());
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    SpawnOptions options;
    options.env = all;
    options.out = ChildStream::Null();
    options.err = ChildStream::Null();
    options.endWithParent = true;
    const pid_t pid = Spawn({gameBinary, "--script", script}, options);
    const int status = WaitExit(pid, 20000);
    if (status < 0) KillNow(pid);
    struct stat info {};
    if (status != 0 || stat(dump.c_str(), &info) != 0) return -1;
    return (info.st_mtim.tv_sec - wall.tv_sec) * 1e3 + (info.st_mtim.tv_nsec - wall.tv_nsec) / 1e6;
}

void Wayland(const Options& o, const std::string& display, const ScratchDir& dir)
{
    Compositor weston(dir, display);
    if (!weston.Up()) {
        Row("Wayland", "(no weston: " + weston.Error().substr(0, 200) + ")", "", "");
        return;
    }
    std::vector<double> native, xwayland;
    for (int round = -1; round < std::max(o.rounds, 5); ++round) {
        const double n = FirstPresentedMs(weston.WaylandEnv(), dir);
        const double x = FirstPresentedMs(weston.XWaylandEnv(), dir);
        if (n < 0 || x < 0) std::fprintf(stderr, "a run under weston failed\n");
        if (round < 0) continue;
        if (n >= 0) native.push_back(n);
        if (x >= 0) xwayland.push_back(x);
    }
    Row("under weston: exec → first frame presented, native Wayland, ms", Figure(native), "",
        Ratio(native, xwayland) + " XWayland " + Figure(xwayland));
}

bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--cores" || arg == "--rounds" || arg == "--only" || arg == "--game") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--game") gameBinary = value;
            if (arg == "--cores") o.cores = value;
            if (arg == "--only") o.only = value;
            if (arg == "--rounds") o.rounds = std::atoi(value.c_str());
            if (o.rounds < 1) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Pins this process, and so everything it starts, to the listed cores.
bool Pin(const std::string& cores)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::istringstream in(cores);
    for (std::string item; std::getline(in, item, ',');) {
        char* end = nullptr;
        const long core = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end || core < 0 || core >= CPU_SETSIZE) return false;
        CPU_SET(core, &set);
    }
    return CPU_COUNT(&set) > 0 && sched_setaffinity(0, sizeof set, &set) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(
            stderr,
            "usage: %s [--cores 0,1] [--rounds N] [--only start,rest,flip,solver,wayland] [--game PATH]\n",
            argv[0]);
        return 2;
    }
    if (!o.cores.empty() && !Pin(o.cores)) {
        std::fprintf(stderr, "--cores %s: not a list of this machine's cores\n", o.cores.c_str());
        return 2;
    }
    const ScratchDir dir("bench-lightness");
    WatchedScreen watched;
    if (!watched.Start(dir, "2048x1536x24")) return 1;  // room for the window at scale 2
    const std::string& display = watched.display;

    std::printf("%s on %s, %d rounds after a warm-up (start-up and solver: at least 5); median (range)\n\n",
                gameBinary.c_str(), o.cores.empty() ? "all cores" : ("cores " + o.cores).c_str(), o.rounds);
    std::printf("| | Nelox | bare SDL2+GL | Nelox ÷ bare |\n|---|---|---|---|\n");
    if (o.Runs("start")) StartUp(o, watched.x, watched.screen, display);
    if (o.Runs("rest")) Rest(o, display, dir);
    if (o.Runs("flip")) Flip(o, display, dir);
    if (o.Runs("solver")) Solver(o, dir);
    if (o.Runs("wayland")) Wayland(o, display, dir);
    return 0;
}
