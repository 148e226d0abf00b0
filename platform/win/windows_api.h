// The Win32 calls the game makes outside MFC: messages and the pump, cursor, module
// path, millisecond timer. Messages come from SDL events and from PostMessage, which may
// be called from any thread; everything else here belongs to the main thread.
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

// Stable numbers from 0xC000 on, one per name (names compare without regard to ASCII
// case); 0 for an empty name. Safe during static initialisation and from any thread.
UINT RegisterWindowMessageA(LPCSTR name);
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// Thread-safe: queues the message for the main thread's pump and wakes it.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends the message to the window's object at once (main thread); 0 when it has none.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Blocks the main thread until a message may be waiting.
BOOL WaitMessage();
// A window marked invalid gets WM_PAINT from PeekMessage whenever nothing else is queued,
// until it is validated: by DispatchMessageA handing the paint to the window (as the
// handler's BeginPaint would), by ValidateRect, or by the default paint handling.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// Ends the modal run of the dialog that owns the window.
BOOL EndDialog(HWND dialog, INT_PTR result);

// The real pointer in screen pixels; in scripted runs the scripted client position, with
// the client origin taken as the screen origin (see win_script.h).
BOOL GetCursorPos(POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);

BOOL DestroyIcon(HICON icon);

// Milliseconds since an arbitrary start; wraps around after 2^32 ms like the original.
DWORD timeGetTime();

HMODULE GetModuleHandleA(LPCSTR moduleName);
// Full path of the running executable, native (separator '/'; the bytes the file system
// holds). Returns the length copied without the terminating zero; when the buffer is too
// small the text is cut to size - 1 characters, still terminated, and size is returned.
// 0 when the path cannot be read or the module is not this program.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
