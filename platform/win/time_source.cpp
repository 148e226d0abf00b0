// timeGetTime(): milliseconds of a steady clock, cut to 32 bits so it wraps around like
// the original timer; or a replacement set through SetTimeSource. The call always goes
// through the source pointer, so the shipping path asks no question of its own.
#include <chrono>

#include "platform/win/time_source.h"
#include "platform/win/windows_api.h"

namespace {

DWORD SteadyMilliseconds()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<DWORD>(ms);
}

DWORD (*timeSource)() = SteadyMilliseconds;

}  // namespace

void SetTimeSource(DWORD (*source)())
{
    timeSource = source ? source : SteadyMilliseconds;
}

DWORD timeGetTime()
{
    return timeSource();
}
