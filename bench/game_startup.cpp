// Start-up time and memory, in a real window on a virtual X display (our own Xvfb, its
// screen mapped from a file so that what is painted can be seen at once): exec to the
// window mapped, and exec to the first frame painted in it, for the game with an audio
// device (SDL's dummy driver), the game without one (the host's real drivers probing and
// failing), and, as the reference, a bare SDL2 + OpenGL window that paints on its first
// event (this program run with --bare-window). Private anonymous memory a second after
// the first paint beside it. Then exec to the first presented frame headless, by the time
// of a dump written at the end of frame 1. Median and worst of the runs.
#include <SDL.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_file.h"
#include "tests/support/x_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 15;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Starts a program with its output and errors dropped; -1 when it could not start.
pid_t StartQuiet(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    SpawnOptions options;
    options.env = env;
    options.out = ChildStream::Null();
    options.err = ChildStream::Null();
    options.endWithParent = true;
    return Spawn(args, options);
}

// Ends a run at once: its end is not what is measured.
void Kill(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    WaitExit(pid, 5000);
}

long AnonymousKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string name; in >> name;) {
        if (name == "Anonymous:") {
            long kb = -1;
            in >> kb;
            return kb;
        }
        in.ignore(1 << 12, '\n');
    }
    return -1;
}

// Not black: something was painted there.
bool Painted(const ScreenFile& screen, int x, int y)
{
    std::uint8_t rgb[3];
    return screen.Pixel(x, y, rgb) && (rgb[0] > 8 || rgb[1] > 8 || rgb[2] > 8);
}

struct Start {
    double mapMs = -1, paintMs = -1;
    long anonymousKb = -1;
};

// One start of args in a window: waits for the top-level window to map (the X server
// tells), then for its client area to show anything but the black root (the screen file).
Start StartInWindow(Display* x, const ScreenFile& screen, const std::vector<std::string>& args,
                    const std::vector<std::string>& env)
{
    Start start;
    XSync(x, True);  // what earlier runs left in the queue is not this run's
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = StartQuiet(args, env);
    if (pid < 0) return start;
    const Clock::time_point limit = t0 + std::chrono::seconds(10);
    Window window = 0;
    while (!window && Clock::now() < limit) {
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
    if (window && XGetWindowAttributes(x, window, &at)) {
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
        std::this_thread::sleep_for(std::chrono::seconds(1));
        start.anonymousKb = AnonymousKb(pid);
    }
    Kill(pid);
    return start;
}

struct Figures {
    std::vector<double> map, paint, anonymousMb;
};

double Median(std::vector<double> v)
{
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Worst(const std::vector<double>& v)
{
    return v.empty() ? -1 : *std::max_element(v.begin(), v.end());
}

// The reference: a bare SDL2 + OpenGL window like the game's, which paints on its first event.
int BareWindow()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 894, 567,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return 1;
    using ClearColor = void (*)(float, float, float, float);
    using ClearBits = void (*)(unsigned);
    auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<ClearBits>(SDL_GL_GetProcAddress("glClear"));
    for (SDL_Event event; SDL_WaitEvent(&event);) {
        if (event.type == SDL_QUIT) break;
        clearColor(0.1f, 0.2f, 0.4f, 1.0f);
        clear(0x4000);  // GL_COLOR_BUFFER_BIT
        SDL_GL_SwapWindow(window);
    }
    return 0;
}

// Exec to the first presented frame, headless: the dump of frame 1 is written right after it.
void Headless()
{
    const ScratchDir dir("bench-startup-headless");
    const std::string script = (dir / "script.txt").string(), dump = (dir / "dump.json").string();
    WriteFile(script, "1 dump " + dump + "\n");
    std::vector<double> firstFrame;
    for (int run = 0; run < kRuns; ++run) {
        std::remove(dump.c_str());
        timespec wall{};
        clock_gettime(CLOCK_REALTIME, &wall);
        const pid_t pid = StartQuiet({NeloxBinary(), "--headless", "--script", script}, {});
        const int status = WaitExit(pid, 60000);
        struct stat info {};
        if (status != 0 || stat(dump.c_str(), &info) != 0) {
            std::fprintf(stderr, "the headless game failed (status %d)\n", status);
            break;
        }
        firstFrame.push_back((info.st_mtim.tv_sec - wall.tv_sec) * 1e3 +
                             (info.st_mtim.tv_nsec - wall.tv_nsec) / 1e6);
    }
    std::printf("%-34s %8s %8s %8.1f %8.1f\n", "game headless (first presented)", "", "", Median(firstFrame),
                Worst(firstFrame));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return BareWindow();

    const ScratchDir dir("bench-startup");
    XServerOptions options;
    options.frameBufferDir = dir.string();
    options.moreArguments = {"-br"};
    PrivateXServer xvfb;
    if (!xvfb.Start(options)) {
        std::fprintf(stderr, "%s\n", xvfb.Error().c_str());
        return 1;
    }
    const std::string display = xvfb.Name();
    Display* x = XOpenDisplay(display.c_str());
    ScreenFile screen;
    if (!x || !screen.Open(dir)) {
        std::fprintf(stderr, "no connection to %s or its screen file\n", display.c_str());
        return 1;
    }
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);

    struct Subject {
        const char* what;
        std::vector<std::string> args, env;
        Figures figures;
    } subjects[] = {
        {"bare SDL2 + OpenGL window", {argv[0], "--bare-window"}, {"DISPLAY=" + display}, {}},
        {"game, audio device",
         {std::string(NELOX_BINARY_DIR) + "/nelox"},
         {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"},
         {}},
        {"game, no audio device",
         {std::string(NELOX_BINARY_DIR) + "/nelox"},
         {"DISPLAY=" + display, "SDL_AUDIODRIVER"},
         {}},
    };
    // Taking turns spreads the machine's ups and downs over all three alike.
    for (int run = 0; run < kRuns; ++run)
        for (Subject& s : subjects) {
            const Start start = StartInWindow(x, screen, s.args, s.env);
            if (start.paintMs < 0) {
                std::fprintf(stderr, "%s: no painted window\n", s.what);
                continue;
            }
            s.figures.map.push_back(start.mapMs);
            s.figures.paint.push_back(start.paintMs);
            s.figures.anonymousMb.push_back(start.anonymousKb / 1024.0);
        }
    XCloseDisplay(x);
    xvfb.Stop();

    std::printf(
        "exec to window mapped and to first frame painted, ms; private anonymous memory, MB (%d runs)\n",
        kRuns);
    std::printf("%-34s %8s %8s %8s %8s %10s\n", "", "map", "worst", "paint", "worst", "anon");
    for (const Subject& s : subjects)
        std::printf("%-34s %8.1f %8.1f %8.1f %8.1f %10.1f\n", s.what, Median(s.figures.map),
                    Worst(s.figures.map), Median(s.figures.paint), Worst(s.figures.paint),
                    Median(s.figures.anonymousMb));
    Headless();
    return 0;
}
