// The enlarged window on a high-resolution screen, in a real window under an Xvfb of the
// test's own, driven by X events: at scale 2 the window is twice the client area each way,
// shows the scale-1 frame with every pixel a crisp 2 x 2 square, and a click at window
// pixel (2x, 2y) or (2x + 1, 2y + 1) acts on client pixel (x, y) at the borders of the
// tiles, cells and buttons. The desktop's Xft.dpi enlarges it too.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tests/support/test_scratch.h"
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

// Starts a program with env, and without whatever could set the scale or the display
// otherwise; standard output dropped, standard error to errPath when one is given.
pid_t Start(const std::vector<std::string>& args, std::vector<std::string> env, const fs::path& errPath = {})
{
    for (const char* dropped : {"NELOX_SCALE", "GDK_SCALE", "QT_SCALE_FACTOR", "DISPLAY", "WAYLAND_DISPLAY"})
        env.insert(env.begin(), dropped);
    SpawnOptions options;
    options.env = env;
    options.out = ChildStream::Null();
    if (!errPath.empty()) options.err = ChildStream::File(errPath.string());
    options.endWithParent = true;
    return Spawn(args, options);
}

// A picture as 0xRRGGBB pixels.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// An Xvfb with a screen large enough for the doubled window (and no window manager, so the
// usable bounds are the whole screen), on a display it picks itself.
class ScaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        XServerOptions options;
        options.screen = "1920x1200x24";
        ASSERT_TRUE(xvfb_.Start(options)) << xvfb_.Error();
        display_ = xvfb_.Name();
        x_ = XOpenDisplay(display_.c_str());
        ASSERT_NE(x_, nullptr);
    }
    void TearDown() override
    {
        Stop(game_);
        if (x_) XCloseDisplay(x_);
        xvfb_.Stop();
    }

    // What the desktop's settings daemon or xrdb would leave on the root window.
    void SetResources(const std::string& text)
    {
        XChangeProperty(x_, DefaultRootWindow(x_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        XSync(x_, False);
    }

    // Starts the game and waits until its window shows the same start frame twice in a row.
    void StartGame(const std::vector<std::string>& env)
    {
        std::vector<std::string> all{"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy"};
        all.insert(all.end(), env.begin(), env.end());
        game_ = Start({NeloxBinary()}, all, dir_ / "game.err");
        ASSERT_GT(game_, 0);
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        window_ = 0;
        while (!window_ && Clock::now() < deadline) {
            window_ = FindWindowNamed(x_, DefaultRootWindow(x_), "Nelox");
            if (!window_) Sleep(50);
        }
        ASSERT_NE(window_, 0u) << "the game window did not appear";
        XWindowAttributes attributes{};
        Picture last;
        for (;;) {
            ASSERT_TRUE(XGetWindowAttributes(x_, window_, &attributes));
            if (attributes.map_state == IsViewable) {
                const Picture now = Grab();
                const bool drawn = now.width > 0 && now.At(0, 0) != now.At(now.width / 2, now.height / 2);
                if (drawn && now.pixels == last.pixels) break;
                last = now;
            }
            ASSERT_LT(Clock::now(), deadline) << "the window never showed a settled frame";
            Sleep(200);
        }
        windowW_ = attributes.width;
        windowH_ = attributes.height;
        scale_ = windowW_ / kClientW;
        ASSERT_EQ(RunXdotool({"windowfocus", "--sync", std::to_string(window_)}), 0);
    }
    int CloseGame()
    {
        SendDeleteWindow(x_, window_);
        const int status = WaitExit(game_, 10000);
        if (status >= 0) game_ = -1;
        return status;
    }

    // The window's content as the screen shows it.
    Picture Grab()
    {
        Picture picture;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(x_, window_, &a)) return picture;
        XImage* image = XGetImage(x_, window_, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
        if (!image) return picture;
        picture.width = a.width;
        picture.height = a.height;
        picture.pixels.resize(static_cast<size_t>(a.width) * a.height);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                picture.pixels[static_cast<size_t>(y) * a.width + x] =
                    static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
        XDestroyImage(image);
        return picture;
    }
    // The client frame the game drew: one window pixel of each scale x scale square.
    Picture Frame()
    {
        const Picture window = Grab();
        Picture frame;
        frame.width = window.width / scale_;
        frame.height = window.height / scale_;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) frame.pixels.push_back(window.At(x * scale_, y * scale_));
        return frame;
    }

    int RunXdotool(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        const pid_t pid = Start(args, {"DISPLAY=" + display_});
        const int status = WaitExit(pid, 20000);
        if (status < 0) Stop(pid);
        return status;
    }
    // A click at a window pixel (not a client pixel).
    void ClickWindowPixel(int x, int y, int button)
    {
        ASSERT_EQ(RunXdotool({"mousemove", "--sync", "--window", std::to_string(window_), std::to_string(x),
                              std::to_string(y)}),
                  0);
        Sleep(60);
        ASSERT_EQ(RunXdotool({"click", std::to_string(button)}), 0);
    }

    const TestScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
    PrivateXServer xvfb_;
    pid_t game_ = -1;
    std::string display_;
    Display* x_ = nullptr;
    Window window_ = 0;
    int windowW_ = 0, windowH_ = 0, scale_ = 1;
};

