// The guard between the real window and the headless frame: one scripted game (start-up, a
// tile click and a digit key, a right click, the flip in and out, the help panels sliding
// in, scrolling and out, H, a load, C and Löschen, Zurück, M, and the flip again at rest)
// played headless and in a real window on each way the device can present, every scripted
// frame required equal pixel for pixel. The window's own runs write their frames from the
// device's read-back; where the window lives on an X server the frame at rest is also read
// from the X server itself, so a read-back that differs from the screen is caught too.
// Each present path is one test, so ctest -j spreads them; each test plays the game once
// headless and once in its window. Paths that need weston skip with a line without it.
// The same scenario holds the fast renderer to the plain one (NELOX_RENDERER=plain),
// headless and in the window.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/game_run.h"
#include "tests/support/png_image.h"
#include "tests/support/process.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/x_server.h"
#include "tests/support/x_window.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kClientW = 894, kClientH = 567;

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---- the scenario

// Client pixels of the tiles, cells and buttons.
struct Point {
    int x, y;
};
Point Cell(int row, int col)
{
    return {86 + 55 * col + 27, 32 + 56 * row + 28};
}
Point Tile(int digit)
{
    return {35, 40 + 50 * (digit - 1)};
}
constexpr Point kClear{35, 518}, kSound{655, 36}, kLoad{655, 113}, kUndo{655, 373}, kSolve{655, 428},
    kHelp{655, 478};

// The frames a shot is taken at: around each change, several mid-flip frames, the flip's
// last frame (31 + 35) and long after it, the panels while they slide and scroll.
constexpr int kShots[] = {3,   12,  16,  20,  24,  36,  44,  52,  58,  65,  66,  67,  100,
                          140, 150, 160, 170, 190, 220, 222, 240, 260, 300, 330, 340, 360,
                          372, 400, 412, 422, 432, 442, 452, 462, 480, 500, 515, 535, 560};
// The last frame: the board flipped to the solution and at rest, where the X server is read.
constexpr int kRestFrame = 600;

class Script {
public:
    Script& At(int frame, const std::string& command)
    {
        lines_.emplace(frame, command);
        return *this;
    }
    Script& Click(int frame, Point p, int button = 0)
    {
        At(frame, "mouse " + std::to_string(p.x) + " " + std::to_string(p.y));
        At(frame, "button " + std::to_string(button) + " down");
        return At(frame + 1, "button " + std::to_string(button) + " up");
    }
    Script& Tap(int frame, const std::string& key)
    {
        At(frame, "key " + key + " down");
        return At(frame + 1, "key " + key + " up");
    }
    std::string Text() const
    {
        std::string text;
        for (const auto& [frame, command] : lines_) text += std::to_string(frame) + " " + command + "\n";
        return text;
    }

private:
    std::multimap<int, std::string> lines_;  // equal frames keep their order
};

std::string ScenarioScript(const fs::path& shots)
{
    Script s;
    s.Click(10, Tile(5))           // a digit chosen
        .Click(14, Cell(0, 1))     // and placed
        .Click(18, Cell(0, 2), 1)  // a right click
        .At(22, "mouse " + std::to_string(Cell(4, 4).x) + " " + std::to_string(Cell(4, 4).y))
        .Tap(22, "3")        // a digit key
        .Click(30, kSolve)   // the flip in
        .Click(145, kSolve)  // and back
        .Click(218, kHelp)   // the panels slide in and scroll
        .Tap(328, "H")       // and out
        .At(355, "file " + std::string(NELOX_BINARY_DIR) + "/medien/spiele/spiel1.txt")
        .Click(356, kLoad)   // a load
        .Tap(408, "C")       // C
        .Click(428, kClear)  // Löschen
        .Click(438, Cell(2, 2))
        .Click(448, kUndo)  // Zurück
        .Tap(458, "M")      // M
        .Click(476, kSound)
        .Click(490, kSolve);  // the flip again, then at rest
    for (int frame : kShots) s.At(frame, "shot " + (shots / (std::to_string(frame) + ".png")).string());
    s.At(kRestFrame, "shot " + (shots / (std::to_string(kRestFrame) + ".png")).string());
    s.At(kRestFrame, "dump " + (shots / "ready.json").string());
    return s.Text();
}

// ---- pictures

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, rows top to bottom
};

bool LoadPng(const fs::path& path, Picture* picture)
{
    PngImage png;
    if (!png.Load(path.string())) return false;
    picture->width = png.width;
    picture->height = png.height;
    picture->pixels.resize(static_cast<std::size_t>(png.width) * png.height);
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            const std::uint8_t* p = png.At(x, y);
            picture->pixels[static_cast<std::size_t>(y) * png.width + x] = (p[0] << 16) | (p[1] << 8) | p[2];
        }
    return true;
}

