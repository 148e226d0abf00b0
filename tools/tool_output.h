// Standard output of the command-line tools, checked: a tool whose results did not reach
// their reader must not end as if they had.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

// Flushes standard output (and with close, closes it, where a file system may report the
// write's failure only then). False when that failed: a full disk or any other failure is
// said on standard error ("TOOL: cannot write standard output: No space left on device");
// a reader that went away (a broken pipe with SIGPIPE ignored) ends the tool quietly, as
// the signal would have. The caller ends with a non-zero status.
inline bool OutputWritten(const char* tool, bool close = false)
{
    errno = 0;
    bool ok = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    int error = errno;
    if (ok && close) {
        ok = std::fclose(stdout) == 0;
        error = errno;
    }
    if (ok) return true;
    if (error != EPIPE)
        std::fprintf(stderr, "%s: cannot write standard output: %s\n", tool,
                     error != 0 ? std::strerror(error) : "write error");
    return false;
}
