// The latches of keyboard and mouse, the SDL event watch that hands each key and button
// event to the chosen feed, the desktop's feed, and the frame boundary (dinput_frame.h).
// The script's feed and seam are in input_script.cpp.
#include "platform/dinput/internal/input_source.h"

#include <SDL.h>

#include <iterator>

#include "platform/dinput/dinput_frame.h"
#include "platform/dinput/internal/scancode_map.h"
#include "platform/win/internal/focus.h"
#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/message_queue.h"
#include "platform/win/internal/modal_owner.h"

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

void Deliver(PressLatch& latch, int code, bool down)
{
    if (down)
        latch.Press(code);
    else
        latch.Release(code);
}

void DesktopKey(int dik, bool down)
{
    Deliver(KeyboardLatch(), dik, down);
}

void DesktopButton(int button, bool down)
{
    Deliver(MouseLatch(), button, down);
}

const InputFeedForm& ChosenFeed()
{
    static constexpr const InputFeedForm* kFeeds[] = {&kDesktopFeed, &kScriptFeed};  // in InputFeed's order
    static_assert(std::size(kFeeds) == static_cast<std::size_t>(InputFeed::Count));
    return *kFeeds[static_cast<int>(Backends().input)];
}

// Called as each event enters the queue, so a press is seen even when whoever pumps
// drops it or it is released before the next frame. Other threads may push their own
// events (the music notification); those are passed by without touching anything.
// While a modal window of the program is open the main window takes no input: presses
// are dropped, releases still come through so nothing held before stays down.
int WatchEvent(void*, SDL_Event* event)
{
    switch (event->type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event->key.repeat) break;
            if (event->type == SDL_KEYDOWN && !MainWindowTakesInput()) break;
            const int dik = DikFromScancode(event->key.keysym.scancode);
            if (dik != 0) ChosenFeed().key(dik, event->type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event->type == SDL_MOUSEBUTTONDOWN && !MainWindowTakesInput()) break;
            const int button = MouseButtonIndex(event->button.button);
            if (button >= 0) ChosenFeed().button(button, event->type == SDL_MOUSEBUTTONDOWN);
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

const InputFeedForm kDesktopFeed{DesktopKey, DesktopButton};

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
