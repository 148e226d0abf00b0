// The scripted-run seams: the state a script sets in place of the desktop.
#include "platform/win/win_script.h"

#include <deque>

#include "platform/win/script_state.h"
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

POINT ScriptedCursor()
{
    return State().cursor;
}

bool ScriptedFocus()
{
    return State().focused;
}

bool TakeScriptedFileAnswer(std::optional<std::string>* answer)
{
    auto& answers = State().fileAnswers;
    if (answers.empty()) return false;
    *answer = std::move(answers.front());
    answers.pop_front();
    return true;
}

void RecordMessageBox(std::string textUtf8)
{
    State().messageBoxes.push_back(std::move(textUtf8));
}
