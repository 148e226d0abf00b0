// Start-up time and memory, in a real window on a virtual X display (our own Xvfb, its
// screen mapped from a file so that what is painted can be seen at once): exec to the
// window mapped, and exec to the first frame painted in it, for the game with an audio
// device (SDL's dummy driver), the game without one (the host's real drivers probing and
// failing), and, as the reference, the bare SDL2 + OpenGL window bench_lightness sets the
// game beside (bench_bare_gl_window). Private anonymous memory a second after the first
// paint beside it. Then exec to the first presented frame headless, by the time
// of a dump written at the end of frame 1. Median and worst of the runs.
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

#include "bench/support/measure.h"
#include "tests/support/files.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_file.h"
#include "tests/support/x_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 15;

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

struct Figures {
    std::vector<double> map, paint, anonymousMb;
};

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
                Highest(firstFrame));
}

}  // namespace

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    const ScratchDir dir("bench-startup");
    WatchedScreen watched;
    if (!watched.Start(dir)) return 1;
    const std::string& display = watched.display;

    struct Subject {
        const char* what;
        std::vector<std::string> args, env;
        Figures figures;
    } subjects[] = {
        {"bare SDL2 + OpenGL window",
         {std::string(NELOX_BINARY_DIR) + "/bench_bare_gl_window"},
         {"DISPLAY=" + display},
         {}},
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
            const WatchedStart start = StartWatched(watched.x, watched.screen, s.args, s.env);
            if (start.paintMs < 0) {
                std::fprintf(stderr, "%s: no painted window\n", s.what);
                KillNow(start.pid);
                continue;
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const long anonymousKb = StatusKb(start.pid, "RssAnon:");
            KillNow(start.pid);
            s.figures.map.push_back(start.mapMs);
            s.figures.paint.push_back(start.paintMs);
            s.figures.anonymousMb.push_back(anonymousKb / 1024.0);
        }

    std::printf(
        "exec to window mapped and to first frame painted, ms; private anonymous memory, MB (%d runs)\n",
        kRuns);
    std::printf("%-34s %8s %8s %8s %8s %10s\n", "", "map", "worst", "paint", "worst", "anon");
    for (const Subject& s : subjects)
        std::printf("%-34s %8.1f %8.1f %8.1f %8.1f %10.1f\n", s.what, Median(s.figures.map),
                    Highest(s.figures.map), Median(s.figures.paint), Highest(s.figures.paint),
                    Median(s.figures.anonymousMb));
    Headless();
    return 0;
}
