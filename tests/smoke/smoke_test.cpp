// The real window under Xvfb, driven by X events: it starts and draws, a tile click and a
// right click on a cell place a digit, a key works, and closing the window ends the game.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/game_run.h"
#include "tests/support/process.h"
#include "tests/support/screen_file.h"
#include "tests/support/test_scratch.h"
#include "tests/support/x_server.h"
#include "tests/support/x_window.h"

namespace {

using Clock = std::chrono::steady_clock;

// A private X server whose screen is mapped from a file, so the test reads exactly what is
// on the screen.
class VirtualDisplay {
public:
    bool Start(const std::filesystem::path& dir)
    {
        XServerOptions options;
        options.frameBufferDir = dir.string();
        if (!server_.Start(options) || !screen_.Open(dir)) return false;
        display_ = XOpenDisplay(server_.Name().c_str());
        return display_ != nullptr;
    }
    ~VirtualDisplay()
    {
        if (display_) XCloseDisplay(display_);
    }
    const std::string& Name() const { return server_.Name(); }
    const std::string& Error() const { return server_.Error(); }
    Display* X() const { return display_; }
    // The screen's pixel at (x, y) as RGB, as it is now.
    bool Pixel(int x, int y, uint8_t rgb[3]) const { return screen_.Pixel(x, y, rgb); }

private:
    PrivateXServer server_;
    ScreenFile screen_;
    Display* display_ = nullptr;
};

// Runs a program on the display to its end; its exit status, -1 when it took too long.
int RunToExit(const std::string& display, const std::vector<std::string>& args)
{
    SpawnOptions options;
    options.env = {"DISPLAY=" + display};
    const pid_t pid = Spawn(args, options);
    const int status = WaitExit(pid, 20000);
    if (status < 0) Stop(pid);
    return status;
}

class SmokeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.Start(dir_)) << display_.Error();
        SpawnOptions options;
        options.env = {"DISPLAY=" + display_.Name(), "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy"};
        options.endWithParent = true;
        game_ = Spawn({NeloxBinary()}, options);
        ASSERT_GT(game_, 0);
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!window_ && Clock::now() < deadline) {
            window_ = FindWindowNamed(display_.X(), DefaultRootWindow(display_.X()), "Nelox");
            if (!window_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_NE(window_, 0u) << "the game window did not appear";
        // The scene is up once the board and the tile column no longer look alike.
        const auto drawn = Clock::now() + std::chrono::seconds(15);
        for (;;) {
            uint8_t board[3], tile[3];
            Window child;
            XTranslateCoordinates(display_.X(), window_, DefaultRootWindow(display_.X()), 0, 0, &originX_,
                                  &originY_, &child);
            const bool ok = display_.Pixel(originX_ + 100, originY_ + 40, board) &&
                            display_.Pixel(originX_ + 20, originY_ + 25, tile);
            if ((ok && std::memcmp(board, tile, 3) != 0) || Clock::now() > drawn) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Window child;
        XTranslateCoordinates(display_.X(), window_, DefaultRootWindow(display_.X()), 0, 0, &originX_,
                              &originY_, &child);
        windowId_ = std::to_string(window_);
    }
    void TearDown() override { Stop(game_); }
    // xdotool on our display, in client coordinates of the game window.
    int Xdo(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        return RunToExit(display_.Name(), args);
    }
    void ClickAt(int x, int y, int button)
    {
        ASSERT_EQ(Xdo({"mousemove", "--sync", std::to_string(originX_ + x), std::to_string(originY_ + y)}),
                  0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(Xdo({"click", std::to_string(button)}), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    void Focus() { ASSERT_EQ(Xdo({"windowfocus", "--sync", windowId_}), 0); }
    // Dark pixels in the stone area of a board cell as the screen shows them now: a
    // stone's digit is dark ink on the light playfield.
    int CellInk(int row, int col)
    {
        int dark = 0;
        for (int dy = 14; dy < 42; dy += 2)
            for (int dx = 14; dx < 42; dx += 2) {
                uint8_t rgb[3];
                if (!display_.Pixel(originX_ + 86 + 55 * col + dx, originY_ + 32 + 56 * row + dy, rgb))
                    return -1;
                if (std::min({rgb[0], rgb[1], rgb[2]}) < 110) ++dark;  // black or red ink
            }
        return dark;
    }
    // Looks at the cell until its ink passes the test or the time runs out (a slow machine
    // may take a few frames to show a change); returns the last look.
    template <typename Pass>
    int InkWhen(int row, int col, Pass pass)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        int ink = CellInk(row, col);
        while (!pass(ink) && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ink = CellInk(row, col);
        }
        return ink;
    }
    int WaitForExit(int seconds)
    {
        const int status = WaitExit(game_, seconds * 1000);
        if (status >= 0) game_ = -1;
        return status;
    }

    const TestScratchDir scratch_;
    const std::filesystem::path dir_ = scratch_.path();
    VirtualDisplay display_;
    pid_t game_ = -1;
    Window window_ = 0;
    int originX_ = 0, originY_ = 0;
    std::string windowId_;
};

}  // namespace

TEST_F(SmokeTest, StartsDrawsPlacesDigitsAndCloses)
{
    Focus();
    // The screen shows the scene: the board area is not one flat colour.
    uint8_t a[3], b[3];
    ASSERT_TRUE(display_.Pixel(originX_ + 100, originY_ + 40, a));
    ASSERT_TRUE(display_.Pixel(originX_ + 20, originY_ + 25, b));
    EXPECT_NE(std::memcmp(a, b, 3), 0);

    // Pick an empty cell: the one with least ink.
    int row = -1, col = -1, least = 1 << 30;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const int ink = CellInk(r, c);
            if (ink >= 0 && ink < least) least = ink, row = r, col = c;
        }
    ASSERT_GE(row, 0);
    const int before = CellInk(row, col);

    // Tile 7 (left click), then a right click on the empty cell places it.
    ClickAt(35, 20 + 50 * 6 + 20, 1);
    ClickAt(86 + 55 * col + 27, 32 + 56 * row + 28, 3);
    EXPECT_GT(InkWhen(row, col, [&](int ink) { return ink > before + 20; }), before + 20)
        << "no stone appeared in row " << row << " column " << col;

    // D erases the digit in the cursor cell (the right click moved the cursor there).
    Focus();
    ASSERT_EQ(Xdo({"key", "d"}), 0);
    EXPECT_LE(InkWhen(row, col, [&](int ink) { return ink <= before + 5; }), before + 5)
        << "D did not erase the digit";

    // Closing the window ends the program.
    SendDeleteWindow(display_.X(), window_);
    EXPECT_EQ(WaitForExit(10), 0);
}
