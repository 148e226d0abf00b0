// The main dialog: start-up, the frame loop in the paint handler, closing.
#include "app/nelox_dlg.h"

#include "app/resources.h"
#include "media/media_path.h"
#include "platform/win/app_icon.h"

CNeloxDlg::CNeloxDlg(CWnd* parent) : CDialog(IDD_NELOX_DIALOG, parent)
{
    m_hIcon = LoadAppIcon(MainframeIconPath().GetString());
}

CNeloxDlg::~CNeloxDlg() = default;

BEGIN_MESSAGE_MAP(CNeloxDlg, CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_CLOSE()
ON_REGISTERED_MESSAGE(WM_GRAPHNOTIFY, &CNeloxDlg::OnGraphNotify)
END_MESSAGE_MAP()

BOOL CNeloxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    initialized_ = true;
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SetWindowPos(nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER);

    started_ = game.StartUp(this);
    // A game without a device cannot be played: end now, before the first paint could
    // touch the missing device.
    if (!started_) EndDialog(-1);
    // The puzzle the command line names, in place of the default one.
    if (started_) game.LoadStartPuzzle();
    return TRUE;
}

void CNeloxDlg::OnPaint()
{
    if (!started_) {
        Default();
        return;
    }
    if (IsIconic()) {
        // The window manager draws minimised windows itself; there is nothing to paint.
        Default();
        return;
    }
    // The first paint starts the game. Testing `running` alone would not do: a paint that
    // is dispatched after a close in the same pump would start a second, nested loop.
    if (!loopEntered_ && !game.running) {
        loopEntered_ = true;
        game.RunFrameLoop();
    }
    game.DrawScene();
    game.renderDevice.PresentFrame();
    Default();
}

HCURSOR CNeloxDlg::OnQueryDragIcon()
{
    return m_hIcon;
}

void CNeloxDlg::OnClose()
{
    // Every way out releases the music, as the close button does, so nothing of the
    // graph outlives the dialog.
    game.ReleaseMusic();
    game.running = false;
    if (game.window) static_cast<CDialog*>(game.window)->EndDialog(IDOK);
    Default();
}

LRESULT CNeloxDlg::OnGraphNotify(WPARAM, LPARAM)
{
    game.OnGraphNotify();
    return 0;
}
