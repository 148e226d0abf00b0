// The MFC subset the game is written against: message maps, CWnd, CDialog with its modal
// run, CWinApp, AfxMessageBox and CFileDialog. Texts passed in are Windows-1252 and are
// converted to UTF-8 where they leave the program. Main thread only, like MFC. Leaves out
// documents and views, controls and dialog data exchange, every dialog but the main one,
// threads, the registry and help files. Message box and file dialog run on the back end
// the host chose (host.h): the desktop's, a headless run's or a script's.
#pragma once

#include <string>

#include "platform/win/cstring.h"
#include "platform/win/win_types.h"
#include "platform/win/windows_api.h"

class CCmdTarget;

// --- Message maps ------------------------------------------------------------------
// A class's map is a table of entries ending in one whose pfn is null, plus the map of
// its base class, searched after it. Each entry calls its handler with the signature the
// handler macro stands for, so a wrong signature is a compile error, as in MFC.

using AFX_PMSG_INVOKE = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;           // the message (unused for registered messages)
    UINT nID;                // WM_COMMAND only: the command id, the low word of wParam
    const UINT* registered;  // registered messages: the variable holding the number, read
                             // when dispatching, so it may be registered during static init
    AFX_PMSG_INVOKE pfn;     // null ends the table
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// clang-format off
#define DECLARE_MESSAGE_MAP()                   \
protected:                                      \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                \
    {                                                                              \
        using ThisClass [[maybe_unused]] = theClass;                               \
        using TheBaseClass = baseClass;                                            \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                  \
    {0, 0, nullptr, nullptr}};                                             \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
    return &map;                                                           \
    }

#define AFX_MSG_ENTRY_(message, id, registered, call)                                           \
    {message, id, registered, [](CCmdTarget* target_, [[maybe_unused]] WPARAM wParam_,           \
                                 [[maybe_unused]] LPARAM lParam_) -> LRESULT {                   \
         ThisClass* self_ = static_cast<ThisClass*>(target_);                                    \
         call                                                                                    \
     }},

// void OnPaint()
#define ON_WM_PAINT()                                                                          \
    AFX_MSG_ENTRY_(WM_PAINT, 0, nullptr, void (ThisClass::*fn_)() = &ThisClass::OnPaint;       \
                   (self_->*fn_)(); return 0;)
// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON()                                                                  \
    AFX_MSG_ENTRY_(WM_QUERYDRAGICON, 0, nullptr,                                               \
                   HCURSOR (ThisClass::*fn_)() = &ThisClass::OnQueryDragIcon;                 \
                   return reinterpret_cast<LRESULT>((self_->*fn_)());)
// void OnClose()
#define ON_WM_CLOSE()                                                                          \
    AFX_MSG_ENTRY_(WM_CLOSE, 0, nullptr, void (ThisClass::*fn_)() = &ThisClass::OnClose;       \
                   (self_->*fn_)(); return 0;)
// LRESULT handler(WPARAM, LPARAM) for a fixed message number
#define ON_MESSAGE(message, memberFxn)                                                         \
    AFX_MSG_ENTRY_(message, 0, nullptr, LRESULT (ThisClass::*fn_)(WPARAM, LPARAM) = memberFxn; \
                   return (self_->*fn_)(wParam_, lParam_);)
// LRESULT handler(WPARAM, LPARAM) for a number from RegisterWindowMessageA kept in a UINT
#define ON_REGISTERED_MESSAGE(messageVariable, memberFxn)                                      \
    AFX_MSG_ENTRY_(0, 0, &(messageVariable),                                                   \
                   LRESULT (ThisClass::*fn_)(WPARAM, LPARAM) = memberFxn;                      \
                   return (self_->*fn_)(wParam_, lParam_);)
