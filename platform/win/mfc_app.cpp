// CWinApp, the one application object, its start-up, and the resource strings it reads.
#include <cstdio>
#include <map>
#include <string>

#include "platform/win/afx.h"

namespace {

// Constant-initialized, so it is already null when the constructor of a global application object
// runs, whichever file defines that object.
CWinApp* theApp = nullptr;

std::map<UINT, std::string>& StringTable()
{
    // Built on first use, so static initializers in other files can register strings whatever
    // order they run in.
    static std::map<UINT, std::string> strings;
    return strings;
}

}  // namespace

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName)
{
    if (theApp)
        std::fprintf(stderr, "nelox: a second application object is ignored\n");
    else
        theApp = this;
}

CWinApp::~CWinApp()
{
    // An ignored second object leaves the registered one in place when it goes.
    if (theApp == this) theApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

void CWinApp::SetRegistryKey(const char*) {}

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp()
{
    return theApp;
}

int AfxWinMain()
{
    CWinApp* app = AfxGetApp();
    if (!app) return 1;
    // No message loop follows, and the result is not consulted: CDialog::DoModal runs its own
    // loop.
    app->InitInstance();
    return app->ExitInstance();
}

void AfxRegisterString(UINT id, const char* textCp1252)
{
    StringTable()[id] = textCp1252 ? textCp1252 : "";
}

std::string AfxGetAppName()
{
    if (theApp && theApp->m_pszAppName) return theApp->m_pszAppName;
    const auto found = StringTable().find(AFX_IDS_APP_TITLE);
    if (found != StringTable().end()) return found->second;
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A return equal to the buffer size means the path was cut, so it counts as failure and gives
    // an empty name.
    if (length == 0 || length >= sizeof path) return std::string();
    const std::string full(path, length);
    const size_t slash = full.rfind('/');
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*)
{
    return TRUE;
}
