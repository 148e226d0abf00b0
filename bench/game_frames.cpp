// The running game in one process on the real OpenGL path. Headless and unpaced: resident
// and private memory after start-up, the cost of an idle frame, the longest frame of a
// solution flip (its switch frame solves and rebuilds all 81 stones), and the peak resident
// memory over a long run of flips. Then in a paced window on a private X server (the
// program runs itself again there): CPU per wall second with the help panels
// scrolling in view and with the board flipping again and again, with the allocations the
// frames made. Prints a table. NELOX_RENDERER=plain measures the plain renderer, as the
// game takes it.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "game/frame_hooks.h"
#include "game/sudoku_game.h"
#include "platform/d3d9/d3d9_query.h"
#include "platform/win/host.h"
#include "platform/win/window.h"
#include "tests/support/process.h"
#include "tests/support/x_server.h"

// --- every allocation of the program is counted
namespace {
std::atomic<long> allocations{0};
// Out of line, so the compiler does not pair a visible malloc with operator delete.
[[gnu::noinline]] void* Allocate(std::size_t size)
{
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void Free(void* p)
{
    std::free(p);
}
}  // namespace
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    Free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Free(p);
}
void operator delete[](void* p) noexcept
{
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

// kB values of /proc/self/status (VmRSS, VmHWM) and smaps_rollup (Anonymous).
long ProcField(const char* file, const char* key)
{
    std::ifstream in(file);
    std::string name;
    long value = -1;
    while (in >> name) {
        if (name == key) {
            in >> value;
            return value;
        }
        in.ignore(1 << 12, '\n');
    }
    return -1;
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool StartGame(CSudokuGame** game)
{
    if (!CreateMainWindow("Nelox", kMainClientWidth, kMainClientHeight)) {
        std::fprintf(stderr, "no window\n");
        return false;
    }
    *game = new CSudokuGame;
    if (!(*game)->StartUp(nullptr)) {
        std::fprintf(stderr, "no device\n");
        return false;
    }
    return true;
}

// --- headless, unpaced

class FrameTimer : public FrameHooks {
public:
    void OnFrameStart(CSudokuGame& game, int frame) override
    {
        start_ = Clock::now();
        if (frame == kFlipStart || frame == kFlipStart + 60) game.flipActive = true;
        if (frame > kFlipStart + 100 && !game.flipActive) game.flipActive = true;  // flip after flip
    }
    void OnFrameEnd(CSudokuGame& game, int frame) override
    {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
        if (frame > 5 && frame < kFlipStart) idle.push_back(ms);
        if (frame >= kFlipStart && frame < kFlipStart + 36) flipShow.push_back(ms);
        if (frame >= kFlipStart + 60 && frame < kFlipStart + 96) flipHide.push_back(ms);
        if (frame >= kFlipStart + 100 + kFlipFrames) game.running = false;
    }

    static constexpr int kFlipStart = 200;
    static constexpr int kFlipFrames = 700;
    std::vector<double> idle, flipShow, flipHide;

private:
    Clock::time_point start_;
};

double Percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

bool PlainRenderer()
{
    const char* renderer = std::getenv("NELOX_RENDERER");
    return renderer && std::strcmp(renderer, "plain") == 0;
}

int Headless()
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // No real input devices or dialogs in a benchmark.
    ChooseHost({.headless = true, .paced = false, .scripted = true, .plainRenderer = PlainRenderer()});

    const auto t0 = Clock::now();
    CSudokuGame* game = nullptr;
    if (!StartGame(&game)) return 1;
    const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const long rss = ProcField("/proc/self/status", "VmRSS:");
    const long anon = ProcField("/proc/self/smaps_rollup", "Anonymous:");

    FrameTimer timer;
    SetFrameHooks(&timer);
    game->RunFrameLoop();
    SetFrameHooks(nullptr);
    const long peak = ProcField("/proc/self/status", "VmHWM:");

    std::printf("%-52s %10s\n", "headless, unpaced", "value");
    std::printf("%-52s %8.1f ms\n", "window + StartUp (in process)", startMs);
    std::printf("%-52s %8ld MB\n", "resident memory after start-up", rss / 1024);
    std::printf("%-52s %8.1f MB\n", "private anonymous memory after start-up", anon / 1024.0);
    std::printf("%-52s %8.3f ms\n", "idle frame, median", Percentile(timer.idle, 0.5));
    std::printf("%-52s %8.3f ms\n", "idle frame, 99th percentile", Percentile(timer.idle, 0.99));
    std::printf("%-52s %8.3f ms\n", "flip to the solution, longest frame",
                *std::max_element(timer.flipShow.begin(), timer.flipShow.end()));
    std::printf("%-52s %8.3f ms\n", "flip back, longest frame",
                *std::max_element(timer.flipHide.begin(), timer.flipHide.end()));
    std::printf("%-52s %8ld MB\n", "peak resident memory, 700 frames of flips after", peak / 1024);
    game->ReleaseMusic();
    delete game;
    return 0;
}

// --- in a paced window

// Runs one animation for 12 s; the last 10 s are measured.
class Animation : public FrameHooks {
public:
    explicit Animation(bool flips) : flips_(flips) {}
    void OnFrameStart(CSudokuGame& game, int frame) override
    {
        if (!flips_ && frame == 2) game.ToggleInfoPanels();
        if (flips_ && !game.flipActive) game.flipActive = true;
        if (frame == kFirst) {
            cpu0_ = CpuSeconds();
            wall0_ = Clock::now();
            drawn0_ = FramesDrawn();
            skipped0_ = FramesSkipped();
            allocations0_ = allocations;
        }
        allocationsAtStart_ = allocations;
    }
    void OnFrameEnd(CSudokuGame& game, int frame) override
    {
        if (frame >= kFirst && allocations != allocationsAtStart_) ++framesAllocating;
        if (frame < kLast) return;
        cpuPerWall = (CpuSeconds() - cpu0_) / std::chrono::duration<double>(Clock::now() - wall0_).count();
        rate = (kLast - kFirst + 1) / std::chrono::duration<double>(Clock::now() - wall0_).count();
        drawn = FramesDrawn() - drawn0_;
        skipped = FramesSkipped() - skipped0_;
        allocated = allocations - allocations0_;
        game.running = false;
    }

    static constexpr int kFirst = 121, kLast = 720;
    double cpuPerWall = 0, rate = 0;
    long long drawn = 0, skipped = 0;
    long allocated = 0, framesAllocating = 0;

private:
    const bool flips_;
    double cpu0_ = 0;
    Clock::time_point wall0_;
    long long drawn0_ = 0, skipped0_ = 0;
    long allocations0_ = 0, allocationsAtStart_ = 0;
};

int InWindow(const char* what)
{
    const bool flips = std::strcmp(what, "flips") == 0;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ChooseHost({.scripted = true, .plainRenderer = PlainRenderer()});
    CSudokuGame* game = nullptr;
    if (!StartGame(&game)) return 1;
    Animation animation(flips);
    SetFrameHooks(&animation);
    game->RunFrameLoop();
    SetFrameHooks(nullptr);
    std::printf("%-36s %7.1f%% %8.1f/s %6lld drawn %6lld skipped %6ld allocations in %ld frames\n",
                flips ? "the board flipping again and again" : "help panels scrolling in view",
                animation.cpuPerWall * 100, animation.rate, animation.drawn, animation.skipped,
                animation.allocated, animation.framesAllocating);
    std::fflush(stdout);
    game->ReleaseMusic();
    delete game;
    return 0;
}

// This program again, in a window on a private X server of its own.
void RunInWindow(const char* self, const char* what)
{
    PrivateXServer x;
    if (!x.Start()) {
        std::printf("%-36s (no X server: %s)\n", what, x.Error().c_str());
        return;
    }
    SpawnOptions options;
    options.env = {"DISPLAY=" + x.Name(), "WAYLAND_DISPLAY"};
    options.endWithParent = true;
    const pid_t pid = Spawn({self, "--window", what}, options);
    if (pid < 0 || WaitExit(pid, 120000) < 0) {
        std::printf("%-36s (the run in a window did not end)\n", what);
        Stop(pid);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--window") == 0) return InWindow(argv[2]);
    if (Headless() != 0) return 1;
    std::printf("\nin a paced window under Xvfb, 10 s each: CPU per wall second, loop rate, frames\n");
    std::fflush(stdout);
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 1;
    self[length] = '\0';
    RunInWindow(self, "panels");
    RunInWindow(self, "flips");
    return 0;
}
