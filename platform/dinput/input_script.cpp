// The scripted twin of the desktop's input: the script seam (dinput_script.h) sets the
// latches, and SDL's key and button events are passed by.
#include "platform/dinput/dinput_script.h"
#include "platform/dinput/internal/input_source.h"

namespace {

void PassBy(int, bool) {}

}  // namespace

const InputFeedForm kScriptFeed{PassBy, PassBy};

void ScriptSetKey(int dik, bool down)
{
    if (down)
        KeyboardLatch().Press(dik);
    else
        KeyboardLatch().Release(dik);
}

void ScriptSetButton(int button, bool down)
{
    if (down)
        MouseLatch().Press(button);
    else
        MouseLatch().Release(button);
}

void ResetScriptInput()
{
    KeyboardLatch().Reset();
    MouseLatch().Reset();
}