// void handler() for WM_COMMAND with the given id
#define ON_COMMAND(id, memberFxn)                                                              \
    AFX_MSG_ENTRY_(WM_COMMAND, id, nullptr, void (ThisClass::*fn_)() = memberFxn;              \
                   (self_->*fn_)(); return 0;)
// clang-format on

// The root of everything that has a message map.
class CCmdTarget {
public:
    CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // The first entry of this object's map chain that handles the message, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, WPARAM wParam) const;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// --- Windows -----------------------------------------------------------------------

class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // Binds this object to a window handle, so messages for it reach this object; FALSE
    // for null, when this object has a window already, or when another object has this one.
    // The handle stays the caller's: the object never destroys it.
    BOOL Attach(HWND window);
    // Lets go of the handle (null when there was none) and returns it.
    HWND Detach();

    // Caption texts are Windows-1252; the window shows them as UTF-8. The text is kept
    // (GetWindowText) even while the object has no live window to show it on.
    void SetWindowText(const char* text);
    void GetWindowText(CString& text) const;
    // The client area keeps the size the game's click ranges were made for: a requested
    // outer size changes nothing (the window manager's frame comes on top of the client).
    // Position and z-order are not changed either. TRUE.
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    // ::ScreenToClient on this object's window (windows_api.h).
    void ScreenToClient(POINT* point) const;
    // {0, 0, width, height} of the client area in the game's pixels; all 0 without a window.
    void GetClientRect(RECT* rect) const;
    // TRUE while the window is minimised; FALSE without a live window.
    BOOL IsIconic() const;
    // WM_SETICON: big (TRUE) or small icon; returns the one it replaces.
    HICON SetIcon(HICON icon, BOOL bigIcon);

    // Runs the handler at once (WindowProc), with Default() reaching this message.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The message map first, then DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Dispatches one message to this window's handlers; false when none handles it.
    virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // What a handler's "pass the message on" reaches: DefWindowProc of the message being
    // handled right now (0 outside a handler).
    LRESULT Default();
    // Validates the window, ending its WM_PAINT.
    void DefaultPaint();
    // Default handling: WM_PAINT validates, WM_SETICON shows the icon on the window.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;

private:
    std::string caption_;                  // Windows-1252
    std::string shownCaption_;             // UTF-8, as last handed to the window
    HICON icons_[2] = {nullptr, nullptr};  // ICON_SMALL, ICON_BIG
};

// A dialog is the game's main window: DoModal creates it with the template's caption and
// the fixed client size, sends WM_INITDIALOG, invalidates it (the first WM_PAINT) and
// dispatches messages until EndDialog, which hides the window. The window itself is
// destroyed with the dialog object, after everything the derived class holds (a device
// drawing into the window) has been released.
class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // The EndDialog result, or -1 when the window could not be created.
    virtual INT_PTR DoModal();
    // Called for WM_INITDIALOG. TRUE.
    virtual BOOL OnInitDialog();
    // Ends the modal run once the handler in progress returns to the dialog's loop. The
    // window is hidden at once and gets no WM_PAINT any more (its handlers still run to
    // their end, so the game completes its frame and draws its last one).
    void EndDialog(int result);
    virtual void OnOK();      // EndDialog(IDOK)
    virtual void OnCancel();  // EndDialog(IDCANCEL)
    bool IsEnded() const { return ended_; }

    // The resource script's dialog captions (Windows-1252), looked up by DoModal.
    static void SetTemplateCaption(UINT templateId, const char* captionCp1252);

    // An unhandled WM_CLOSE cancels the dialog, unless it has already ended.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    UINT templateId_;
    bool ended_ = false;
    INT_PTR result_ = -1;
    bool ownsWindow_ = false;
};

// --- The application ---------------------------------------------------------------

#define ID_HELP 0xE146
#define AFX_IDS_APP_TITLE 0xE000

