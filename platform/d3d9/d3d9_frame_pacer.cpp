// The 60 Hz pace of Present: a slot every 1/60 s, slept to when a frame comes early.
#include "platform/d3d9/d3d9_frame_pacer.h"

#include <thread>

namespace d3d9 {

namespace {
constexpr std::chrono::nanoseconds kSlot{16666667};
}

void FramePacer::Wait()
{
    using clock = std::chrono::steady_clock;
    const clock::time_point now = clock::now();
    if (!started_) {
        started_ = true;
        next_ = now + kSlot;
        return;
    }
    if (now < next_) {
        std::this_thread::sleep_until(next_);
        next_ += kSlot;
    } else if (now < next_ + kSlot) {
        next_ += kSlot;  // a little late (vsync at 59.94 Hz, a busy moment): keep the rhythm
    } else {
        next_ = now + kSlot;  // far behind: do not rush to catch up
    }
}

}  // namespace d3d9
