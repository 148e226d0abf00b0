// The message box on a real display (run under Xvfb): the box program's box belongs to the
// game's window, and while the player reads it the game's messages are dispatched; the
// player's Return answers it. GoogleTest first: Xlib's macros would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/win/afx.h"
#include "platform/win/host.h"
#include "platform/win/internal/child_process.h"
#include "platform/win/internal/message_box_child.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/win_script.h"
#include "tests/support/x_window.h"

namespace {

using Clock = std::chrono::steady_clock;

UINT WM_BOXDISPLAYNOTIFY = RegisterWindowMessageA("BOXDISPLAYNOTIFY");

class CGameLikeDlg : public CDialog {
public:
    CGameLikeDlg() : CDialog(0) {}
    std::function<void(CGameLikeDlg&)> atInit;
    std::atomic<bool> notified{false};

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        atInit(*this);
        return TRUE;
    }
    LRESULT OnNotify(WPARAM, LPARAM)
    {
        notified = true;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGameLikeDlg, CDialog)
ON_REGISTERED_MESSAGE(WM_BOXDISPLAYNOTIFY, &CGameLikeDlg::OnNotify)
END_MESSAGE_MAP()

// What the window says it belongs to (WM_TRANSIENT_FOR), or 0.
Window OwnerOf(Display* display, Window window)
{
    const PassGoneWindows guard(display);
    Window owner = 0;
    return XGetTransientForHint(display, window, &owner) ? owner : 0;
}

// The desktop's box (zenity) stands in where SDL's own cannot draw: no core fonts.
bool IsZenity(Display* display, Window window)
{
    const PassGoneWindows guard(display);
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) return false;
    const bool zenity = hint.res_name && std::string(hint.res_name) == "zenity";
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return zenity;
}

int RunXdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{FindProgramOnPath("xdotool")};
    if (argv[0].empty()) return -1;
    argv.insert(argv.end(), args.begin(), args.end());
    return RunChildProcess(argv, nullptr).exitStatus;
}

TEST(MessageBoxOnADisplay, TheBoxBelongsToTheGameWindowAndMessagesFlowUntilItIsAnswered)
{
    ChooseHost(HostOptions{});
    ResetScriptSeams();
    Display* display = XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "no display";

    CGameLikeDlg dialog;
    const std::string title = AfxGetAppName();
    Window game = 0, box = 0, owner = 0;
    bool notifiedWhileOpen = false, zenity = false;
    int answer = 0, xdotool = -1;
    dialog.atInit = [&](CGameLikeDlg& d) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(SdlWindowOf(d.GetSafeHwnd()), &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        game = info.info.x11.window;
        // The player: waits for the box, lets the game's notification arrive meanwhile,
        // then answers with Return.
        std::thread player([&] {
            const auto limit = Clock::now() + std::chrono::seconds(20);
            while (!(box = ShownWindowNamed(display, title)) && Clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!box) return;
            owner = OwnerOf(display, box);
            zenity = IsZenity(display, box);
            PostMessageA(d.GetSafeHwnd(), WM_BOXDISPLAYNOTIFY, 0, 0);
            while (!d.notified && Clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            notifiedWhileOpen = d.notified && ShownWindowNamed(display, title) == box;
            // A box that is answered goes away; until then it gets Return again.
            while (ShownWindowNamed(display, title) == box && Clock::now() < limit) {
                xdotool = RunXdotool({"windowfocus", "--sync", std::to_string(box), "key", "Return"});
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        answer = AfxMessageBox("Fertig");
        player.join();
        d.EndDialog(IDOK);
    };
    testing::internal::CaptureStderr();
    dialog.DoModal();
    const std::string printed = testing::internal::GetCapturedStderr();
    XCloseDisplay(display);
    ASSERT_NE(box, 0u) << "no box appeared\n" << printed;
    // zenity's box is attached as the box program's is.
    EXPECT_EQ(owner, game) << "the box does not belong to the game window" << (zenity ? " (zenity)" : "");
    EXPECT_TRUE(notifiedWhileOpen) << "the notification waited for the box to close";
    EXPECT_EQ(xdotool, 0);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(printed.find("Fertig"), std::string::npos) << "shown on the display, not printed: " << printed;
}

// The box program on its own: a parent that is no window (gone, or never there) gives a
// box without one, not an X error's end; a shown box ends on SIGTERM, as the game ends it
// when it closes meanwhile.
TEST(MessageBoxProgramOnADisplay, AWrongParentGivesABoxWithoutOneAndSigtermEndsIt)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "no display";
    const std::string program = MessageBoxProgram();
    ASSERT_FALSE(program.empty()) << "no nelox-message-box beside the test";
    const std::string title = "Kasten ohne Eltern";
    // An id of this display's range that names no window: the next free one, never made.
    const Window wrong = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, wrong);
    XSync(display, False);
    MessageBoxRequest request;
    request.titleUtf8 = title;
    request.textUtf8 = "Fertig";
    request.x11Parent = wrong;
    const std::vector<std::string> args = MessageBoxArguments(program, request);

    // Answered with Return once it shows.
    int xdotool = -1;
    Window box = 0;
    const ChildResult answered = RunChildProcess(args, [&] {
        if (!box && (box = ShownWindowNamed(display, title)))
            xdotool = RunXdotool({"windowfocus", "--sync", std::to_string(box), "key", "Return"});
        return true;
    });
    if (answered.exitStatus == 2) GTEST_SKIP() << "no box can be drawn here: " << answered.errors;
    EXPECT_NE(box, 0u) << "no box appeared";
    EXPECT_EQ(answered.exitStatus, 0) << answered.errors;
    EXPECT_EQ(xdotool, 0);

    // Ended by the game: SIGTERM does it, SIGKILL is not needed.
    bool shown = false;
    const ChildResult ended = RunChildProcess(args, [&] {
        shown = shown || ShownWindowNamed(display, title) != 0;
        return !shown;
    });
    // SDL draws the box in a process of its own: it must go with the program.
    const auto limit = Clock::now() + std::chrono::seconds(3);
    while (ShownWindowNamed(display, title) && Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool stays = ShownWindowNamed(display, title) != 0;
    XCloseDisplay(display);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ended.abandoned);
    EXPECT_EQ(ended.signal, SIGTERM) << DescribeChildEnd(ended);
    EXPECT_FALSE(stays) << "the box stays on screen after its program ended";
}

}  // namespace
