// The dialog on a real SDL window (offscreen driver, no display needed): its modal run
// with a frame loop inside the first paint, as the game has it, ended by each kind of close
// request; the caption in both encodings; the fixed client size; icons; scripted focus.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "platform/win/afx.h"
#include "platform/win/app_icon.h"
#include "platform/win/host.h"
#include "platform/win/internal/focus.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/win_script.h"
#include "platform/win/window.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_device.h"

namespace {

constexpr UINT kTemplate = 777;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetScriptSeams();
        CDialog::SetTemplateCaption(kTemplate, "R\xe4tsel");
    }
    void TearDown() override { ResetScriptSeams(); }

private:
    const HeadlessHost host_;
};

void PushWindowEvent(HWND window, Uint8 which)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    event.window.windowID = SDL_GetWindowID(SdlWindowOf(window));
    SDL_PushEvent(&event);
}

void PushQuit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// The game's shape: the first paint runs the frame loop, which pumps every message itself;
// a paint while it runs draws one frame; WM_CLOSE stops the loop and ends the dialog.
class CLoopDlg : public CDialog {
public:
    CLoopDlg() : CDialog(kTemplate) {}
    std::function<void(CLoopDlg&)> atInit;
    std::map<int, std::function<void(CLoopDlg&)>> atFrame;  // run at the start of the frame
    std::function<void(CLoopDlg&)> afterClose;
    bool running = false;
    int frames = 0, nestedPaints = 0, lastFrames = 0, closes = 0, setFocus = 0, killFocus = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (atInit) atInit(*this);
        return TRUE;
    }
    void OnPaint()
    {
        if (running) {
            ++nestedPaints;
        } else {
            running = true;
            while (running && frames < 1000) {
                const auto action = atFrame.find(++frames);
                if (action != atFrame.end()) action->second(*this);
                MSG msg;
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    TranslateMessage(&msg);
                    DispatchMessageA(&msg);
                }
            }
            ++lastFrames;
        }
        Default();
    }
    void OnClose()
    {
        ++closes;
        running = false;
        EndDialog(IDOK);
        if (afterClose) afterClose(*this);
        Default();
    }
    LRESULT OnSetFocus(WPARAM, LPARAM) { return ++setFocus, 0; }
    LRESULT OnKillFocus(WPARAM, LPARAM) { return ++killFocus, 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLoopDlg, CDialog)
ON_WM_PAINT()
ON_WM_CLOSE()
ON_MESSAGE(WM_SETFOCUS, &CLoopDlg::OnSetFocus)
ON_MESSAGE(WM_KILLFOCUS, &CLoopDlg::OnKillFocus)
END_MESSAGE_MAP()

TEST_F(WindowTest, EveryCloseRequestEndsTheLoopAndTheModalRunOnce)
{
    struct Case {
        const char* name;
        int frame;
        std::function<void(CLoopDlg&)> close;
    };
    const Case cases[] = {
        {"SDL_QUIT", 3, [](CLoopDlg&) { PushQuit(); }},
        {"close box", 3,
         [](CLoopDlg& d) {
             PushWindowEvent(d.GetSafeHwnd(), SDL_WINDOWEVENT_CLOSE);
             PushQuit();
         }},
        {"script", 3, [](CLoopDlg&) { ScriptCloseWindow(); }},
        // Before the first frame's pump, as a headless script that ends in frame 1 does it:
        // the first paint must not start the loop a second time.
        {"sent in frame 1", 1, [](CLoopDlg& d) { d.SendMessage(WM_CLOSE); }},
        {"posted in frame 1", 1, [](CLoopDlg&) { ScriptCloseWindow(); }},
    };
    for (const Case& c : cases) {
        CLoopDlg dialog;
        dialog.atFrame[c.frame] = c.close;
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.name;
        EXPECT_EQ(dialog.closes, 1) << c.name;
        EXPECT_EQ(dialog.frames, c.frame) << c.name;
        EXPECT_EQ(dialog.lastFrames, 1) << c.name << ": the loop ran more than once";
        EXPECT_EQ(dialog.nestedPaints, 0) << c.name;
    }
    EXPECT_EQ(MainWindow(), nullptr) << "the window goes with the dialog object";
}

TEST_F(WindowTest, AnEndedDialogIsHiddenAndPaintsNoMore)
{
    CLoopDlg dialog;
    bool shownAfterEnd = true;
    // A window that was shown, as outside a headless run (where the offscreen driver is
    // refused): shown by hand.
    dialog.atInit = [](CLoopDlg& d) { SDL_ShowWindow(SdlWindowOf(d.GetSafeHwnd())); };
    dialog.atFrame[3] = [](CLoopDlg&) { ScriptCloseWindow(); };
    // The desktop asks for a paint in the same pump that closes the game.
    dialog.afterClose = [&](CLoopDlg& d) {
        shownAfterEnd = SDL_GetWindowFlags(SdlWindowOf(d.GetSafeHwnd())) & SDL_WINDOW_SHOWN;
        PushWindowEvent(d.GetSafeHwnd(), SDL_WINDOWEVENT_EXPOSED);
        InvalidateRect(d.GetSafeHwnd(), nullptr, FALSE);
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(shownAfterEnd);
    EXPECT_EQ(dialog.lastFrames, 1) << "the loop ran more than once";
    EXPECT_EQ(dialog.nestedPaints, 0);
}

TEST_F(WindowTest, AnExposeWhileTheLoopRunsPaintsOnceInsideIt)
{
    CLoopDlg dialog;
    dialog.atFrame[2] = [](CLoopDlg& d) { PushWindowEvent(d.GetSafeHwnd(), SDL_WINDOWEVENT_EXPOSED); };
    dialog.atFrame[4] = [](CLoopDlg&) { PushQuit(); };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.nestedPaints, 1);
    EXPECT_EQ(dialog.lastFrames, 1);
}

