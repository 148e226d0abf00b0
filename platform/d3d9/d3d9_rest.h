// The rest between frames: where nothing the window shows can change before input or a
// message arrives, the frame loop sleeps across the pace's 1/60 s slots instead of
// presenting frame after identical frame, and then lets the frames whose slots passed go
// by as they would have run (each counts as presented and skipped, see d3d9_query.h).
// Main thread only.
#pragma once

#include "platform/win/win_types.h"

// Sleeps until a message or input the game has not yet read waits, or until the slots of
// `frames` more frames have passed, and answers how many frames passed: 0 when something
// waited already, at most `frames`. The pace goes on after them, so the next presented
// frame keeps the rhythm. Unpaced runs do not sleep: all `frames` pass at once unless
// something waits. Nothing passes when a frame was drawn since the last call (only a
// frame that repeated the last drawn one shows the picture has settled), with the rest
// switched off (Host().tickless), or with frame skipping off (every frame is drawn).
int RestFrames(int frames);

// The millisecond timer (timeGetTime) as it would have read when frame `index` (from 0)
// of the last RestFrames was presented, at its slot.
DWORD RestFrameTime(int index);

// Frames passed at rest since start-up.
long long FramesRested();
