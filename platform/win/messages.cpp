// The thread's message queue: registered message numbers, posting from any thread, and
// the pump that turns SDL events into window messages (close request -> WM_CLOSE, shown or
// exposed -> WM_PAINT, focus -> WM_SETFOCUS / WM_KILLFOCUS). Messages are kept in arrival
// order; WM_PAINT, as in Windows, is not queued but reported while a window is invalid and
// nothing else is waiting, until it is dispatched.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win/afx.h"
#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/message_queue.h"
#include "platform/win/internal/sdl_window.h"
#include "platform/win/window.h"
#include "platform/win/windows_api.h"

namespace {

// ---- registered messages (any thread, also during static initialisation)

struct Registry {
    std::mutex lock;
    std::map<std::string, UINT> numbers;
    UINT next = 0xC000;
};

Registry& MessageRegistry()
{
    static Registry registry;
    return registry;
}

std::string FoldCase(const char* name)
{
    std::string folded(name);
    for (char& ch : folded)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return folded;
}

// ---- the queue (any thread may post)

struct Queue {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<MSG> messages;
};

// Never destroyed: a music thread may still post while static destructors run.
Queue& TheQueue()
{
    static Queue* queue = new Queue;
    return *queue;
}

Uint32 WakeEventType()
{
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

void Enqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Queue& queue = TheQueue();
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        queue.messages.push_back(MSG{window, message, wParam, lParam, 0, {0, 0}});
    }
    queue.arrived.notify_all();
}

// ---- main-thread state

std::unordered_map<HWND, CWnd*>& WindowObjects()
{
    static std::unordered_map<HWND, CWnd*> objects;
    return objects;
}

std::vector<HWND>& InvalidWindows()
{
    static std::vector<HWND> windows;
    return windows;
}

bool SdlEventsRunning()
{
    return SDL_WasInit(SDL_INIT_EVENTS) != 0;
}

// A closed last window brings both a window close event and SDL_QUIT: one WM_CLOSE.
void EnqueueCloseRequest(HWND window)
{
    Queue& queue = TheQueue();
    {
        std::lock_guard<std::mutex> guard(queue.lock);
        for (const MSG& msg : queue.messages)
            if (msg.hwnd == window && msg.message == WM_CLOSE) return;
    }
    Enqueue(window, WM_CLOSE, 0, 0);
}

// One SDL event as window messages. Only the main window has an SDL window of its own.
void Translate(const SDL_Event& event)
{
    const HWND main = MainWindow();
    if (!main) return;
    if (event.type == SDL_QUIT) {
        EnqueueCloseRequest(main);
        return;
    }
    if (event.type != SDL_WINDOWEVENT || WindowOfSdlId(event.window.windowID) != main) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            EnqueueCloseRequest(main);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            MarkWindowSpoiled();
            InvalidateRect(main, nullptr, FALSE);
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            MarkWindowSpoiled();
            break;
        // Where a script owns the focus, the desktop's focus changes are not news.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (Backends().focus->followsDesktop) Enqueue(main, WM_SETFOCUS, 0, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (Backends().focus->followsDesktop) Enqueue(main, WM_KILLFOCUS, 0, 0);
            break;
        default:
            break;
    }
}

void PumpSdlEvents()
{
    if (!SdlEventsRunning()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event);
}

bool (*inputWaitingProbe)() = nullptr;

bool SomethingWaits()
{
    if (!InvalidWindows().empty()) return true;
    if (inputWaitingProbe && inputWaitingProbe()) return true;
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    return !queue.messages.empty();
}

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window && msg.hwnd != window) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

void Stamp(MSG* msg)
{
    msg->time = SdlEventsRunning() ? SDL_GetTicks() : 0;
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    msg->pt = cursor;
}

}  // namespace

// ---- window objects

void RegisterWindowObject(HWND window, CWnd* object)
{
    if (window) WindowObjects()[window] = object;
}

void UnregisterWindowObject(HWND window)
{
    WindowObjects().erase(window);
}

CWnd* WindowObjectOf(HWND window)
{
    const auto found = WindowObjects().find(window);
    return found == WindowObjects().end() ? nullptr : found->second;
}

