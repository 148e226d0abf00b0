// CDialog: the main window as a modal dialog, its template captions, its modal loop and
// how it ends.
#include <SDL.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/win/afx.h"
#include "platform/win/internal/message_queue.h"
#include "platform/win/internal/modal_owner.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/text_encoding.h"
#include "platform/win/window.h"

namespace {

std::map<UINT, std::string>& TemplateCaptions()
{
    static std::map<UINT, std::string> captions;
    return captions;
}

// The ended flags of the dialogs whose modal loop runs now, innermost last.
std::vector<const bool*>& RunningLoops()
{
    static std::vector<const bool*> loops;
    return loops;
}

}  // namespace

bool MainDialogEnded()
{
    const auto& loops = RunningLoops();
    return std::any_of(loops.begin(), loops.end(), [](const bool* ended) { return *ended; });
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

// The dialog is the program's only window: there is no parent to be modal to.
CDialog::CDialog(UINT templateId, CWnd*) : templateId_(templateId) {}

CDialog::~CDialog()
{
    if (!ownsWindow_) return;
    // Whatever drew into the window (members of the derived class) is gone by now.
    const HWND window = Detach();
    DiscardWindowMessages(window);
    DestroyMainWindow(window);
}

void CDialog::SetTemplateCaption(UINT templateId, const char* captionCp1252)
{
    TemplateCaptions()[templateId] = captionCp1252 ? captionCp1252 : "";
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd) return -1;  // already running
    const auto found = TemplateCaptions().find(templateId_);
    const std::string caption = found == TemplateCaptions().end() ? std::string() : found->second;
    const HWND window = CreateMainWindow(Cp1252ToUtf8(caption).c_str(), kMainClientWidth, kMainClientHeight);
    if (!window) return -1;
    Attach(window);
    ownsWindow_ = true;
    SetWindowText(caption.c_str());
    ended_ = false;
    result_ = -1;

    RunningLoops().push_back(&ended_);
    SendMessage(WM_INITDIALOG, 0, 0);
    if (!ended_) InvalidateRect(window, nullptr, FALSE);
    while (!ended_) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            WaitMessage();
        }
    }
    std::erase(RunningLoops(), &ended_);
    // EndDialog has hidden the window; it goes with this object.
    return result_;
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}

void CDialog::EndDialog(int result)
{
    result_ = result;
    ended_ = true;
    // As in Windows, the dialog leaves the screen at once, though its handlers still run
    // to their end; a hidden window is not painted, so no paint can start anything anew.
    if (SDL_Window* window = SdlWindowOf(m_hWnd)) SDL_HideWindow(window);
    ValidateRect(m_hWnd, nullptr);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT && ended_) {
        DefaultPaint();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        if (!ended_) OnCancel();
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    auto* object = dynamic_cast<CDialog*>(WindowObjectOf(dialog));
    if (!object) return FALSE;
    object->EndDialog(static_cast<int>(result));
    return TRUE;
}