// ---- what the frame shows, in client pixels

int Differing(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) count += a.At(x, y) != b.At(x, y);
    return count;
}

// The highlighted digit tile: 0 for none, -1 for more than one. A tile differs from the
// start frame (where none is highlighted) only while it is highlighted.
int HighlightedTile(const Picture& frame, const Picture& start)
{
    int found = 0;
    for (int n = 1; n <= 9; ++n)
        if (Differing(frame, start, 17, 20 + 50 * (n - 1), 53, 60 + 50 * (n - 1)) > 100)
            found = found ? -1 : n;
    return found;
}

// The cell under the cursor marker, row * 9 + column: the one with the most of the
// marker's orange (which nothing else on the board has); -1 when none shows it.
int MarkedCell(const Picture& frame)
{
    int best = -1, most = 200;
    for (int cell = 0; cell < 81; ++cell) {
        const int x0 = 86 + 55 * (cell % 9), y0 = 32 + 56 * (cell / 9);
        int orange = 0;
        for (int y = y0; y < y0 + 56; ++y)
            for (int x = x0; x < x0 + 55; ++x) {
                const uint32_t p = frame.At(x, y);
                const int r = p >> 16, g = (p >> 8) & 0xFF, b = p & 0xFF;
                orange += r > 180 && g - b > 50 && r - g > 30;
            }
        if (orange > most) most = orange, best = cell;
    }
    return best;
}

// Dark ink of a digit in the middle of a cell.
int CellInk(const Picture& frame, int cell)
{
    const int x0 = 86 + 55 * (cell % 9), y0 = 32 + 56 * (cell / 9);
    int dark = 0;
    for (int y = y0 + 14; y < y0 + 42; ++y)
        for (int x = x0 + 14; x < x0 + 42; ++x) {
            const uint32_t p = frame.At(x, y);
            dark += std::max({p >> 16, (p >> 8) & 0xFF, p & 0xFF}) < 110;
        }
    return dark;
}

TEST_F(ScaleTest, AtScaleTwoTheWindowShowsTheScaleOneFrameInCrispSquares)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"NELOX_SCALE=1"}));
    EXPECT_EQ(windowW_, kClientW);
    EXPECT_EQ(windowH_, kClientH);
    const Picture one = Grab();
    ASSERT_EQ(CloseGame(), 0);

    ASSERT_NO_FATAL_FAILURE(StartGame({"NELOX_SCALE=2"}));
    EXPECT_EQ(windowW_, 2 * kClientW);
    EXPECT_EQ(windowH_, 2 * kClientH);
    const Picture two = Grab();
    ASSERT_EQ(two.width, 2 * one.width);
    ASSERT_EQ(two.height, 2 * one.height);
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < two.height; ++y)
        for (int x = 0; x < two.width; ++x)
            if (two.At(x, y) != one.At(x / 2, y / 2) && wrong++ == 0) firstX = x, firstY = y;
    EXPECT_EQ(wrong, 0) << "first at window pixel (" << firstX << ", " << firstY << ")";
    EXPECT_EQ(CloseGame(), 0);
}

// One click at a window pixel; `client` is the client pixel it must act on, and the check
// says what must follow. Borders are clicked at 2b (a lower bound b) or 2b + 1 (an upper
// one); the pixel just past them must miss.
struct Click {
    int button;  // 1 left, 3 right (X's numbering)
    int x, y;    // window pixel
    const char* what;
    enum Check { kTile, kCursor, kPlaced, kBoardStill, kBoardChanges, kRunning, kEnds } check;
    int expected;  // tile (0 none), cell row * 9 + column
};

