// timeGetTime(): milliseconds of a steady clock, cut to 32 bits so it wraps around like
// the original timer; or a replacement set through SetTimeSource.
#include <chrono>

#include "platform/win/time_source.h"
#include "platform/win/windows_api.h"

namespace {
DWORD (*timeSource)() = nullptr;
}

void SetTimeSource(DWORD (*source)())
{
    timeSource = source;
}

DWORD timeGetTime()
{
    if (timeSource) return timeSource();
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<DWORD>(ms);
}
