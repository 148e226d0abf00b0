// NELOX_ASSERT(condition): a precondition that a header states, checked where the build asks
// for it (NELOX_ASSERTIONS: on in the test and sanitizer builds, off in a release build,
// where it compiles to nothing and costs nothing). A broken precondition is a fault in the
// caller: it is named with its place, and the program ends at once, before the fault
// spreads into a wrong board or memory it does not own.
#pragma once

#if NELOX_ASSERTIONS
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void NeloxPreconditionBroken(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: precondition broken: %s\n", file, line, condition);
    std::abort();
}

#define NELOX_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : NeloxPreconditionBroken(#condition, __FILE__, __LINE__))
#else
#define NELOX_ASSERT(condition) static_cast<void>(0)
#endif
