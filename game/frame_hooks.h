// The one seam through which a script reaches the running loop: called at the start of
// every frame (before the cursor is read) and at its end (after it was presented). Frames
// count from 1, the first frame of the loop. No hooks: nothing happens. Frames that pass
// at rest (see frame_loop.cpp) are run after the fact, hooks and all; the hooks say how
// many frames they would do nothing in, so that only such frames pass at rest.
#pragma once

class CSudokuGame;

class FrameHooks {
public:
    virtual void OnFrameStart(CSudokuGame& game, int frame) = 0;
    virtual void OnFrameEnd(CSudokuGame& game, int frame) = 0;
    // How many frames after `frame` the hooks would do nothing in, so that they may pass
    // at rest. By default none: no frame passes at rest.
    virtual int QuietFramesAfter(int /*frame*/) { return 0; }

protected:
    ~FrameHooks() = default;
};

void SetFrameHooks(FrameHooks* hooks);
FrameHooks* CurrentFrameHooks();