TEST_F(ScaleTest, AClickAtWindowPixelTwiceXActsOnClientPixelX)
{
    ASSERT_NO_FATAL_FAILURE(StartGame({"NELOX_SCALE=2"}));
    ASSERT_EQ(scale_, 2);
    const Picture start = Frame();
    ASSERT_EQ(HighlightedTile(start, start), 0);
    ASSERT_EQ(CellInk(start, 1), 0) << "row 0, column 1 of the default puzzle is empty";
    const Click clicks[] = {
        // Tile column, x 17 to 53, tile 1 at y 20 to 60, tile N 50 pixels further down.
        {1, 70, 80, "tile 1", Click::kTile, 1},
        {1, 33, 180, "x 16 (tile 2's height) misses", Click::kTile, 1},
        {1, 34, 180, "x 17 is tile 2", Click::kTile, 2},
        {1, 107, 280, "x 53 is tile 3", Click::kTile, 3},
        {1, 108, 380, "x 54 (tile 4's height) misses", Click::kTile, 3},
        {1, 70, 40, "y 20 is tile 1", Click::kTile, 1},
        {1, 70, 39, "y 19 is the column above tile 1: no tile", Click::kTile, 0},
        {1, 70, 121, "y 60 is tile 1", Click::kTile, 1},
        {1, 70, 122, "y 61 is between tiles 1 and 2", Click::kTile, 0},
        // Command column, x 625 to 685: every click there takes away the tile's highlight.
        {1, 70, 680, "tile 7", Click::kTile, 7},
        {1, 1249, 600, "x 624 misses the command column", Click::kTile, 7},
        {1, 1250, 600, "x 625 is the command column", Click::kTile, 0},
        {1, 70, 680, "tile 7 again", Click::kTile, 7},
        {1, 1372, 600, "x 686 misses the command column", Click::kTile, 7},
        {1, 1371, 600, "x 685 is the command column", Click::kTile, 0},
        {1, 70, 680, "tile 7 for the right click", Click::kTile, 7},
        // Board: columns from x 86, 55 wide, 8 up to 577; rows from y 32, 56 high.
        {1, 172, 600, "x 86 is column 0 (row 4)", Click::kCursor, 4 * 9 + 0},
        {1, 171, 400, "x 85 misses the board", Click::kCursor, 4 * 9 + 0},
        {1, 281, 400, "x 140 is column 0 (row 3)", Click::kCursor, 3 * 9 + 0},
        {1, 282, 400, "x 141 is column 1", Click::kCursor, 3 * 9 + 1},
        {1, 1155, 800, "x 577 is column 8 (row 6)", Click::kCursor, 6 * 9 + 8},
        {1, 1156, 600, "x 578 misses the board", Click::kCursor, 6 * 9 + 8},
        {1, 600, 64, "y 32 is row 0 (column 3)", Click::kCursor, 0 * 9 + 3},
        {1, 800, 63, "y 31 misses the board", Click::kCursor, 0 * 9 + 3},
        {1, 800, 175, "y 87 is row 0 (column 5)", Click::kCursor, 0 * 9 + 5},
        {1, 800, 176, "y 88 is row 1", Click::kCursor, 1 * 9 + 5},
        {1, 400, 1071, "y 535 is row 8 (column 2)", Click::kCursor, 8 * 9 + 2},
        {1, 500, 1072, "y 536 misses the board", Click::kCursor, 8 * 9 + 2},
        {3, 171, 64, "a right click at x 85 misses", Click::kCursor, 8 * 9 + 2},
        {3, 282, 64, "a right click at (141, 32) places the 7 in row 0, column 1", Click::kPlaced, 0 * 9 + 1},
        // Buttons: the solution from y 416 to 440, closing from y 514 to 537.
        {1, 1310, 882, "y 441 is below the solution button", Click::kBoardStill, 0},
        {1, 1310, 881, "y 440 is the solution button", Click::kBoardChanges, 0},
        {1, 1310, 1027, "y 513 is above the close button", Click::kRunning, 0},
        {1, 1310, 1028, "y 514 is the close button", Click::kEnds, 0},
    };
    Picture before = start;
    for (const Click& c : clicks) {
        SCOPED_TRACE(std::string(c.what) + " (window pixel " + std::to_string(c.x) + ", " +
                     std::to_string(c.y) + ")");
        ASSERT_NO_FATAL_FAILURE(ClickWindowPixel(c.x, c.y, c.button));
        // A hit shows within a few frames; a miss is given the same time to show anything.
        std::function<bool(const Picture&)> done;
        switch (c.check) {
            case Click::kTile:
                done = [&](const Picture& f) { return HighlightedTile(f, start) == c.expected; };
                break;
            case Click::kCursor:
                done = [&](const Picture& f) { return MarkedCell(f) == c.expected; };
                break;
            case Click::kPlaced:
                done = [&](const Picture& f) {
                    return MarkedCell(f) == c.expected && CellInk(f, c.expected) > 20;
                };
                break;
            case Click::kBoardChanges:
                done = [&](const Picture& f) { return Differing(f, before, 86, 32, 577, 535) > 20000; };
                break;
            case Click::kBoardStill:
            case Click::kRunning:
                break;
            case Click::kEnds:
                EXPECT_EQ(WaitExit(game_, 10000), 0) << "the game did not end";
                game_ = -1;
        }
        if (c.check == Click::kEnds) break;
        Picture now;
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        Sleep(400);
        for (now = Frame(); done && !done(now) && Clock::now() < deadline; now = Frame()) Sleep(100);
        switch (c.check) {
            case Click::kTile:
                EXPECT_EQ(HighlightedTile(now, start), c.expected);
                break;
            case Click::kCursor:
                EXPECT_EQ(MarkedCell(now), c.expected);
                break;
            case Click::kPlaced:
                EXPECT_EQ(MarkedCell(now), c.expected);
                EXPECT_GT(CellInk(now, c.expected), 20) << "no digit placed";
                break;
            case Click::kBoardStill:
                EXPECT_EQ(Differing(now, before, 86, 32, 577, 535), 0);
                break;
            case Click::kBoardChanges:
                EXPECT_GT(Differing(now, before, 86, 32, 577, 535), 20000) << "the board did not flip";
                Sleep(1500);  // the flip runs its course
                now = Frame();
                break;
            case Click::kRunning:
                EXPECT_LT(WaitExit(game_, 300), 0) << "the game ended";
                break;
            case Click::kEnds:
                break;
        }
        before = now;
    }
}

