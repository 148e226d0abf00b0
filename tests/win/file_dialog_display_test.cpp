// The file dialog over a real game window (run under Xvfb): a fake dialog program is
// started attached and modal to the window; clicks and keys made on the window while it is
// open are dropped, not run after it; the window's close box ends the dialog and the game.
// GoogleTest first: Xlib's macros would break its headers.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dinput/dinput.h"
#include "platform/dinput/internal/input_source.h"
#include "platform/win/afx.h"
#include "platform/win/host.h"
#include "platform/win/internal/child_process.h"
#include "platform/win/internal/file_dialog_args.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/win_script.h"
#include "tests/support/test_scratch.h"
#include "tests/support/x_window.h"
#include "tests/win/fake_program.h"
#include "tests/win/x11_window_of.h"

namespace {

using Clock = std::chrono::steady_clock;

// Records its arguments and its PID, says it is open, and waits (at most a minute) until
// the test lets it go; then it cancels, as the player's Abbrechen does.
const char* const kWaitingDialog = R"SH(#!/bin/sh
d='@DIR@'
for a in "$0" "$@"; do printf '%s\000' "$a"; done > "$d/argv"
echo $$ > "$d/pid"
: > "$d/open"
n=0
while [ ! -e "$d/release" ] && [ $n -lt 6000 ]; do n=$((n+1)); /bin/sleep 0.01; done
exit 1
)SH";

class CGameLikeDlg : public CDialog {
public:
    CGameLikeDlg() : CDialog(0) {}
    std::function<void(CGameLikeDlg&)> atInit;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        atInit(*this);
        return TRUE;
    }
};

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto end = Clock::now() + limit;
    while (!done() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

class FileDialogOnADisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_) GTEST_SKIP() << "no display";
        xdotool_ = FindProgramOnPath("xdotool");
        if (xdotool_.empty()) GTEST_SKIP() << "no xdotool";
        ChooseHost(HostOptions{});
        ResetScriptSeams();
        ForgetFileDialogFolder();
        zenity_ = FindProgramOnPath("zenity");
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", dir_.c_str(), 1);  // the fake is the desktop's only dialog program
        InstallFakeProgram(dir_, "zenity", kWaitingDialog);
    }
    void TearDown() override
    {
        if (!display_) return;
        setenv("PATH", savedPath_.c_str(), 1);
        XCloseDisplay(display_);
        ForgetFileDialogFolder();
    }

    int Xdotool(std::vector<std::string> args)
    {
        args.insert(args.begin(), xdotool_);
        return RunChildProcess(args, nullptr).exitStatus;
    }

    // Runs body in the dialog's first message, as the game runs its commands.
    void RunInGameWindow(const std::function<void(CGameLikeDlg&)>& body)
    {
        CGameLikeDlg dialog;
        dialog.atInit = [&](CGameLikeDlg& d) {
            game_ = X11WindowOf(d.GetSafeHwnd());
            body(d);
            d.EndDialog(IDOK);
        };
        dialog.DoModal();
    }

    const TestScratchDir scratch_;
    const std::string dir_ = scratch_.string();
    Display* display_ = nullptr;
    std::string xdotool_;
    std::string zenity_;  // the desktop's own, where installed
    Window game_ = 0;
    std::string savedPath_;
};

TEST_F(FileDialogOnADisplay, ClicksAndKeysOnTheGameWhileTheDialogIsOpenAreDropped)
{
    bool pressedAfter = false;
    int clicked = -1, typed = -1;
    INT_PTR answer = 0;
    RunInGameWindow([&](CGameLikeDlg& d) {
        WatchSdlInput();
        KeyboardLatch().Reset();
        MouseLatch().Reset();
        std::thread player([&] {
            if (!WaitFor([&] { return Exists(dir_ + "/open"); })) return;
            const std::string window = std::to_string(game_);
            clicked = Xdotool({"mousemove", "--window", window, "655", "428", "click", "1"});
            typed = Xdotool({"windowfocus", "--sync", window, "key", "5"});
            std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the events reach the game
            WriteFile(dir_ + "/release", "");
        });
        CFileDialog dialog(TRUE, ".txt", nullptr, 0, "txt Files (*.txt)|*.txt||", nullptr);
        answer = dialog.DoModal();
        player.join();
        const bool key5 = KeyboardLatch().IsDown(DIK_5), button = MouseLatch().IsDown(0);
        EXPECT_FALSE(key5) << "the key made while the dialog was open reaches the game after it";
        EXPECT_FALSE(button) << "the click made while the dialog was open reaches the game after it";
        // The same key once the dialog is closed is the game's: the way the test types works.
        Xdotool({"windowfocus", "--sync", std::to_string(game_), "key", "5"});
        pressedAfter = WaitFor(
            [&] {
                MSG msg;
                PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
                return KeyboardLatch().IsDown(DIK_5);
            },
            std::chrono::seconds(5));
        KeyboardLatch().Reset();
        MouseLatch().Reset();
        (void)d;
    });
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(typed, 0);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(pressedAfter) << "no key reached the game at all: the test shows nothing";
    const std::vector<std::string> args = RecordedArguments(dir_);
    ASSERT_GE(args.size(), 5u);
    EXPECT_EQ(args[3], "--modal");
    EXPECT_EQ(args[4], "--attach=" + std::to_string(game_)) << "not attached to the game's window";
}

