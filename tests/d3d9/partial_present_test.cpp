// The real game in a visible window (run under an X server of its own): frames presented
// in part, only the pixels that changed copied to the window, leave the window showing
// exactly what presenting every frame whole shows. The window's own pixels are read back
// from the X server, not the device's back buffer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "game/frame_hooks.h"
#include "game/sudoku_game.h"
#include "platform/d3d9/d3d9_capture.h"
#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3d9_test_seam.h"
#include "platform/win/host.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/window.h"

namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows top to bottom
};

// The window's pixels as the X server has them, once everything sent before was done.
bool GrabWindow(HWND window, Shot* shot)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SdlWindowOf(window), &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, attributes.width, attributes.height,
                              AllPlanes, ZPixmap);
    if (!image) return false;
    shot->width = attributes.width;
    shot->height = attributes.height;
    shot->rgb.resize(static_cast<std::size_t>(shot->width) * shot->height * 3);
    for (int y = 0; y < shot->height; ++y)
        for (int x = 0; x < shot->width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            std::uint8_t* out = &shot->rgb[(static_cast<std::size_t>(y) * shot->width + x) * 3];
            out[0] = (p >> 16) & 0xff, out[1] = (p >> 8) & 0xff, out[2] = p & 0xff;
        }
    XDestroyImage(image);
    return true;
}

// The last presented frame from the device, in the same form.
Shot BackBuffer()
{
    Shot shot;
    std::vector<std::uint8_t> rgba;
    if (!ReadLastFrame(&rgba, &shot.width, &shot.height)) return shot;
    shot.rgb.resize(rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < rgba.size() / 4; ++i) std::memcpy(&shot.rgb[i * 3], &rgba[i * 4], 3);
    return shot;
}

// Plays a fixed run of changes: a tile chosen, the help panels slid in and scrolling, the
// cursor moved, a flip to the solution (drawn with its depth test) and back, the window
// hidden for part of the flip (what is shown meanwhile is lost) and shown again; the
// window is read at chosen frames.
class Run : public FrameHooks {
public:
    explicit Run(HWND window) : window_(window) {}
    void OnFrameStart(CSudokuGame& game, int frame) override
    {
        if (frame == 5) game.SelectTile(4);
        if (frame == 12) game.ToggleInfoPanels();
        if (frame == 40) game.SelectCell(3, 5);
        if (frame == 50 || frame == 100) game.flipActive = true;
        if (frame == 62) SDL_HideWindow(SdlWindowOf(window_));
        if (frame == 66) SDL_ShowWindow(SdlWindowOf(window_));
    }
    void OnFrameEnd(CSudokuGame& game, int frame) override
    {
        for (int at : kShots)
            if (frame == at) {
                Shot shot;
                if (GrabWindow(window_, &shot)) window[frame] = shot;
                back[frame] = BackBuffer();
            }
        if (frame == kShots[std::size(kShots) - 1]) game.running = false;
    }

    static constexpr int kShots[] = {6, 20, 41, 60, 80, 90, 120, 140};
    std::map<int, Shot> window, back;

private:
    HWND window_;
};

struct Played {
    std::map<int, Shot> window, back;
    long long inPart = 0;
};

// eglOnX11: SDL's EGL on X11 in place of GLX, which cannot show part of a frame: the
// device then draws into framebuffer objects and copies every frame whole.
Played Play(bool frameSkip, bool eglOnX11, const GlDeviceTestSeam& seam = {})
{
    Played played;
    SetGlDeviceTestSeam(seam);
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, eglOnX11 ? "1" : "0");
    // The pixels are the point, not the pace.
    ChooseHost({.paced = false, .scripted = true, .frameSkip = frameSkip});
    const HWND window = CreateMainWindow("Nelox", kMainClientWidth, kMainClientHeight);
    if (!window) return played;
    auto* game = new CSudokuGame;
    if (game->StartUp(nullptr)) {
        const long long before = FramesShownInPart();
        Run run(window);
        SetFrameHooks(&run);
        game->RunFrameLoop();
        SetFrameHooks(nullptr);
        played.window = run.window;
        played.back = run.back;
        played.inPart = FramesShownInPart() - before;
    }
    game->ReleaseMusic();
    delete game;
    DestroyMainWindow(window);
    SetGlDeviceTestSeam({});
    return played;
}

void ExpectTheSame(const Played& part, const Played& whole)
{
    ASSERT_EQ(part.window.size(), std::size(Run::kShots)) << "the window could not be read";
    ASSERT_EQ(whole.window.size(), std::size(Run::kShots));
    for (int frame : Run::kShots) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Shot& a = part.window.at(frame);
        const Shot& b = whole.window.at(frame);
        ASSERT_EQ(a.width, kMainClientWidth);
        ASSERT_EQ(a.height, kMainClientHeight);
        ASSERT_EQ(b.width, a.width);
        ASSERT_EQ(b.height, a.height);
        std::size_t differing = 0, fromBack = 0;
        for (std::size_t i = 0; i < a.rgb.size(); i += 3) {
            differing += std::memcmp(&a.rgb[i], &b.rgb[i], 3) != 0;
            fromBack += std::memcmp(&a.rgb[i], &part.back.at(frame).rgb[i], 3) != 0;
        }
        EXPECT_EQ(differing, 0u) << "window pixels that differ from presenting whole frames";
        EXPECT_EQ(fromBack, 0u) << "window pixels that differ from the frame drawn";
    }
}