// Scripts speak in client pixels and shots are the game's frame, whatever the window's size.
TEST_F(ScaleTest, ScriptedRunsInAnEnlargedWindowClickAndShootAsAtScaleOne)
{
    std::string shots[2];
    for (int scale = 1; scale <= 2; ++scale) {
        SCOPED_TRACE("NELOX_SCALE=" + std::to_string(scale));
        const fs::path shot = dir_ / ("shot" + std::to_string(scale) + ".png");
        const fs::path dump = dir_ / ("dump" + std::to_string(scale) + ".json");
        WriteFile(dir_ / "script.txt", "1 mouse 35 340\n2 button 0 down\n3 button 0 up\n5 shot " +
                                           shot.string() + "\n5 dump " + dump.string() + "\n5 close\n");
        const GameRun run =
            RunProgram(NeloxBinary(), {"--script", (dir_ / "script.txt").string()},
                       {"DISPLAY=" + display_, "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy", "GDK_SCALE",
                        "QT_SCALE_FACTOR", "NELOX_SCALE=" + std::to_string(scale)});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadDump(dump)["selectedDigit"].Int(), 7);
        shots[scale - 1] = ReadFile(shot);
    }
    EXPECT_FALSE(shots[0].empty());
    EXPECT_TRUE(shots[0] == shots[1]) << "the shots differ";
}

TEST_F(ScaleTest, TheDesktopsXftDpiEnlargesTheWindowAndNeloxScaleOneTurnsItOff)
{
    SetResources("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n");
    ASSERT_NO_FATAL_FAILURE(StartGame({}));
    EXPECT_EQ(windowW_, 2 * kClientW);
    EXPECT_EQ(windowH_, 2 * kClientH);
    EXPECT_EQ(CloseGame(), 0);
    EXPECT_EQ(ReadFile(dir_ / "game.err"), "");

    // A bad NELOX_SCALE is named on standard error, and the desktop's scale stands.
    ASSERT_NO_FATAL_FAILURE(StartGame({"NELOX_SCALE=zwei"}));
    EXPECT_EQ(windowW_, 2 * kClientW);
    EXPECT_EQ(CloseGame(), 0);
    EXPECT_NE(ReadFile(dir_ / "game.err").find("NELOX_SCALE=\"zwei\" is not a whole number"),
              std::string::npos)
        << ReadFile(dir_ / "game.err");

    ASSERT_NO_FATAL_FAILURE(StartGame({"NELOX_SCALE=1"}));
    EXPECT_EQ(windowW_, kClientW);
    EXPECT_EQ(windowH_, kClientH);
    EXPECT_EQ(CloseGame(), 0);
}

}  // namespace