// Each pixel a scale × scale square, as the window shows the frame on a high-resolution screen.
Picture Enlarged(const Picture& p, int scale)
{
    Picture big{p.width * scale, p.height * scale, {}};
    big.pixels.resize(static_cast<std::size_t>(big.width) * big.height);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x)
            big.pixels[static_cast<std::size_t>(y) * big.width + x] =
                p.pixels[static_cast<std::size_t>(y / scale) * p.width + x / scale];
    return big;
}

// Empty when equal; else how many pixels differ and the first of them.
std::string Differences(const Picture& window, const Picture& headless)
{
    if (window.width != headless.width || window.height != headless.height)
        return "size " + std::to_string(window.width) + " x " + std::to_string(window.height) +
               ", headless " + std::to_string(headless.width) + " x " + std::to_string(headless.height);
    std::size_t count = 0, first = 0;
    for (std::size_t i = 0; i < window.pixels.size(); ++i)
        if (window.pixels[i] != headless.pixels[i] && count++ == 0) first = i;
    if (!count) return "";
    char line[160];
    std::snprintf(line, sizeof line, "%zu pixels differ, the first at (%zu, %zu): %06x, headless %06x", count,
                  first % window.width, first / window.width, window.pixels[first], headless.pixels[first]);
    return line;
}

