// The real window under Xvfb, driven by X events: it starts and draws, a tile click and a
// right click on a cell place a digit, a key works, and closing the window ends the game.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <thread>

#include "tests/smoke/x_window.h"
#include "tests/support/game_run.h"

namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(const std::vector<std::string>& argvText, const std::vector<std::string>& env, int stdoutFd = -1)
{
    std::vector<std::string> args = argvText;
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
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 3);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for a child; false when it is still running after the time limit.
bool WaitExit(pid_t pid, int seconds, int* status)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        if (waitpid(pid, status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// An Xvfb of our own (free display chosen by Xvfb itself) whose screen is mapped from a
// file, so the test reads exactly what is on the screen.
class VirtualDisplay {
public:
    bool Start(const std::filesystem::path& dir)
    {
        fbDir_ = dir;
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-fbdir", dir.string(),
                      "-nolisten", "tcp", "-noreset"},
                     {}, fds[1]);
        close(fds[1]);
        if (pid_ < 0) return false;
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        name_ = ":" + number;
        display_ = XOpenDisplay(name_.c_str());
        return display_ != nullptr;
    }
    ~VirtualDisplay()
    {
        if (display_) XCloseDisplay(display_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status;
            if (!WaitExit(pid_, 5, &status)) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
    }
    const std::string& Name() const { return name_; }
    Display* X() const { return display_; }

    // Takes a copy of the screen from Xvfb's XWD frame buffer file; Pixel reads from it.
    void Snapshot()
    {
        std::ifstream in(fbDir_ / "Xvfb_screen0", std::ios::binary);
        data_.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The snapshot's pixel at (x, y) as RGB.
    bool Pixel(int x, int y, uint8_t rgb[3]) const
    {
        const std::vector<char>& data = data_;
        if (data.size() < 100) return false;
        auto be32 = [&](size_t at) {
            const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
            return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        };
        const uint32_t headerSize = be32(0), bitsPerPixel = be32(44), bytesPerLine = be32(48), colours = be32(76);
        const size_t at = headerSize + colours * 12 + size_t(y) * bytesPerLine + size_t(x) * (bitsPerPixel / 8);
        if (bitsPerPixel != 32 || at + 4 > data.size()) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);  // little-endian BGRX
        rgb[0] = p[2];
        rgb[1] = p[1];
        rgb[2] = p[0];
        return true;
    }

private:
    std::filesystem::path fbDir_;
    std::vector<char> data_;
    pid_t pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

int RunToExit(const std::string& display, const std::vector<std::string>& args)
{
    pid_t pid = Spawn(args, {"DISPLAY=" + display});
    int status = 0;
    if (pid < 0 || !WaitExit(pid, 20, &status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SmokeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = MakeTestDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(display_.Start(dir_)) << "Xvfb could not start";
        game_ = Spawn({NeloxBinary()}, {"DISPLAY=" + display_.Name(), "SDL_AUDIODRIVER=dummy"});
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
            display_.Snapshot();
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
        XTranslateCoordinates(display_.X(), window_, DefaultRootWindow(display_.X()), 0, 0, &originX_, &originY_,
                              &child);
        windowId_ = std::to_string(window_);
    }
    void TearDown() override
    {
        if (game_ > 0) {
            int status;
            if (waitpid(game_, &status, WNOHANG) == 0) {
                kill(game_, SIGKILL);
                waitpid(game_, &status, 0);
            }
        }
    }
    // xdotool on our display, in client coordinates of the game window.
    int Xdo(std::vector<std::string> args)
    {
        args.insert(args.begin(), "xdotool");
        return RunToExit(display_.Name(), args);
    }
    void ClickAt(int x, int y, int button)
    {
        ASSERT_EQ(Xdo({"mousemove", "--sync", std::to_string(originX_ + x), std::to_string(originY_ + y)}), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(Xdo({"click", std::to_string(button)}), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    void Focus() { ASSERT_EQ(Xdo({"windowfocus", "--sync", windowId_}), 0); }
    // Dark pixels in the stone area of a board cell, on a fresh snapshot of the screen: a
    // stone's digit is dark ink on the light playfield.
    int CellInk(int row, int col)
    {
        display_.Snapshot();
        int dark = 0;
        for (int dy = 14; dy < 42; dy += 2)
            for (int dx = 14; dx < 42; dx += 2) {
                uint8_t rgb[3];
                if (!display_.Pixel(originX_ + 86 + 55 * col + dx, originY_ + 32 + 56 * row + dy, rgb)) return -1;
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
        int status = 0;
        if (!WaitExit(game_, seconds, &status)) return -1;
        game_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path dir_;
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
    display_.Snapshot();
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
