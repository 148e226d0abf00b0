// The Win32 calls the game makes outside MFC: messages and the pump, cursor, module
// path, millisecond timer. Messages come from SDL events and from PostMessage, which may
// be called from any thread.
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

#define MAX_PATH 260

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

UINT RegisterWindowMessageA(LPCSTR name);
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// Thread-safe: queues the message for the main thread's pump.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

BOOL GetCursorPos(POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);

// Milliseconds since an arbitrary start; wraps around after 2^32 ms like the original.
DWORD timeGetTime();

HMODULE GetModuleHandleA(LPCSTR moduleName);
// Full path of the running executable as Windows-style text (see media paths): returns the
// length copied, or size when the buffer was too small (the text is then truncated).
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
