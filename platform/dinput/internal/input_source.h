// Internal to platform/dinput: where the devices' state comes from. The keyboard and mouse
// latches of the whole program, and the feed the host chose for them (host_backends.h):
// SDL's event queue, seen through an event watch whoever pumps (input_source.cpp), or the
// script seam alone (input_script.cpp). Main thread only.
#pragma once

#include "platform/dinput/internal/press_latch.h"

PressLatch& KeyboardLatch();
PressLatch& MouseLatch();

// What becomes of a key or button event from SDL, by DirectInput code or button index.
struct InputFeedForm {
    void (*key)(int dik, bool down);
    void (*button)(int button, bool down);
};
extern const InputFeedForm kDesktopFeed;  // input_source.cpp: into the latches
extern const InputFeedForm kScriptFeed;   // input_script.cpp: passed by, the script feeds the latches

// Makes sure SDL's events reach the chosen feed (this needs SDL's event subsystem, which
// the window's SDL video brings; without it there is nothing to watch), and lets the window
// layer's rest ask whether input waits.
void WatchSdlInput();
