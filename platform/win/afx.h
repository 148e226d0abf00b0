// The MFC subset the game is written against: CWnd, CDialog with message maps, CWinApp,
// AfxMessageBox and CFileDialog. Texts passed in are Windows-1252 and are converted to
// UTF-8 where they leave the program.
#pragma once

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"
#include "platform/win/windows_api.h"

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd() = default;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // Caption texts are Windows-1252.
    void SetWindowText(const char* text);
    void GetWindowText(CString& text) const;
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void ScreenToClient(POINT* point) const;
    void GetClientRect(RECT* rect) const;
    BOOL IsIconic() const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Dispatches one message to this window's handlers; false when none handles it.
    virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // What a handler's "pass the message on" reaches.
    LRESULT Default();
    void DefaultPaint();

    HWND m_hWnd = nullptr;
};

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    virtual BOOL InitInstance();
    void SetRegistryKey(const char* key);
    CWnd* m_pMainWnd = nullptr;
};
CWinApp* AfxGetApp();

int AfxMessageBox(const char* text, UINT type = 0, UINT helpContext = 0);

#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_FILEMUSTEXIST 0x00001000

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
                DWORD flags = 0, const char* filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog();
    // IDOK with a chosen path, IDCANCEL when cancelled (or no dialog program was found).
    INT_PTR DoModal();
    CString GetPathName() const;

private:
    bool open_;
    CString defaultExt_;
    CString fileName_;
    DWORD flags_;
    CString filter_;
    CString path_;
};

#define IDOK 1
#define IDCANCEL 2