// The close box while the dialog is open ends the game at once: the dialog program is
// ended by its PID and reaped, and nothing is reported.
TEST_F(FileDialogOnADisplay, TheCloseBoxWhileTheDialogIsOpenEndsTheDialogAndTheGame)
{
    INT_PTR answer = 0;
    std::chrono::steady_clock::duration open{};
    testing::internal::CaptureStdout();
    RunInGameWindow([&](CGameLikeDlg&) {
        std::thread desktop([&] {
            if (WaitFor([&] { return Exists(dir_ + "/open"); })) SendDeleteWindow(display_, game_);
        });
        const auto start = Clock::now();
        CFileDialog dialog(FALSE, ".txt", nullptr, 0, "txt Files (*.txt)|*.txt||", nullptr);
        answer = dialog.DoModal();
        open = Clock::now() - start;
        desktop.join();
    });
    const std::string line = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_LT(open, std::chrono::seconds(30)) << "the dialog outlived the close box";
    const pid_t pid = static_cast<pid_t>(std::atol(ReadFile(dir_ + "/pid").c_str()));
    ASSERT_GT(pid, 0);
    errno = 0;
    EXPECT_EQ(kill(pid, 0), -1) << "the dialog program still runs";
    EXPECT_EQ(errno, ESRCH) << "the dialog program was not reaped";
    EXPECT_EQ(line, "") << "a close is no failure";
    EXPECT_TRUE(MessageBoxLog().empty());
}

// The desktop's real zenity: its file chooser, which takes --attach and does nothing with
// it, still belongs to the game window; Escape cancels it without a word, whatever GTK
// says on standard error meanwhile (no session bus here, for one).
TEST_F(FileDialogOnADisplay, TheDesktopsOwnDialogBelongsToTheGameAndItsCancelIsSilent)
{
    if (zenity_.empty()) GTEST_SKIP() << "no zenity installed";
    setenv("PATH", savedPath_.c_str(), 1);
    Window chooser = 0, owner = 0;
    INT_PTR answer = 0;
    testing::internal::CaptureStdout();
    RunInGameWindow([&](CGameLikeDlg&) {
        std::thread player([&] {
            if (!WaitFor([&] {
                    return (chooser = ShownWindowNamed(display_,
                                                       "\326"
                                                       "ffnen")) != 0;
                })) {
                SendDeleteWindow(display_, game_);  // ends the dialog with the game
                return;
            }
            // The hint may come a moment after the window shows.
            WaitFor(
                [&] {
                    const PassGoneWindows guard(display_);
                    return XGetTransientForHint(display_, chooser, &owner) && owner != 0;
                },
                std::chrono::seconds(5));
            const auto limit = Clock::now() + std::chrono::seconds(20);
            while (ShownWindowNamed(display_,
                                    "\326"
                                    "ffnen") == chooser &&
                   Clock::now() < limit) {
                Xdotool({"windowfocus", "--sync", std::to_string(chooser), "key", "Escape"});
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
        CFileDialog dialog(TRUE, ".txt", nullptr, 0, "txt Files (*.txt)|*.txt||", nullptr);
        answer = dialog.DoModal();
        player.join();
    });
    const std::string line = testing::internal::GetCapturedStdout();
    ASSERT_NE(chooser, 0u) << "zenity showed no dialog";
    EXPECT_EQ(owner, game_) << "the dialog does not belong to the game window";
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(line, "") << "a cancel is no failure";
    EXPECT_TRUE(MessageBoxLog().empty());
}

}  // namespace
