// The application object and its one modal dialog.
#include "app/nelox_app.h"

#include "app/nelox_dlg.h"

CNeloxApp theApp;

CNeloxApp::CNeloxApp() = default;

BOOL CNeloxApp::InitInstance()
{
    CWinApp::InitInstance();
    // The profile key is set as designed; nothing is ever stored under it.
    SetRegistryKey("Vom lokalen Anwendungs-Assistenten generierte Anwendungen");

    CNeloxDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    // Without a window (no display) there is no device either; say so as start-up would.
    if (!dlg.Initialized())
        AfxMessageBox(
            "Direct3D nicht verf\xfc"
            "gbar");
    exitStatus = dlg.Started() ? 0 : 1;
    m_pMainWnd = nullptr;
    return FALSE;
}
