// The latches of keyboard and mouse, their SDL event watch, the script seam and the
// frame boundary (dinput_script.h, dinput_frame.h).
#include "platform/dinput/input_source.h"

#include <SDL.h>

#include "platform/dinput/dinput_frame.h"
#include "platform/dinput/dinput_script.h"
#include "platform/dinput/scancode_map.h"
#include "platform/win/focus.h"
#include "platform/win/host.h"
#include "platform/win/message_queue.h"

PressLatch& KeyboardLatch()
{
    static PressLatch latch(256);
    return latch;
}

PressLatch& MouseLatch()
{
    static PressLatch latch(4);
    return latch;
}

namespace {

// Called as each event enters the queue, so a press is seen even when whoever pumps
// drops it or it is released before the next frame. Other threads may push their own
// events (the music notification); those are passed by without touching anything.
int WatchEvent(void*, SDL_Event* event)
{
    switch (event->type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (Host().scripted || event->key.repeat) break;
            int dik = DikFromScancode(event->key.keysym.scancode);
            if (dik == 0) break;
            if (event->type == SDL_KEYDOWN)
                KeyboardLatch().Press(dik);
            else
                KeyboardLatch().Release(dik);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (Host().scripted) break;
            int button = MouseButtonIndex(event->button.button);
            if (button < 0) break;
            if (event->type == SDL_MOUSEBUTTONDOWN)
                MouseLatch().Press(button);
            else
                MouseLatch().Release(button);
            break;
        }
        default:
            break;
    }
    return 1;
}

// Without the focus every device reads up: nothing held or pressed can reach the game.
bool InputWaiting()
{
    return MainWindowHasFocus() && (KeyboardLatch().Waiting() || MouseLatch().Waiting());
}

}  // namespace

void WatchSdlInput()
{
    SetInputWaitingProbe(InputWaiting);
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    // SDL forgets its watches when its event loop stops; removing first keeps exactly one.
    SDL_DelEventWatch(WatchEvent, nullptr);
    SDL_AddEventWatch(WatchEvent, nullptr);
}

void DInputEndFrame(std::span<const int> untestedKeys)
{
    KeyboardLatch().EndFrame(untestedKeys);
    MouseLatch().EndFrame();
}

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