TEST(PartialPresent, TheWindowShowsWhatPresentingEveryFrameWholeShows)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const Played part = Play(true, false);
    const Played whole = Play(false, false);
    ASSERT_EQ(part.window.size(), std::size(Run::kShots)) << "the window could not be read";
    ASSERT_EQ(whole.window.size(), std::size(Run::kShots));
    EXPECT_GT(part.inPart, 100) << "frames presented in part";
    EXPECT_EQ(whole.inPart, 0);
    ExpectTheSame(part, whole);
}

TEST(PartialPresent, FramesDrawnInPartIntoBuffersOfTheDevicesOwnAndCopiedWholeShowTheSame)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const Played part = Play(true, true);
    if (part.window.empty()) GTEST_SKIP() << "no EGL on this X server";
    const Played whole = Play(false, true);
    ASSERT_EQ(part.window.size(), std::size(Run::kShots));
    ASSERT_EQ(whole.window.size(), std::size(Run::kShots));
    EXPECT_EQ(part.inPart, 0) << "EGL here cannot show part of a frame";
    ExpectTheSame(part, whole);
}

// At scale 2 the frame is drawn at the game's size and only what changed is enlarged and
// copied to the window: each window pixel must be its frame pixel, every 2 x 2 of them, at
// every shot, so a copy that leaves out part of what changed leaves stale pixels behind.
TEST(PartialPresent, AtScale2OnlyWhatChangedIsEnlargedAndTheWindowShowsTheWholeFrameEnlarged)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("NELOX_SCALE", "2", 1);
    const Played part = Play(true, false);
    unsetenv("NELOX_SCALE");
    ASSERT_EQ(part.window.size(), std::size(Run::kShots)) << "the window could not be read";
    EXPECT_GT(part.inPart, 100) << "frames presented in part";
    for (int frame : Run::kShots) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Shot& window = part.window.at(frame);
        const Shot& back = part.back.at(frame);
        ASSERT_EQ(back.width, kMainClientWidth);
        ASSERT_EQ(back.height, kMainClientHeight);
        ASSERT_EQ(window.width, 2 * kMainClientWidth) << "the window at scale 2";
        ASSERT_EQ(window.height, 2 * kMainClientHeight);
        std::size_t differing = 0;
        for (int y = 0; y < window.height; ++y)
            for (int x = 0; x < window.width; ++x)
                differing +=
                    std::memcmp(&window.rgb[(static_cast<std::size_t>(y) * window.width + x) * 3],
                                &back.rgb[(static_cast<std::size_t>(y / 2) * back.width + x / 2) * 3],
                                3) != 0;
        EXPECT_EQ(differing, 0u) << "window pixels that differ from the frame drawn, enlarged";
    }
}

// The designed device's picture: a 16-bit depth buffer, every frame drawn and shown whole.
Played Designed()
{
    return Play(false, false, {.depthBits = 16, .framebufferObjects = true});
}

// The copy from the framebuffer objects to the window's buffer and on to the window covers
// what was drawn, no more and no less: a wrong copy area leaves stale or foreign pixels.
TEST(PartialPresent, ThroughFramebufferObjectsOnlyTheDrawnPartIsCopied)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const Played part = Play(true, false, {.framebufferObjects = true});
    EXPECT_GT(part.inPart, 100) << "frames presented in part";
    ExpectTheSame(part, Designed());
}

// As on a GLX without copy-sub-buffer: each frame blitted whole and swapped.
TEST(PartialPresent, WholeFramesSwappedShowTheSame)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const Played whole = Play(true, false, {.wholeFrames = true});
    EXPECT_EQ(whole.inPart, 0);
    ExpectTheSame(whole, Designed());
}

// The flip ends with the stones a hair behind the playfield, which 16 bits of depth round
// away: a deeper buffer, the window's own or a framebuffer object's, draws the same frames.
TEST(DepthBits, DeeperDepthBuffersDrawTheFlipAsSixteenBitsDo)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const Played designed = Designed();
    const struct {
        const char* name;
        GlDeviceTestSeam seam;
    } cases[] = {
        {"the window's own 24 bits", {.depthBits = 24}},
        {"the window's own 32 bits", {.depthBits = 32}},
        {"a framebuffer object's 24 bits", {.depthBits = 24, .framebufferObjects = true}},
        {"a framebuffer object's 32 bits", {.depthBits = 32, .framebufferObjects = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectTheSame(Play(true, false, c.seam), designed);
    }
}

}  // namespace
