// CCmdTarget's map search and CWnd: attaching to a handle, caption, size, icon, and the
// path of a message through WindowProc, the message map and the default handling.
#include <SDL.h>

#include <vector>

#include "platform/win/afx.h"
#include "platform/win/internal/message_queue.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/internal/window_icon.h"
#include "platform/win/text_encoding.h"
#include "platform/win/window.h"

namespace {

// The messages being handled right now, innermost last: Default() passes on the top one.
struct CurrentMessage {
    // Only compared with this in Default(), never dereferenced.
    const CWnd* window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<CurrentMessage>& CurrentMessages()
{
    static std::vector<CurrentMessage> stack;
    return stack;
}

// Ties each push to one pop, on early returns and exceptions too. A copy would pop twice, hence
// the deleted copy operations.
class CurrentMessageScope {
public:
    CurrentMessageScope(const CWnd* window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        CurrentMessages().push_back({window, message, wParam, lParam});
    }
    ~CurrentMessageScope() { CurrentMessages().pop_back(); }
    CurrentMessageScope(const CurrentMessageScope&) = delete;
    CurrentMessageScope& operator=(const CurrentMessageScope&) = delete;
};

bool EntryMatches(const AFX_MSGMAP_ENTRY& entry, UINT message, WPARAM wParam)
{
    // The number is read through the pointer at match time, since registered messages get theirs
    // at run time. Zero never matches.
    if (entry.registered) return message != 0 && *entry.registered == message;
    if (entry.nMessage != message) return false;
    // For WM_COMMAND the low word of wParam is the command ID, and the high word is ignored:
    // 0x00010002 matches an entry with nID 2.
    return message != WM_COMMAND || entry.nID == (wParam & 0xFFFF);
}

}  // namespace

// ---- CCmdTarget

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The entry with a null pfn ends the search through a map, and the null base getter ends the
    // walk up the classes.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, WPARAM wParam) const
{
    // Walks from the map GetMessageMap returns towards the root and stops at the first match, so a
    // derived class's entry hides its base's for the same message.
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry)
            if (EntryMatches(*entry, message, wParam)) return entry;
    }
    return nullptr;
}

// ---- CWnd

CWnd::~CWnd()
{
    // CDialog's destructor has already detached a window it owns, so this serves objects still
    // attached here.
    if (m_hWnd && WindowObjectOf(m_hWnd) == this) UnregisterWindowObject(m_hWnd);
}

BOOL CWnd::Attach(HWND window)
{
    // Keeps handle and object one to one: an attached object must Detach first, and a handle that
    // already has an object is refused.
    if (!window || m_hWnd || WindowObjectOf(window)) return FALSE;
    m_hWnd = window;
    RegisterWindowObject(window, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    // Only the link is cut; the window lives on, and the caller gets the handle to destroy or
    // attach elsewhere.
    const HWND window = m_hWnd;
    if (window && WindowObjectOf(window) == this) UnregisterWindowObject(window);
    m_hWnd = nullptr;
    return window;
}

void CWnd::SetWindowText(const char* text)
{
    caption_ = text ? text : "";
    SDL_Window* window = SdlWindowOf(m_hWnd);
    // The caption is kept for GetWindowText even without a window. shownCaption_ stays as it was,
    // so the same text still reaches a window attached later.
    if (!window) return;
    // The frame loop sets the caption every frame; the desktop hears only of changes.
    std::string shown = Cp1252ToUtf8(caption_);
    if (shown == shownCaption_) return;
    SDL_SetWindowTitle(window, shown.c_str());
    shownCaption_ = std::move(shown);
}

void CWnd::GetWindowText(CString& text) const
{
    text = CString(caption_);
}

BOOL CWnd::SetWindowPos(const CWnd*, int, int, int, int, UINT)
{
    return TRUE;
}

void CWnd::ScreenToClient(POINT* point) const
{
    ::ScreenToClient(m_hWnd, point);
}

void CWnd::GetClientRect(RECT* rect) const
{
    if (!rect) return;
    int width = 0, height = 0;
    // The size is in client pixels, with the window scale divided out: a window 1280 wide at scale
    // 2 reports 640. Without a handle the rectangle is empty.
    if (m_hWnd) GetClientSize(m_hWnd, &width, &height);
    *rect = RECT{0, 0, width, height};
}

BOOL CWnd::IsIconic() const
{
    SDL_Window* window = SdlWindowOf(m_hWnd);
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) ? TRUE : FALSE;
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Pushed before dispatch so that a handler calling Default() finds its own message; a nested
    // send goes on top and is popped before the outer handler resumes.
    CurrentMessageScope scope(this, message, wParam, lParam);
    return WindowProc(message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

bool CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, wParam);
    // False means that no entry matched, not that a handler returned 0; only then does WindowProc
    // go on to DefWindowProc.
    if (!entry) return false;
    const LRESULT handled = entry->pfn(this, wParam, lParam);
    if (result) *result = handled;
    return true;
}

LRESULT CWnd::Default()
{
    const auto& stack = CurrentMessages();
    if (stack.empty() || stack.back().window != this) return 0;
    // Copied because the default handling may send further messages, and a push can reallocate the
    // vector under a reference.
    const CurrentMessage current = stack.back();
    // Skips the message map, so the handler that called Default() is not entered again.
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

void CWnd::DefaultPaint()
{
    ValidateRect(m_hWnd, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_PAINT:
            DefaultPaint();
            return 0;
        case WM_SETICON: {
            // Any wParam other than ICON_BIG selects the small slot, so wParam itself never
            // indexes icons_.
            const int slot = wParam == ICON_BIG ? ICON_BIG : ICON_SMALL;
            const HICON previous = icons_[slot];
            // A null lParam clears the slot. Clearing the big icon brings the small one back,
            // while setting a small one under a big one changes only what is stored.
            icons_[slot] = reinterpret_cast<HICON>(lParam);
            // SDL shows one icon: the big one, or the small one while there is no big one.
            const HICON shown = icons_[ICON_BIG] ? icons_[ICON_BIG] : icons_[ICON_SMALL];
            ShowIconOnWindow(m_hWnd, shown);
            return reinterpret_cast<LRESULT>(previous);
        }
        default:
            return 0;
    }
}