void DiscardWindowMessages(HWND window)
{
    ValidateRect(window, nullptr);
    Queue& queue = TheQueue();
    std::lock_guard<std::mutex> guard(queue.lock);
    std::erase_if(queue.messages, [window](const MSG& msg) { return msg.hwnd == window; });
}

// ---- Win32

UINT RegisterWindowMessageA(LPCSTR name)
{
    if (!name || !*name) return 0;
    Registry& registry = MessageRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    const std::string key = FoldCase(name);
    const auto found = registry.numbers.find(key);
    if (found != registry.numbers.end()) return found->second;
    if (registry.next > 0xFFFF) return 0;
    const UINT number = registry.next++;
    registry.numbers.emplace(key, number);
    return number;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Enqueue(window, message, wParam, lParam);
    // Wakes a pump that waits for SDL events; SDL_PushEvent may be called from any thread.
    if (SdlEventsRunning()) {
        SDL_Event wake{};
        wake.type = WakeEventType();
        if (wake.type != static_cast<Uint32>(-1)) SDL_PushEvent(&wake);
    }
    return TRUE;
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg) return FALSE;
    // What ended a rest came after the frames that passed in it.
    if (PassingRestFrames()) return FALSE;
    PumpSdlEvents();
    bool found = false;
    {
        Queue& queue = TheQueue();
        std::lock_guard<std::mutex> guard(queue.lock);
        for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
            if (!Matches(*it, window, filterMin, filterMax)) continue;
            *msg = *it;
            if (removeFlags & PM_REMOVE) queue.messages.erase(it);
            found = true;
            break;
        }
    }
    if (!found) {
        // Paint comes last and is not removed: it stays until the window is validated.
        for (const HWND invalid : InvalidWindows()) {
            const MSG paint{invalid, WM_PAINT, 0, 0, 0, {0, 0}};
            if (!Matches(paint, window, filterMin, filterMax)) continue;
            *msg = paint;
            found = true;
            break;
        }
    }
    if (found) Stamp(msg);
    return found ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG*)
{
    // Keys reach the game through the input devices, never as character messages.
    return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg) return 0;
    // Handing out the paint validates, as the handler's BeginPaint would: a handler that runs
    // the whole game loop would otherwise see its own paint again in that loop's pump, and
    // once the game has stopped there (a close before the first pump) start the loop anew.
    // Whatever invalidates the window while the handler runs asks for a new paint.
    if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);
    CWnd* object = WindowObjectOf(msg->hwnd);
    if (!object) return 0;
    return object->SendMessage(msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = WindowObjectOf(window);
    return object ? object->SendMessage(message, wParam, lParam) : 0;
}

BOOL WaitMessage()
{
    // A short limit keeps a lost wake-up from stalling the caller; it simply looks again.
    constexpr int kLimitMs = 100;
    if (!InvalidWindows().empty()) return TRUE;
    Queue& queue = TheQueue();
    if (SdlEventsRunning()) {
        {
            std::lock_guard<std::mutex> guard(queue.lock);
            if (!queue.messages.empty()) return TRUE;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, kLimitMs)) Translate(event);
        return TRUE;
    }
    std::unique_lock<std::mutex> guard(queue.lock);
    queue.arrived.wait_for(guard, std::chrono::milliseconds(kLimitMs),
                           [&queue] { return !queue.messages.empty(); });
    return TRUE;
}

bool WaitForMessageOrInput(std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    for (;;) {
        PumpSdlEvents();
        if (SomethingWaits()) return true;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return false;
        if (SdlEventsRunning()) {
            // SDL counts whole milliseconds: rounded up, the sleep never ends before the deadline.
            const long long left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(left, INT_MAX))))
                Translate(event);
        } else {
            Queue& queue = TheQueue();
            std::unique_lock<std::mutex> guard(queue.lock);
            queue.arrived.wait_until(guard, deadline, [&queue] { return !queue.messages.empty(); });
        }
    }
}

void SetInputWaitingProbe(bool (*probe)())
{
    inputWaitingProbe = probe;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL)
{
    if (!window) return FALSE;
    auto& invalid = InvalidWindows();
    if (std::find(invalid.begin(), invalid.end(), window) == invalid.end()) invalid.push_back(window);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*)
{
    if (!window) return FALSE;
    std::erase(InvalidWindows(), window);
    return TRUE;
}
