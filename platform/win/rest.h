// The rest between frames: where nothing the window shows can change before input or a
// message arrives, the frame loop sleeps across the pace's 1/60 s slots instead of
// presenting frame after identical frame, and on waking runs the frames whose slots passed
// as they would have run, without drawing or presenting them (each counts as presented and
// skipped, see d3d9_query.h). Main thread only.
#pragma once

#include "platform/win/win_types.h"

// One frame that passed at rest, run by the frame loop: presentedAt is the millisecond
// timer (timeGetTime) as it would have read when the frame was presented, at its slot.
// Answers false to pass no further frames (the loop stopped).
using PassRestFrame = bool (*)(void* context, DWORD presentedAt);

// Sleeps until a message or input the game has not yet read waits, or until the slots of
// `frames` more frames have passed; then calls passFrame for each frame whose slot passed,
// in order, and answers how many it ran: 0 when something waited already, at most
// `frames`. While passFrame runs, the platform answers as it did when those frames would
// have run, before whatever ended the rest came: every key and mouse button reads up, no
// message waits, the cursor is where it was. The pace goes on after them, so the next
// presented frame keeps the rhythm. Unpaced runs do not sleep: all `frames` pass at once
// unless something waits. Nothing passes when a frame was drawn since the last call (only a
// frame that repeated the last drawn one shows the picture has settled), with the rest
// switched off (HostOptions::tickless), or with frame skipping off (every frame is drawn).
int RestFrames(int frames, PassRestFrame passFrame, void* context);

// Frames passed at rest since start-up.
long long FramesRested();