TEST_F(WindowTest, CaptionAndClientSizeAsTheGameSetsThem)
{
    CLoopDlg dialog;
    std::string initialTitle, frameRateTitle;
    CString initialText;
    int width = 0, height = 0;
    dialog.atInit = [&](CLoopDlg& d) {
        SDL_Window* window = SdlWindowOf(d.GetSafeHwnd());
        initialTitle = SDL_GetWindowTitle(window);
        d.GetWindowText(initialText);
        d.SetWindowPos(nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER);
        SDL_GetWindowSize(window, &width, &height);
        d.SetWindowText("aktuelle Framerate: 59.94 fps ");
        frameRateTitle = SDL_GetWindowTitle(window);
        d.EndDialog(IDCANCEL);  // before the first paint
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.frames, 0);
    EXPECT_EQ(initialTitle, "R\xc3\xa4tsel");
    EXPECT_STREQ(initialText, "R\xe4tsel");
    EXPECT_EQ(width, kMainClientWidth);
    EXPECT_EQ(height, kMainClientHeight);
    EXPECT_EQ(frameRateTitle, "aktuelle Framerate: 59.94 fps ");
}

TEST_F(WindowTest, ScriptedFocusIsReportedAndPostedWhileTheDesktopsIsIgnored)
{
    ChooseHost({.headless = true, .paced = false, .scripted = true});
    CLoopDlg dialog;
    bool before = false, lost = true, back = false;
    dialog.atFrame[3] = [&](CLoopDlg& d) {
        before = MainWindowHasFocus();
        ScriptSetFocus(false);
        lost = MainWindowHasFocus();
        ScriptSetFocus(false);  // no change: nothing posted
        PushWindowEvent(d.GetSafeHwnd(), SDL_WINDOWEVENT_FOCUS_GAINED);
        ScriptSetFocus(true);
        back = MainWindowHasFocus();
        ScriptCloseWindow();
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(before);
    EXPECT_FALSE(lost);
    EXPECT_TRUE(back);
    EXPECT_EQ(dialog.killFocus, 1);
    EXPECT_EQ(dialog.setFocus, 1);
}

TEST_F(WindowTest, DesktopFocusEventsBecomeFocusMessages)
{
    CLoopDlg dialog;
    dialog.atFrame[3] = [](CLoopDlg& d) {
        PushWindowEvent(d.GetSafeHwnd(), SDL_WINDOWEVENT_FOCUS_LOST);
        PushWindowEvent(d.GetSafeHwnd(), SDL_WINDOWEVENT_FOCUS_GAINED);
        PushQuit();
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.killFocus, 1);
    EXPECT_EQ(dialog.setFocus, 1);
    EXPECT_TRUE(MainWindowHasFocus()) << "a headless run has nobody to lose the focus to";
}

// A handle that is gone, or was never made here, is never looked into: every lookup answers
// as for no window, and destroying it again does nothing.
TEST_F(WindowTest, AHandleThatIsNotTheLiveWindowIsNeverLookedInto)
{
    HWND gone = CreateMainWindow("gone", 64, 48);
    ASSERT_NE(gone, nullptr);
    DestroyMainWindow(gone);
    int storage = 0;
    const HWND foreign = reinterpret_cast<HWND>(&storage);
    for (const HWND handle : {gone, foreign}) {
        EXPECT_EQ(SdlWindowOf(handle), nullptr);
        EXPECT_EQ(SdlGlContextOf(handle), nullptr);
        EXPECT_EQ(WindowScaleOf(handle), 1);
        int width = -1, height = -1;
        GetClientSize(handle, &width, &height);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        POINT point{5, 7};
        EXPECT_FALSE(ScreenToClient(handle, &point));
        EXPECT_EQ(point.x, 5);
        DestroyMainWindow(handle);
    }
    HWND again = CreateMainWindow("again", 64, 48);
    ASSERT_NE(again, nullptr) << "the main window's place is free again";
    int width = 0, height = 0;
    GetClientSize(again, &width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    DestroyMainWindow(again);
}

TEST_F(WindowTest, IconsComeFromBitmapsAndReplaceEachOther)
{
    const ScratchDir scratch("icon");
    const std::string path = (scratch / "icon16.bmp").string();
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(image, nullptr);
    SDL_FillRect(image, nullptr, SDL_MapRGB(image->format, 0, 0, 255));
    ASSERT_EQ(SDL_SaveBMP(image, path.c_str()), 0);
    SDL_FreeSurface(image);

    const HICON big = LoadAppIcon(path.c_str());
    const HICON small = LoadAppIcon(path.c_str());
    ASSERT_NE(big, nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadAppIcon("/nonexistent/icon48.bmp"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent/icon48.bmp"), std::string::npos);

    CLoopDlg dialog;
    HICON results[3] = {};
    dialog.atInit = [&](CLoopDlg& d) {
        results[0] = d.SetIcon(big, TRUE);
        results[1] = d.SetIcon(small, FALSE);
        results[2] = d.SetIcon(small, TRUE);
        d.EndDialog(IDOK);
    };
    dialog.DoModal();
    EXPECT_EQ(results[0], nullptr);
    EXPECT_EQ(results[1], nullptr);
    EXPECT_EQ(results[2], big);
    EXPECT_TRUE(DestroyIcon(big));
    EXPECT_FALSE(DestroyIcon(big)) << "destroyed twice";
    // small is left to the layer, as the game leaves its icon.
}

}  // namespace
