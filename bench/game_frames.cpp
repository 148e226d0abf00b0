// The running game in one process, headless and unpaced on the real OpenGL path: resident
// and private memory after start-up, the cost of an idle frame, and the longest frame of a
// solution flip (its switch frame solves and rebuilds all 81 stones). Prints a table.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game/frame_hooks.h"
#include "game/sudoku_game.h"
#include "platform/win/host.h"
#include "platform/win/window.h"

namespace {

using Clock = std::chrono::steady_clock;

// kB values of /proc/self/status (VmRSS) and smaps_rollup (Anonymous).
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

class FrameTimer : public FrameHooks {
public:
    void OnFrameStart(CSudokuGame& game, int frame) override
    {
        start_ = Clock::now();
        if (frame == kFlipStart || frame == kFlipStart + 60) game.flipActive = true;
    }
    void OnFrameEnd(CSudokuGame& game, int frame) override
    {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
        if (frame > 5 && frame < kFlipStart) idle.push_back(ms);
        if (frame >= kFlipStart && frame < kFlipStart + 36) flipShow.push_back(ms);
        if (frame >= kFlipStart + 60 && frame < kFlipStart + 96) flipHide.push_back(ms);
        if (frame >= kFlipStart + 100) game.running = false;
    }

    static constexpr int kFlipStart = 200;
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

}  // namespace

int main()
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // No real input devices or dialogs in a benchmark.
    ChooseHost({.headless = true, .paced = false, .scripted = true});

    const auto t0 = Clock::now();
    if (!CreateMainWindow("Nelox", kMainClientWidth, kMainClientHeight)) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    auto* game = new CSudokuGame;
    if (!game->StartUp(nullptr)) {
        std::fprintf(stderr, "no device\n");
        return 1;
    }
    const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const long rss = ProcField("/proc/self/status", "VmRSS:");
    const long anon = ProcField("/proc/self/smaps_rollup", "Anonymous:");

    FrameTimer timer;
    SetFrameHooks(&timer);
    game->RunFrameLoop();
    SetFrameHooks(nullptr);

    std::printf("%-44s %10s\n", "measure", "value");
    std::printf("%-44s %8.1f ms\n", "window + StartUp (in process)", startMs);
    std::printf("%-44s %8ld MB\n", "resident memory after start-up", rss / 1024);
    std::printf("%-44s %8.1f MB\n", "private anonymous memory after start-up", anon / 1024.0);
    std::printf("%-44s %8.3f ms\n", "idle frame, median", Percentile(timer.idle, 0.5));
    std::printf("%-44s %8.3f ms\n", "idle frame, 99th percentile", Percentile(timer.idle, 0.99));
    std::printf("%-44s %8.3f ms\n", "flip to the solution, longest frame",
                *std::max_element(timer.flipShow.begin(), timer.flipShow.end()));
    std::printf("%-44s %8.3f ms\n", "flip back, longest frame",
                *std::max_element(timer.flipHide.begin(), timer.flipHide.end()));
    game->ReleaseMusic();
    delete game;
    return 0;
}
