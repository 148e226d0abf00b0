// Parts of frames put straight to an X window (what the fast renderer shows a frame drawn in
// part with): the pixels land where asked, and a put the server has not read yet is never
// overwritten by the next frame. The server is held still (SIGSTOP) between two puts, so
// the second one is asked for while the first is still waiting in the server's queue.
// And the server asked to hold our requests to a frame's slot: it holds them that long,
// and never much longer than a frame, whatever slot it is given.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3d9/fast/d3d9_sub_buffer.h"
#include "tests/support/x_server.h"

namespace {

constexpr int kSide = 16;

// A square of one colour, R G B A bytes in a word as GL reads them back.
std::vector<std::uint32_t> Square(std::uint32_t rgb)
{
    const std::uint32_t rgba = 0xff000000u | (rgb & 0xff) << 16 | (rgb & 0xff00) | (rgb >> 16 & 0xff);
    return std::vector<std::uint32_t>(kSide * kSide, rgba);
}

// The colour of every pixel of the window's square at (x, y), or -1 where they differ.
long ColourOf(Display* x, Window w, int left, int top, int side)
{
    XImage* image = XGetImage(x, w, left, top, side, side, AllPlanes, ZPixmap);
    if (!image) return -2;
    long colour = static_cast<long>(XGetPixel(image, 0, 0) & 0xffffff);
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px)
            if (static_cast<long>(XGetPixel(image, px, py) & 0xffffff) != colour) colour = -1;
    XDestroyImage(image);
    return colour;
}

TEST(WindowPut, ThePutBeforeIsReadByTheServerBeforeTheNextFrameIsWrittenOverIt)
{
    const struct {
        const char* server;
        std::vector<std::string> arguments;
    } cases[] = {
        {"with shared memory", {}},
        {"without shared memory, as a remote server", {"-extension", "MIT-SHM"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        PrivateXServer server;
        XServerOptions options;
        options.moreArguments = c.arguments;
        ASSERT_TRUE(server.Start(options)) << server.Error();
        Display* x = XOpenDisplay(server.Name().c_str());
        ASSERT_NE(x, nullptr);
        const Window w = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 6 * kSide, 2 * kSide, 0, 0, 0);
        XMapWindow(x, w);
        XSync(x, False);
        // The first put makes the image as large as the largest of them, so the two that
        // matter reuse it (a new image would wait for the server anyway).
        EXPECT_TRUE(d3d9::PutEnlargedTo(x, w, Square(0x00ff00).data(), kSide, kSide, false, 2, 4 * kSide, 0));
        XSync(x, False);

        kill(server.Pid(), SIGSTOP);
        EXPECT_TRUE(d3d9::PutEnlargedTo(x, w, Square(0xff0000).data(), kSide, kSide, false, 1, 0, 0));
        std::thread resume([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            kill(server.Pid(), SIGCONT);
        });
        // Scale 2 and bottom up as well: the second frame fills a 32 x 32 square.
        const bool put = d3d9::PutEnlargedTo(x, w, Square(0x0000ff).data(), kSide, kSide, true, 2, kSide, 0);
        resume.join();
        EXPECT_TRUE(put);
        XSync(x, False);

        EXPECT_EQ(ColourOf(x, w, 0, 0, kSide), 0xff0000) << "the frame put while the server was held";
        EXPECT_EQ(ColourOf(x, w, kSide, 0, 2 * kSide), 0x0000ff) << "the frame after it, enlarged";
        EXPECT_EQ(ColourOf(x, w, 4 * kSide, 0, 2 * kSide), 0x00ff00) << "the first frame";
        d3d9::ReleaseEnlarging();
        XCloseDisplay(x);
    }
}

TEST(WindowPut, TheServerHoldsRequestsToTheSlotAndNeverMuchLongerThanAFrame)
{
    PrivateXServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    Display* x = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(x, nullptr);
    using Clock = std::chrono::steady_clock;
    const struct {
        const char* slot;
        std::chrono::milliseconds ahead, atLeast;
    } cases[] = {
        {"a frame ahead", std::chrono::milliseconds(15), std::chrono::milliseconds(15)},
        {"passed already", std::chrono::milliseconds(-50), std::chrono::milliseconds(0)},
        {"a minute ahead, a wrong slot", std::chrono::minutes(1), std::chrono::milliseconds(16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const Clock::time_point start = Clock::now();
        ASSERT_TRUE(d3d9::HoldRequestsOf(x, start + c.ahead)) << "a local Xvfb has the SYNC extension";
        XSync(x, False);  // its reply is the first thing held
        const auto waited = Clock::now() - start;
        EXPECT_GE(waited, c.atLeast);
        // A second is far beyond any frame, slack for a loaded machine: a hold to the wrong
        // slot would stop the game for as long as it is wrong.
        EXPECT_LT(waited, std::chrono::seconds(1));
    }
    XCloseDisplay(x);
}

}  // namespace
