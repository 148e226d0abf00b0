// Internal to platform/d3d9: keeps Present at 60 frames a second where the display does
// not (a swap interval that is ignored, as under Xvfb, or a faster display), so the
// game's per-frame speeds hold. The pace is the process's, one grid of 1/60 s slots
// shared by every pacer object, so that a rest (d3d9_rest.h) can pass frames on it.
#pragma once

#include <chrono>

namespace d3d9 {

class FramePacer {
public:
    // Called right after each buffer swap: sleeps to the next 1/60 s slot when the swap
    // came back early; a frame that was late starts the slots afresh.
    void Wait();
};

}  // namespace d3d9
