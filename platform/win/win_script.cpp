// The scripted twin of the desktop: the state a script sets through the seams, and the
// pointer, focus, message box and file dialog forms that answer from it.
#include "platform/win/win_script.h"

#include <deque>

#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/message_box_log.h"
#include "platform/win/window.h"
#include "platform/win/windows_api.h"

namespace {

struct ScriptState {
    POINT cursor{0, 0};
    bool focused = true;
    std::deque<std::optional<std::string>> fileAnswers;
    std::vector<std::string> messageBoxes;
};

ScriptState& State()
{
    static ScriptState state;
    return state;
}

}  // namespace

void ScriptSetCursor(int clientX, int clientY)
{
    State().cursor = POINT{clientX, clientY};
}

void ScriptSetFocus(bool focused)
{
    if (State().focused == focused) return;
    State().focused = focused;
    if (const HWND window = MainWindow()) PostMessageA(window, focused ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
}

void ScriptQueueFileAnswer(std::optional<std::string> path)
{
    State().fileAnswers.push_back(std::move(path));
}

void ScriptCloseWindow()
{
    if (const HWND window = MainWindow()) PostMessageA(window, WM_CLOSE, 0, 0);
}

const std::vector<std::string>& MessageBoxLog()
{
    return State().messageBoxes;
}

void ResetScriptSeams()
{
    State() = ScriptState();
}

void RecordMessageBox(std::string textUtf8)
{
    State().messageBoxes.push_back(std::move(textUtf8));
}

// ---- the scripted forms

namespace {

// The client area's origin counts as the screen origin: the position is already in
// client pixels, and stays so.
BOOL ScriptCursorPos(POINT* point)
{
    *point = State().cursor;
    return TRUE;
}

BOOL ScriptScreenToClient(HWND, POINT*)
{
    return TRUE;
}

bool ScriptHasFocus()
{
    return State().focused;
}

// Answered OK at once; the text is in the log.
void ScriptShowsNoBox(const std::string&, UINT) {}

// The next queued answer; a dialog that finds the queue empty is cancelled.
std::optional<std::string> ScriptFileAnswer(const FileDialogRequest&)
{
    auto& answers = State().fileAnswers;
    if (answers.empty()) return std::nullopt;
    std::optional<std::string> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

}  // namespace

const PointerForm kScriptPointer{ScriptCursorPos, ScriptScreenToClient};
const FocusForm kScriptFocus{ScriptHasFocus, false};
const MessageBoxForm kScriptMessageBox{ScriptShowsNoBox};
const FileDialogForm kScriptFileDialog{ScriptFileAnswer};
