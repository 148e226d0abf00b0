// Message maps as the game's dialog and application declare them: each message reaches its
// handler, a registered number is read when dispatching, a derived map comes before its
// base's, and what a handler passes on reaches the default handling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/afx.h"

namespace {

// Registered before any test runs, as the game registers its music notification.
UINT WM_TESTNOTIFY = RegisterWindowMessageA("TESTNOTIFY");

// Every handler appends one string to calls, so comparing the whole vector catches a missing,
// doubled or misordered message as well as a wrong one. The two flags change what OnPaint does
// without needing another class.
class CRecordingDlg : public CDialog {
public:
    CRecordingDlg() : CDialog(900) {}
    std::vector<std::string> calls;
    // The address of calls serves as a handle that is non-null and differs per object; it is only
    // compared, never used as an icon.
    HICON dragIcon = reinterpret_cast<HICON>(&calls);
    bool passPaintOn = false;
    bool invalidateWhilePainting = false;

protected:
    void OnPaint()
    {
        calls.push_back("paint");
        // Runs while WM_PAINT is still being handled, so the window must come out of the dispatch
        // invalid again and report a second paint.
        if (invalidateWhilePainting) InvalidateRect(GetSafeHwnd(), nullptr, FALSE);
        if (passPaintOn) Default();
    }
    HCURSOR OnQueryDragIcon()
    {
        calls.push_back("dragicon");
        return dragIcon;
    }
    void OnClose()
    {
        calls.push_back("close");
        EndDialog(IDOK);
        // The result is set before the message is passed on: the default close cancels a dialog
        // that has not ended yet, so calling it first would end this one with a cancel instead of
        // IDOK.
        Default();
    }
    LRESULT OnTestNotify(WPARAM wParam, LPARAM lParam)
    {
        calls.push_back("notify " + std::to_string(wParam) + " " + std::to_string(lParam));
        return 42;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingDlg, CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_CLOSE()
ON_REGISTERED_MESSAGE(WM_TESTNOTIFY, &CRecordingDlg::OnTestNotify)
END_MESSAGE_MAP()

// Takes over WM_CLOSE only: everything else must still reach the base class's handlers.
class CDerivedDlg : public CRecordingDlg {
protected:
    // Neither ends the dialog nor passes the message on, so a dialog that is still open afterwards
    // shows that the base's OnClose did not run as well.
    void OnClose() { calls.push_back("derived close"); }
    LRESULT OnUser(WPARAM, LPARAM) { return 7; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedDlg, CRecordingDlg)
ON_WM_CLOSE()
ON_MESSAGE(WM_USER + 1, &CDerivedDlg::OnUser)
END_MESSAGE_MAP()

HWND FakeHandle(int& storage)
{
    // The address is a mere number here, distinct for each int and never null. The int must
    // outlive the handle, so tests call Detach before it goes out of scope.
    return reinterpret_cast<HWND>(&storage);
}

TEST(MessageMap, EachMessageReachesItsHandler)
{
    CRecordingDlg dialog;
    EXPECT_EQ(dialog.SendMessage(WM_PAINT), 0);
    EXPECT_EQ(dialog.SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(dialog.dragIcon));
    EXPECT_EQ(dialog.SendMessage(WM_TESTNOTIFY, 3, -4), 42);
    EXPECT_EQ(dialog.SendMessage(WM_CLOSE), 0);
    const std::vector<std::string> expected = {"paint", "dragicon", "notify 3 -4", "close"};
    EXPECT_EQ(dialog.calls, expected);
    EXPECT_TRUE(dialog.IsEnded());
}

TEST(MessageMap, UnhandledMessagesGetTheDefaultHandling)
{
    CRecordingDlg dialog;
    LRESULT result = -1;
    // The number that CDerivedDlg handles has no entry here, so OnWndMsg answers FALSE and must
    // leave result alone; starting at -1 makes a stray write of 0 visible.
    EXPECT_FALSE(dialog.OnWndMsg(WM_USER + 1, 0, 0, &result));
    EXPECT_EQ(result, -1);
    // A number nobody registered, and 0, which an unregistered message variable would hold.
    EXPECT_EQ(dialog.FindMessageEntry(RegisterWindowMessageA("TESTNOTIFY-OTHER"), 0), nullptr);
    EXPECT_EQ(dialog.FindMessageEntry(0, 0), nullptr);
    EXPECT_TRUE(dialog.calls.empty());
}

TEST(MessageMap, DerivedEntriesComeFirstAndBaseEntriesStillWork)
{
    CDerivedDlg dialog;
    dialog.SendMessage(WM_CLOSE);
    dialog.SendMessage(WM_PAINT);
    EXPECT_EQ(dialog.SendMessage(WM_USER + 1), 7);
    EXPECT_EQ(dialog.SendMessage(WM_TESTNOTIFY, 1, 2), 42);
    const std::vector<std::string> expected = {"derived close", "paint", "notify 1 2"};
    EXPECT_EQ(dialog.calls, expected);
    EXPECT_FALSE(dialog.IsEnded());
}

TEST(MessageMap, WmInitDialogCallsTheVirtualOnInitDialog)
{
    // Has no message map of its own: WM_INITDIALOG arrives through the base's handling, which
    // calls the override and hands back its TRUE.
    struct CInitDlg : CDialog {
        CInitDlg() : CDialog(901) {}
        int inits = 0;
        BOOL OnInitDialog() override
        {
            CDialog::OnInitDialog();
            ++inits;
            return TRUE;
        }
    } dialog;
    EXPECT_EQ(dialog.SendMessage(WM_INITDIALOG), TRUE);
    EXPECT_EQ(dialog.inits, 1);
}

TEST(MessageMap, AnUnhandledCloseCancelsTheDialogButKeepsAnEarlierResult)
{
    CDialog plain(902);
    plain.SendMessage(WM_CLOSE);
    EXPECT_TRUE(plain.IsEnded());

    CRecordingDlg dialog;  // OnClose ends with IDOK, then passes the message on
    int storage = 0;
    // The free function EndDialog finds the dialog through its handle, so it needs one even
    // without a real window.
    ASSERT_TRUE(dialog.Attach(FakeHandle(storage)));
    dialog.SendMessage(WM_CLOSE);
    EXPECT_TRUE(dialog.IsEnded());
    EXPECT_TRUE(EndDialog(dialog.GetSafeHwnd(), IDCANCEL));  // by handle, as Win32 does
    EXPECT_FALSE(EndDialog(nullptr, IDCANCEL));
    dialog.Detach();
}

TEST(MessageMap, PaintIsReportedUntilDispatchedAndAgainWhenInvalidatedMeanwhile)
{
    CRecordingDlg dialog;
    int storage = 0;
    const HWND window = FakeHandle(storage);
    ASSERT_TRUE(dialog.Attach(window));
    InvalidateRect(window, nullptr, FALSE);

    MSG msg{};
    for (int look = 0; look < 2; ++look) {  // looking, even with PM_REMOVE, does not take it
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    }
    DispatchMessageA(&msg);
    // passPaintOn is false and nothing validates the window, so dispatching alone must have
    // cleared the pending paint. Otherwise a handler that never calls Default would be asked to
    // paint endlessly.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the handler never passed it on";

    // Invalidated while its paint is handled (an expose in the middle of a frame loop).
    dialog.invalidateWhilePainting = true;
    InvalidateRect(window, nullptr, FALSE);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageA(&msg);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    ValidateRect(window, nullptr);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // One paint for each DispatchMessageA: the paint raised during the second one was withdrawn by
    // ValidateRect before it could be dispatched.
    EXPECT_EQ(dialog.calls.size(), 2u);
    dialog.Detach();
}

class CHelpApp : public CWinApp {
public:
    int inits = 0;
    BOOL InitInstance() override
    {
        CWinApp::InitInstance();
        SetRegistryKey("Vom lokalen Anwendungs-Assistenten generierte Anwendungen");
        ++inits;
        // FALSE skips the message loop, as in MFC, so AfxWinMain goes straight on to ExitInstance
        // and returns its 5.
        return FALSE;
    }
    int ExitInstance() override { return 5; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHelpApp, CWinApp)
ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

TEST(Application, IsTheOneAppObjectAndRunsInitThenExit)
{
    CHelpApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_NE(app.FindMessageEntry(WM_COMMAND, ID_HELP), nullptr);
    EXPECT_EQ(app.FindMessageEntry(WM_COMMAND, ID_HELP + 1), nullptr);
    EXPECT_EQ(AfxWinMain(), 5);
    EXPECT_EQ(app.inits, 1);

    app.m_pszAppName = "Nelox";
    EXPECT_EQ(AfxGetAppName(), "Nelox");
}

TEST(Application, TitleFallsBackToTheStringTableThenTheExecutable)
{
    EXPECT_EQ(AfxGetApp(), nullptr);
    // Has to come before AfxRegisterString, because a registered title takes precedence over the
    // executable's name from then on.
    EXPECT_EQ(AfxGetAppName(), "test_win");
    AfxRegisterString(AFX_IDS_APP_TITLE, "R\xe4tsel");
    EXPECT_EQ(AfxGetAppName(), "R\xe4tsel");
    EXPECT_EQ(AfxWinMain(), 1);  // no application object
}

}  // namespace