class CWinApp : public CCmdTarget {
public:
    // The one application object; it must outlive everything that calls AfxGetApp.
    explicit CWinApp(const char* appName = nullptr);
    ~CWinApp() override;
    virtual BOOL InitInstance();  // TRUE
    virtual int ExitInstance();   // 0: the program's exit status
    // Stores nothing: the program keeps no settings.
    void SetRegistryKey(const char* key);
    // The help command: there is no help file to open.
    void OnHelp();

    CWnd* m_pMainWnd = nullptr;
    const char* m_pszAppName = nullptr;  // Windows-1252; null: the AFX_IDS_APP_TITLE string
};
CWinApp* AfxGetApp();
// Runs the application object as MFC's start-up does: InitInstance, then ExitInstance,
// whose result is returned as the exit status. There is no application message loop: the
// program runs inside its dialog's modal loop. 1 when there is no application object.
int AfxWinMain();

// The resource script's string table (Windows-1252): AFX_IDS_APP_TITLE is the title of
// message boxes when the application object has no name of its own.
void AfxRegisterString(UINT id, const char* textCp1252);
// The application's title (Windows-1252): its name, else AFX_IDS_APP_TITLE, else the
// executable's file name.
std::string AfxGetAppName();

// --- Message box and file dialog ---------------------------------------------------

// A modal box with an OK button over the main window, returning when it is answered;
// meanwhile the thread's window messages are dispatched, as a modal box's own loop does
// (paint, the music notification). An MB_ICON* value in type gives the box its icon;
// without one (MB_OK) it has none. The text (Windows-1252) is recorded in MessageBoxLog()
// (win_script.h). Scripted runs answer OK at once; headless runs, and runs where no box
// can be shown, print the text to standard error instead. IDOK.
int AfxMessageBox(const char* text, UINT type = 0, UINT helpContext = 0);
// The same for a text of any characters (one wchar_t per code point, as Utf8ToWide makes
// it): what Windows-1252 cannot hold, a file name for one, reaches the box unchanged.
int AfxMessageBox(const wchar_t* text, UINT type = 0, UINT helpContext = 0);

#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_FILEMUSTEXIST 0x00001000

// The desktop's own file dialog, run as a child process (zenity, else kdialog) with an
// argument vector, never through a shell. While it is open the thread's messages are still
// dispatched (paint, music notification), as a modal dialog's own loop does. The filter is
// MFC's "label|patterns|label|patterns||". A chosen name without an extension gets the
// default extension, except in an open dialog where the name exists as it is. Flags are
// not passed on: the game asks for neither an overwrite question nor an existing file.
// Scripted runs take the queued answer (win_script.h); headless runs without a script
// cancel; without any dialog program the player is told so in a message box and the
// dialog is cancelled; a dialog program that fails to start or to open is reported on
// standard output and in a message box, and the dialog is cancelled. The dialog belongs to
// the main window: attached and modal to it, which takes no input while it is open.
// The folder shown first: the folder last used by a dialog of this run; before that, the
// m_ofn.lpstrInitialDir of the first dialog that names one, else the player's documents
// folder ($XDG_DOCUMENTS_DIR, else home). A save dialog never proposes a folder the player
// cannot write to: the documents folder stands in then.
struct OPENFILENAMEA {
    const char* lpstrInitialDir = nullptr;  // the only member the game sets; native path
};

class CFileDialog {
public:
    OPENFILENAMEA m_ofn;

    CFileDialog(BOOL openFileDialog, const char* defaultExt = nullptr, const char* fileName = nullptr,
                DWORD flags = 0, const char* filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog();
    // IDOK with a chosen path, IDCANCEL when cancelled (or no dialog program was found).
    INT_PTR DoModal();
    // The chosen path, native and unchanged (the file system's bytes); empty after cancel.
    CString GetPathName() const;

private:
    bool open_;
    CString defaultExt_;
    CString fileName_;
    [[maybe_unused]] DWORD flags_;  // as given; see above
    CString filter_;
    CString path_;
};

#define IDOK 1
#define IDCANCEL 2