// The game's window as the X server holds it.
bool GrabWindow(const std::string& display, Picture* picture)
{
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    bool grabbed = false;
    {
        PassGoneWindows passing(x);
        const Window w = FindWindowNamed(x, DefaultRootWindow(x), "Nelox");
        XWindowAttributes a;
        if (w && XGetWindowAttributes(x, w, &a)) {
            XImage* image = XGetImage(x, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
            if (image) {
                picture->width = a.width;
                picture->height = a.height;
                picture->pixels.resize(static_cast<std::size_t>(a.width) * a.height);
                for (int py = 0; py < a.height; ++py)
                    for (int px = 0; px < a.width; ++px)
                        picture->pixels[static_cast<std::size_t>(py) * a.width + px] =
                            XGetPixel(image, px, py) & 0xffffff;
                XDestroyImage(image);
                grabbed = true;
            }
        }
    }
    XCloseDisplay(x);
    return grabbed;
}

// ---- the runs

// One headless play of the scenario, shared by every check of this test program.
const fs::path& HeadlessShots()
{
    static ScratchDir dir("guard-headless");
    static bool played = false;
    if (!played) {
        played = true;
        fs::create_directories(dir / "shots");
        const GameRun run = RunScript(dir, ScenarioScript(dir / "shots"));
        EXPECT_EQ(run.status, 0) << run.err;
    }
    static const fs::path shots = dir / "shots";
    return shots;
}

struct WindowRun {
    std::vector<std::string> env;   // DISPLAY or WAYLAND_DISPLAY and whatever the path needs
    std::vector<std::string> args;  // beyond --script
    std::string xDisplay;           // where the window can be read from the X server; empty: not
    int scale = 1;                  // screen pixels per client pixel in the window
};

class WindowGuard : public ::testing::Test {
protected:
    // Plays the scenario in a window as run says and compares every frame with the headless
    // one; at rest, also the window's pixels from the X server. With crashed given, a game
    // killed by a signal before its rest frame is not a failure here: *crashed says how it
    // ended (128 + the signal) for the caller to judge; otherwise it stays as it was.
    void PlayAndCompare(const WindowRun& run, int* crashed = nullptr)
    {
        const fs::path headless = HeadlessShots();
        ASSERT_TRUE(fs::exists(headless / (std::to_string(kRestFrame) + ".png"))) << "no headless frames";
        const fs::path shots = dir_ / "shots";
        fs::create_directories(shots);
        WriteFile(dir_ / "script.txt", ScenarioScript(shots));
        std::vector<std::string> env = {"NELOX_SCALE", "GDK_SCALE",       "QT_SCALE_FACTOR",
                                        "DISPLAY",     "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy"};
        env.insert(env.end(), run.env.begin(), run.env.end());
        std::vector<std::string> args = {NeloxBinary(), "--script", (dir_ / "script.txt").string()};
        args.insert(args.end(), run.args.begin(), run.args.end());
        SpawnOptions options;
        options.env = env;
        options.out = ChildStream::Null();
        options.err = ChildStream::File((dir_ / "err.txt").string());
        options.endWithParent = true;
        game_ = Spawn(args, options);
        ASSERT_GT(game_, 0);
        // Paced at 60 Hz: the rest frame is ten seconds in; a slow machine gets three times that.
        const auto deadline = Clock::now() + std::chrono::seconds(40);
        while (!fs::exists(shots / "ready.json") && Clock::now() < deadline) {
            const int status = WaitExit(game_, 0);
            if (status >= 0) {
                game_ = -1;
                if (crashed) *crashed = status;
                if (crashed && status > 128) return;
                FAIL() << "the game ended with " << status
                       << " before its rest frame: " << ReadFile(dir_ / "err.txt");
            }
            Sleep(50);
        }
        ASSERT_TRUE(fs::exists(shots / "ready.json"))
            << "no rest frame in time: " << ReadFile(dir_ / "err.txt");

        if (!run.xDisplay.empty()) {
            // At rest nothing more is drawn; the last copy to the window may still be on its way.
            Picture rest, screen;
            ASSERT_TRUE(LoadPng(headless / (std::to_string(kRestFrame) + ".png"), &rest));
            const Picture expected = Enlarged(rest, run.scale);
            std::string differs = "not read";
            for (int attempt = 0; attempt < 20 && !differs.empty(); ++attempt) {
                Sleep(100);
                if (GrabWindow(run.xDisplay, &screen)) differs = Differences(screen, expected);
            }
            EXPECT_EQ(differs, "") << "the window on the X server at rest, frame " << kRestFrame;
        }
        Stop(game_);
        game_ = -1;

        std::vector<int> frames(std::begin(kShots), std::end(kShots));
        frames.push_back(kRestFrame);
        int unequal = 0;
        for (int frame : frames) {
            const std::string name = std::to_string(frame) + ".png";
            Picture window, expected;
            ASSERT_TRUE(LoadPng(shots / name, &window)) << "no window frame " << frame;
            ASSERT_TRUE(LoadPng(headless / name, &expected)) << "no headless frame " << frame;
            const std::string differs = Differences(window, expected);
            if (!differs.empty() && ++unequal <= 5) ADD_FAILURE() << "frame " << frame << ": " << differs;
        }
        EXPECT_EQ(unequal, 0) << "frames of the window unlike the headless ones";
    }

    void TearDown() override
    {
        if (game_ > 0) Stop(game_);
    }

    ScratchDir dir_{"guard"};
    pid_t game_ = -1;
};

// An X server of the test's own, with a screen for the doubled window.
class XGuard : public WindowGuard {
protected:
    void SetUp() override
    {
        XServerOptions options;
        options.screen = "1920x1200x24";
        ASSERT_TRUE(xvfb_.Start(options)) << xvfb_.Error();
    }
    WindowRun OnX(std::vector<std::string> env = {}, std::vector<std::string> args = {}, int scale = 1)
    {
        env.push_back("DISPLAY=" + xvfb_.Name());
        return WindowRun{env, args, xvfb_.Name(), scale};
    }
    PrivateXServer xvfb_;
};

// GLX with copy-sub-buffer: the frame drawn straight into the window's own buffer, only what
// changed shown.
TEST_F(XGuard, GlxDirectBufferInPart)
{
    PlayAndCompare(OnX());
}

// Every frame drawn and shown whole.
TEST_F(XGuard, GlxWithoutFrameSkip)
{
    PlayAndCompare(OnX({}, {"--no-frame-skip"}));
}

// Every frame run at rest too.
TEST_F(XGuard, GlxWithoutTickless)
{
    PlayAndCompare(OnX({}, {"--no-tickless"}));
}

// EGL on X11 cannot show part of a frame: framebuffer objects, copied whole and swapped.
TEST_F(XGuard, EglOnX11)
{
    PlayAndCompare(OnX({"SDL_VIDEO_X11_FORCE_EGL=1"}));
}

// At scale 2 the window shows the scale-1 frame enlarged, every pixel a 2 x 2 square.
TEST_F(XGuard, Scale2AgainstTheEnlargedFrame)
{
    PlayAndCompare(OnX({"NELOX_SCALE=2"}, {}, 2));
}

// The plain renderer (every command drawn, every frame shown whole), the reference, in the
// window against the fast one's headless frames.
TEST_F(XGuard, PlainRendererInTheWindow)
{
    PlayAndCompare(OnX({"NELOX_RENDERER=plain"}));
}

// The fast renderer proven equal to the plain one headless, every scripted frame.
TEST(FastEqualsPlain, EveryScriptedFrameHeadless)
{
    const fs::path fast = HeadlessShots();
    ScratchDir dir("guard-plain");
    fs::create_directories(dir / "shots");
    const GameRun run = RunScript(dir, ScenarioScript(dir / "shots"), {}, {"NELOX_RENDERER=plain"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<int> frames(std::begin(kShots), std::end(kShots));
    frames.push_back(kRestFrame);
    for (int frame : frames) {
        const std::string name = std::to_string(frame) + ".png";
        Picture plain, expected;
        ASSERT_TRUE(LoadPng(dir / "shots" / name, &plain)) << "no plain frame " << frame;
        ASSERT_TRUE(LoadPng(fast / name, &expected)) << "no fast frame " << frame;
        EXPECT_EQ(Differences(expected, plain), "") << "frame " << frame << ", fast against plain";
    }
}

// weston's headless back end, with Xwayland; skipped with a line where weston is missing.
class WestonGuard : public WindowGuard {
protected:
    void SetUp() override
    {
        if (FindProgram("weston").empty())
            GTEST_SKIP() << "weston is not installed: the Wayland paths are not checked";
    }
    // False, with a failure, when weston does not come up.
    bool StartWeston(bool xwayland, int scale = 1)
    {
        chmod(runtime_.string().c_str(), 0700);
        socket_ = "nelox-guard-" + std::to_string(getpid());
        std::vector<std::string> args = {"weston",
                                         "--backend=headless-backend.so",
                                         "--socket=" + socket_,
                                         "--idle-time=0",
                                         "--width=1920",
                                         "--height=1200",
                                         "--scale=" + std::to_string(scale),
                                         "--log=" + (runtime_ / "weston.log").string()};
        if (xwayland) args.push_back("--xwayland");
        SpawnOptions options;
        options.env = {"XDG_RUNTIME_DIR=" + runtime_.string(), "WAYLAND_DISPLAY", "DISPLAY"};
        options.out = ChildStream::Null();
        options.err = ChildStream::Null();
        options.endWithParent = true;
        weston_ = Spawn(args, options);
        EXPECT_GT(weston_, 0);
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline) {
            const std::string log = ReadFile(runtime_ / "weston.log");
            const std::size_t at = log.find("xserver listening on display ");
            if (fs::exists(runtime_ / socket_) && (!xwayland || at != std::string::npos)) {
                if (xwayland) {
                    const std::size_t start = at + std::strlen("xserver listening on display ");
                    xDisplay_ = log.substr(start, log.find('\n', start) - start);
                }
                return true;
            }
            if (WaitExit(weston_, 0) >= 0) break;
            Sleep(50);
        }
        ADD_FAILURE() << "weston did not come up: " << ReadFile(runtime_ / "weston.log");
        return false;
    }
    void TearDown() override
    {
        WindowGuard::TearDown();
        if (weston_ > 0) Stop(weston_);
    }
    ScratchDir runtime_{"guard-weston"};
    std::string socket_, xDisplay_;
    pid_t weston_ = -1;
};

// What SDL chooses on a Wayland desktop where DISPLAY is set.
TEST_F(WestonGuard, XWayland)
{
    if (!StartWeston(true)) return;
    PlayAndCompare(
        WindowRun{{"XDG_RUNTIME_DIR=" + runtime_.string(), "DISPLAY=" + xDisplay_}, {}, xDisplay_, 1});
}

// Natively on Wayland, on an output scaled by 2: the frame read back is the one the game drew.
TEST_F(WestonGuard, NativeWaylandScaled)
{
    if (!StartWeston(false, 2)) return;
    int crashed = -1;
    PlayAndCompare(WindowRun{{"XDG_RUNTIME_DIR=" + runtime_.string(), "WAYLAND_DISPLAY=" + socket_,
                              "SDL_VIDEODRIVER=wayland"},
                             {},
                             "",
                             1},
                   &crashed);
    if (crashed < 0) return;
    // SDL 2.26's Wayland driver dies in its own start under weston's headless back end, before
    // the game draws anything; any later end is the game's.
    const bool beforeAnyFrame = fs::is_empty(dir_ / "shots");
    if (crashed > 128 && beforeAnyFrame && ReadFile(dir_ / "err.txt").find("nelox:") == std::string::npos)
        GTEST_SKIP() << "SDL's Wayland driver ended by signal " << crashed - 128
                     << " as it started under weston's headless back end: native Wayland is not checked here";
    FAIL() << "the game ended with " << crashed << " before its rest frame: " << ReadFile(dir_ / "err.txt");
}

}  // namespace
