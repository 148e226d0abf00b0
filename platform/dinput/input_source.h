// Where the devices' state comes from: the keyboard and mouse latches of the whole
// program, fed by SDL's event queue (seen through an event watch, whoever pumps) or, in
// scripted runs, by the script seam. Main thread only.
#pragma once

#include "platform/dinput/press_latch.h"

PressLatch& KeyboardLatch();
PressLatch& MouseLatch();

// Makes sure SDL's events reach the latches (this needs SDL's event subsystem, which the
// window's SDL video brings; without it there is nothing to watch), and lets the window
// layer's rest ask whether input waits.
void WatchSdlInput();
