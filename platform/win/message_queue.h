// Inside the window layer: which object handles a window's messages, and the pieces of
// the message queue that the window and dialog classes share. Not for game code.
#pragma once

#include "platform/win/win_types.h"

class CWnd;
struct SDL_Window;

// The SDL window behind a handle, only for the live main window: any other handle (gone,
// or never made here) has none, and is never looked into.
SDL_Window* SdlWindowIfLive(HWND window);

// Window objects by handle (CWnd::Attach and Detach keep this up to date).
void RegisterWindowObject(HWND window, CWnd* object);
void UnregisterWindowObject(HWND window);
CWnd* WindowObjectOf(HWND window);

// Drops every queued message for the window and its pending paint: a window that goes
// away must not pass its messages on to the next window that gets the same handle.
void DiscardWindowMessages(HWND window);
