// The frame boundary of the input stand-in. Presses are latched so that a quick tap (its
// press and its release both delivered between two frames) is still seen by the game,
// which reads the devices only while it runs a frame.
#pragma once

#include <span>

// The frame loop calls this once per frame, after the frame's last key and button test
// (at the latest right before it dispatches the frame's pending messages).
//
// What it guarantees, for keys and mouse buttons alike:
// - A press that the event queue delivered (or a script set) reads as down in every
//   GetDeviceState from its arrival through the end of the first frame that reads the
//   device after it: a tap reads down throughout that frame and up in the frame after it.
// - "A frame reads it" means the frame's first successful GetDeviceState of that kind of
//   device happened after the press arrived. A press that arrives in the middle of a frame
//   (a modal dialog pumping the queue) reads down for the rest of that frame and for the
//   whole next frame, so every test of the next frame sees it.
// - A held key reads down for as long as it is held, and up at the first read after its
//   release once its press was read by a frame. Nothing else about polling changes: each
//   GetDeviceState still reports the state at the moment of the call.
// - Keys the game tests only in some frames (the arrow keys, every ninth frame) are named
//   in untestedKeys by each frame that did not test them. Their presses are kept through
//   such frames, so a tap between two tests reads down at the next one; they are dropped
//   at the end of a frame that tested them once it read the device after the press came.
//   A held key reads as it always does.
// - Never called: latched presses are never dropped, so a tapped key keeps reading down.
//
// While a key or button is held or kept, or a press or release came that no frame has
// read, input waits for the game: a rest between frames ends at once (platform/win/rest.h).
//
// Main thread only.
void DInputEndFrame(std::span<const int> untestedKeys = {});
