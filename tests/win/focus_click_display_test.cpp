// The click that brings the game's window back to the front (run under Xvfb): the window
// gets the focus and the click at once, as a window manager's click-to-focus gives them,
// and the click must reach the game, as a click that activates a window acts on it.
// GoogleTest first: Xlib's macros would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/dinput/internal/input_source.h"
#include "platform/win/afx.h"
#include "platform/win/host.h"
#include "platform/win/internal/child_process.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/win_script.h"
#include "tests/win/x11_window_of.h"

namespace {

using Clock = std::chrono::steady_clock;

class CFocusTestDlg : public CDialog {
public:
    CFocusTestDlg() : CDialog(0) {}
    std::function<void(CFocusTestDlg&)> atInit;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        atInit(*this);
        return TRUE;
    }
};

// The game's messages (and so SDL's events) taken for a while, as its frame loop does.
void PumpFor(std::chrono::milliseconds time)
{
    const auto end = Clock::now() + time;
    while (Clock::now() < end) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        SDL_Delay(5);
    }
}

TEST(FocusClick, TheClickThatFocusesTheWindowReachesTheGame)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "no display";
    const std::string xdotool = FindProgramOnPath("xdotool");
    if (xdotool.empty()) {
        XCloseDisplay(display);
        GTEST_SKIP() << "no xdotool";
    }
    ChooseHost(HostOptions{});
    ResetScriptSeams();

    // Another program's window, which has the focus before the click.
    const Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(display, other);
    XSync(display, False);

    bool reached = false, focusedBefore = true, sawAnyClick = false;
    CFocusTestDlg dialog;
    dialog.atInit = [&](CFocusTestDlg& d) {
        const std::string game = std::to_string(X11WindowOf(d.GetSafeHwnd()));
        WatchSdlInput();
        auto click = [&](bool focusFirst) {
            MouseLatch().Reset();
            XSetInputFocus(display, other, RevertToParent, CurrentTime);
            XSync(display, False);
            PumpFor(std::chrono::milliseconds(300));
            focusedBefore = focusedBefore && SDL_GetKeyboardFocus() == SdlWindowOf(d.GetSafeHwnd());
            std::vector<std::string> args = {xdotool};
            if (focusFirst) args.insert(args.end(), {"windowfocus", game});
            args.insert(args.end(), {"mousemove", "--window", game, "100", "100", "click", "1"});
            EXPECT_EQ(RunChildProcess(args, nullptr).exitStatus, 0);
            PumpFor(std::chrono::milliseconds(300));
            return MouseLatch().IsDown(0);
        };
        // A click on the window without a focus change shows the events arrive at all.
        sawAnyClick = click(false);
        reached = click(true);
        MouseLatch().Reset();
        d.EndDialog(IDOK);
    };
    dialog.DoModal();
    XDestroyWindow(display, other);
    XCloseDisplay(display);

    EXPECT_FALSE(focusedBefore) << "the other window never had the focus: the test shows nothing";
    EXPECT_TRUE(sawAnyClick) << "no click reached the game at all: the test shows nothing";
    EXPECT_TRUE(reached) << "the click that gave the window the focus was dropped";
}

}  // namespace
