// The 60 Hz pace of Present: a slot every 1/60 s, slept to when a frame comes early; and
// the rest, which sleeps across slots until something waits and then lets the frame loop
// run the frames whose slots passed (rest.h).
#include "platform/win/internal/frame_pacer.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/message_queue.h"
#include "platform/win/rest.h"
#include "platform/win/windows_api.h"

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

struct Rest {
    long long total = 0;
    long long drawn = 0;       // frames drawn (not repeated) since start-up
    long long drawnSeen = -1;  // drawn when the loop last asked to rest
    long long trimmedAt = -1;  // drawn when the heap was last trimmed
    bool passing = false;      // the loop runs frames that passed at rest
};

Rest& TheRest()
{
    static Rest rest;
    return rest;
}

// How many of `frames` slots passed, sleeping first where the run is paced; the slot of the
// first of them, and when the sleep ended.
int SleepAcrossSlots(int frames, Clock::time_point* firstSlot, Clock::time_point* wokeAt)
{
    if (!Backends().presentation.paced) {
        const bool waits = WaitForMessageOrInput(Clock::now());
        *firstSlot = *wokeAt = Clock::now();
        return waits ? 0 : frames;
    }
    Pace& pace = ThePace();
    // Before the first presented frame there is no rhythm to keep.
    if (!pace.started || WaitForMessageOrInput(Clock::now())) return 0;
    // Frame i of the rest would have been presented at its slot, next + i slots; the last
    // one's slot is the latest moment to wake.
    WaitForMessageOrInput(pace.next + (frames - 1) * kSlot);
    *wokeAt = Clock::now();
    *firstSlot = pace.next;
    int passed = 0;
    if (*wokeAt >= pace.next) {
        const long long slots = (*wokeAt - pace.next) / kSlot + 1;
        passed = static_cast<int>(std::min<long long>(frames, slots));
    }
    pace.next += passed * kSlot;
    return passed;
}

// The frames that passed are run after the fact; while they run, the platform answers as
// it did before the rest ended, and stops doing so however the loop leaves.
class PassingFrames {
public:
    PassingFrames() { TheRest().passing = true; }
    ~PassingFrames() { TheRest().passing = false; }
    PassingFrames(const PassingFrames&) = delete;
    PassingFrames& operator=(const PassingFrames&) = delete;
};

}  // namespace

void FramePresented(bool drawn)
{
    if (drawn) ++TheRest().drawn;
}

void PaceFrame()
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

bool EarlyForSlot(Clock::time_point* slot)
{
    const Pace& pace = ThePace();
    if (!pace.started || Clock::now() >= pace.next) return false;
    *slot = pace.next;
    return true;
}

bool PassingRestFrames()
{
    return TheRest().passing;
}

int RestFrames(int frames, PassRestFrame passFrame, void* context)
{
    const Presentation& presenting = Backends().presentation;
    if (frames <= 0 || !passFrame || !presenting.tickless || !presenting.frameSkip) return 0;
    Rest& rest = TheRest();
    // Only a frame that repeated the last one drawn shows that the frames after it will
    // too: the first frames of a scene still differ in device state left over from the
    // frame before (pixel for pixel they are the same), and a rest right after a drawn
    // frame would leave that to the first frame after the rest to draw.
    if (rest.drawn != rest.drawnSeen) {
        rest.drawnSeen = rest.drawn;
        return 0;
    }
    // Start-up (bitmaps decoded, shaders compiled) leaves megabytes freed inside the heap,
    // and moving frames leave the software renderer's blocks freed at its top, which the
    // heap keeps while frames move (process_settings.cpp); a rest after drawn frames is a
    // moment nothing waits for, to give them back.
    if (rest.trimmedAt != rest.drawn) {
        rest.trimmedAt = rest.drawn;
        malloc_trim(0);
    }
    Clock::time_point firstSlot, wokeAt;
    const int passed = SleepAcrossSlots(frames, &firstSlot, &wokeAt);
    if (passed == 0) return 0;
    // Each frame's time: what the timer read on waking, less the time since its slot.
    const DWORD wokeAtMs = timeGetTime();
    const PassingFrames passing;
    int ran = 0;
    while (ran < passed) {
        const auto before =
            std::chrono::duration_cast<std::chrono::milliseconds>(wokeAt - (firstSlot + ran * kSlot));
        const DWORD presentedAt = wokeAtMs - static_cast<DWORD>(std::max<long long>(0, before.count()));
        ++ran;
        ++rest.total;
        if (!passFrame(context, presentedAt)) break;
    }
    return ran;
}

long long FramesRested()
{
    return TheRest().total;
}
