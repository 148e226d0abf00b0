// Runs a test program with DISPLAY set to a private X server of its own, and ends the
// server afterwards: what ctest starts for a test that opens windows itself.
//   nelox_with_x_server [--screen WxHxD] PROGRAM [ARGUMENT...]
// The exit status is the program's, 1 when no server came up.
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/x_server.h"

int main(int argc, char** argv)
{
    XServerOptions options;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--screen") == 0) {
        options.screen = argv[2];
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--screen WxHxD] PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    PrivateXServer server;
    if (!server.Start(options)) {
        std::fprintf(stderr, "%s\n", server.Error().c_str());
        return 1;
    }
    SpawnOptions spawn;
    spawn.env = {"DISPLAY=" + server.Name(), "WAYLAND_DISPLAY"};
    spawn.in = ChildStream::Inherit();
    spawn.endWithParent = true;
    const pid_t test = Spawn(std::vector<std::string>(argv + first, argv + argc), spawn);
    if (test < 0) {
        std::fprintf(stderr, "%s could not be started\n", argv[first]);
        return 1;
    }
    int status = 0;
    while (waitpid(test, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
