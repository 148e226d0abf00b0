// The 60 Hz pace of Present: a slot every 1/60 s, slept to when a frame comes early; and
// the rest, which sleeps across slots until something waits (d3d9_rest.h).
#include "platform/d3d9/d3d9_frame_pacer.h"

#include <malloc.h>

#include <algorithm>
#include <thread>

#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3d9_rest.h"
#include "platform/win/host.h"
#include "platform/win/message_queue.h"
#include "platform/win/windows_api.h"

namespace d3d9 {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::nanoseconds kSlot{16666667};

// The slot of the next frame to be presented.
struct Pace {
    Clock::time_point next{};
    bool started = false;
};

Pace& ThePace()
{
    static Pace pace;
    return pace;
}

// What the last rest passed, for RestFrameTime.
struct Rest {
    Clock::time_point firstSlot{};
    Clock::time_point wokeAt{};
    DWORD wokeAtMs = 0;
    long long total = 0;
    long long drawnSeen = -1;  // FramesDrawn() when the loop last asked to rest
    bool trimmed = false;
};

Rest& TheRest()
{
    static Rest rest;
    return rest;
}

}  // namespace

void FramePacer::Wait()
{
    Pace& pace = ThePace();
    const Clock::time_point now = Clock::now();
    if (!pace.started) {
        pace.started = true;
        pace.next = now + kSlot;
        return;
    }
    if (now < pace.next) {
        std::this_thread::sleep_until(pace.next);
        pace.next += kSlot;
    } else if (now < pace.next + kSlot) {
        pace.next += kSlot;  // a little late (vsync at 59.94 Hz, a busy moment): keep the rhythm
    } else {
        pace.next = now + kSlot;  // far behind: do not rush to catch up
    }
}

}  // namespace d3d9

int RestFrames(int frames)
{
    using d3d9::Clock;
    const HostOptions& host = Host();
    if (frames <= 0 || !host.tickless || !host.frameSkip) return 0;
    d3d9::Rest& rest = d3d9::TheRest();
    // Only a frame that repeated the last one drawn shows that the frames after it will
    // too: the first frames of a scene still differ in device state left over from the
    // frame before (pixel for pixel they are the same), and rest right after a drawn
    // frame would leave that to the first frame after the rest to draw.
    // Start-up (bitmaps decoded, shaders compiled) leaves megabytes freed inside the
    // heap, which glibc keeps unless asked; the first rest is a moment nothing waits for.
    if (!rest.trimmed) {
        rest.trimmed = true;
        malloc_trim(0);
    }
    const long long drawn = FramesDrawn();
    if (drawn != rest.drawnSeen) {
        rest.drawnSeen = drawn;
        return 0;
    }
    int passed = 0;
    if (!host.paced) {
        if (!WaitForMessageOrInput(Clock::now())) passed = frames;
        rest.firstSlot = rest.wokeAt = Clock::now();
    } else {
        d3d9::Pace& pace = d3d9::ThePace();
        // Before the first presented frame there is no rhythm to keep.
        if (!pace.started || WaitForMessageOrInput(Clock::now())) return 0;
        // Frame i of the rest would have been presented at its slot, next + i slots; the
        // last one's slot is the latest moment to wake.
        WaitForMessageOrInput(pace.next + (frames - 1) * d3d9::kSlot);
        rest.wokeAt = Clock::now();
        rest.firstSlot = pace.next;
        if (rest.wokeAt >= pace.next) {
            const long long slots = (rest.wokeAt - pace.next) / d3d9::kSlot + 1;
            passed = static_cast<int>(std::min<long long>(frames, slots));
        }
        pace.next += passed * d3d9::kSlot;
    }
    rest.wokeAtMs = timeGetTime();
    rest.total += passed;
    return passed;
}

DWORD RestFrameTime(int index)
{
    const d3d9::Rest& rest = d3d9::TheRest();
    const auto slot = rest.firstSlot + index * d3d9::kSlot;
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(rest.wokeAt - slot).count();
    return rest.wokeAtMs - static_cast<DWORD>(std::max<long long>(0, before));
}

long long FramesRested()
{
    return d3d9::TheRest().total;
}
