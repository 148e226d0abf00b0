// The one HostOptions of the run; main fills it in from the command line before start-up.
#include "platform/win/host.h"

HostOptions& Host()
{
    static HostOptions options;
    return options;
}
