// The Win32 calls the game makes outside MFC: messages and the pump, cursor, icon, module
// path, millisecond timer. Messages come from SDL events and from PostMessage, which may
// be called from any thread; everything else here belongs to the main thread. Leaves out
// window classes and procedures (windows are CWnd objects), timers, hooks, keyboard
// messages (keys come through DirectInput) and every window but the main one.
#pragma once

#include "platform/win/win_types.h"

#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ICONERASEBKGND 0x0027
#define WM_QUERYDRAGICON 0x0037
#define WM_SETICON 0x0080
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_USER 0x0400

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004

#define ICON_SMALL 0
#define ICON_BIG 1

#define MB_OK 0x00000000L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONMASK 0x000000F0L

#define MAX_PATH 260

#define ICC_WIN95_CLASSES 0x000000FF

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
// Nothing to load here: the dialog has no controls. TRUE.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);

// ---- messages (messages.cpp)

// Stable numbers from 0xC000 on, one per name (names compare without regard to ASCII
// case); 0 for an empty or null name, or once the range is used up. Safe during static
// initialisation and from any thread.
UINT RegisterWindowMessageA(LPCSTR name);
// The oldest queued message for the window (null: any) within the filter (0, 0: any), else
// WM_PAINT for an invalid window; FALSE when there is none, or msg is null. Pumps SDL's
// events into the queue first. time and pt are stamped when the message is taken.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Keys reach the game through the input devices, never as character messages: FALSE.
BOOL TranslateMessage(const MSG* msg);
// Hands the message to its window's object (CWnd::SendMessage); 0 when it has none or msg
// is null. Handing out WM_PAINT validates the window, as the handler's BeginPaint would.
LRESULT DispatchMessageA(const MSG* msg);
// Thread-safe: queues the message for the main thread's pump and wakes it. The queue has
// no bound, so this never fails: TRUE.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends the message to the window's object at once (main thread); 0 when it has none.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Blocks the main thread until a message may be waiting, at most about 100 ms. TRUE.
BOOL WaitMessage();
// A window marked invalid gets WM_PAINT from PeekMessage whenever nothing else is queued,
// until it is validated: by DispatchMessageA handing the paint to the window (as the
// handler's BeginPaint would), by ValidateRect, or by the default paint handling. The
// rectangle is not kept: the whole window is invalid or valid. FALSE for a null window.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// Ends the modal run of the dialog that owns the window; FALSE when no dialog owns it.
BOOL EndDialog(HWND dialog, INT_PTR result);

// ---- pointer (cursor.cpp; the back end is the host's choice, host.h)

// The real pointer in screen pixels; in scripted runs the scripted client position, with
// the client origin taken as the screen origin (see win_script.h). FALSE for a null point.
BOOL GetCursorPos(POINT* point);
// Screen pixels to the main window's client pixels (rounded down, whatever the window's
// scale on screen); FALSE, the point unchanged, for a null point or a handle that is not
// the live main window. Scripted runs leave the point as it is: TRUE.
BOOL ScreenToClient(HWND window, POINT* point);

// ---- icons, timer, module path

// Frees an icon of LoadAppIcon (app_icon.h); FALSE for null or one not (or no longer) live.
BOOL DestroyIcon(HICON icon);

// Milliseconds since an arbitrary start; wraps around after 2^32 ms like the original. A
// test or a script may put another source in its place (time_source.h). Any thread.
DWORD timeGetTime();

// The program is its only module: the same handle for any name.
HMODULE GetModuleHandleA(LPCSTR moduleName);
// Full path of the running executable, native (separator '/'; the bytes the file system
// holds). Returns the length copied without the terminating zero; when the buffer is too
// small the text is cut to size - 1 characters, still terminated, and size is returned.
// 0 when the path cannot be read or the module is not this program.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
