// Internal to platform/: which object handles a window's messages, the pieces of the
// message queue that the window and dialog classes share, and the rest's wait and its
// frames that the input stand-in follows.
#pragma once

#include <chrono>

#include "platform/win/win_types.h"

class CWnd;

// Window objects by handle (CWnd::Attach and Detach keep this up to date).
void RegisterWindowObject(HWND window, CWnd* object);
void UnregisterWindowObject(HWND window);
CWnd* WindowObjectOf(HWND window);

// Drops every queued message for the window and its pending paint: a window that goes
// away must not pass its messages on to the next window that gets the same handle.
void DiscardWindowMessages(HWND window);

// The rest's wait (main thread). Sleeps until a message is queued, a window wants painting,
// or input waits that the game has not yet read (see SetInputWaitingProbe), or until the
// deadline; true when something waits. SDL events that bring none of these (the pointer
// moving, say) are taken in and the sleep goes on. A deadline already passed only looks.
bool WaitForMessageOrInput(std::chrono::steady_clock::time_point deadline);

// The input stand-in tells the wait whether input waits for the game: a key or button
// held, a press kept for a frame, a change no frame has read. Null: none ever waits.
void SetInputWaitingProbe(bool (*probe)());

// True while the frame loop runs frames that passed at rest (rest.h, frame_pacer.cpp).
// They ran, as far as the game can tell, before whatever ended the rest came, and nothing
// waited then: PeekMessage finds no message, every key and button reads up, and the cursor
// stays where it was last read before the rest.
bool PassingRestFrames();
