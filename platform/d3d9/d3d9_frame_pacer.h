// Internal to platform/d3d9: keeps Present at 60 frames a second where the display does
// not (a swap interval that is ignored, as under Xvfb, or a faster display), so the
// game's per-frame speeds hold.
#pragma once

#include <chrono>

namespace d3d9 {

class FramePacer {
public:
    // Called right after each buffer swap: sleeps to the next 1/60 s slot when the swap
    // came back early; a frame that was late starts the slots afresh.
    void Wait();

private:
    std::chrono::steady_clock::time_point next_{};
    bool started_ = false;
};

}  // namespace d3d9
