// Entry point: reads the command line, chooses how the platform layer meets the host,
// and runs the application.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/nelox_app.h"
#include "app/script_runner.h"
#include "platform/win/host.h"

namespace {

// A launcher may start the game with standard input, output or error closed (nelox >&-).
// The next descriptor opened would then take that number: the X or D-Bus socket, say,
// into which the failure lines meant for standard output would go, until the peer hangs
// up and the game dies of SIGPIPE with the board in play. So each closed one is opened on
// /dev/null before anything else opens a file or socket: this runs before main and before
// the game's own static objects are built. The
// lines are written where nobody reads them; a reader that went away must not end the
// game either, so SIGPIPE is ignored (child programs get it back, see child_process.cpp).
__attribute__((constructor(101))) void KeepStandardStreamsOpen()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

void PrintUsage(std::FILE* out)
{
    std::fputs(
        "Usage: nelox [--headless] [--script FILE] [--no-frame-skip] [--no-tickless]\n"
        "  --headless       no visible window, no frame pacing, no audio device needed;\n"
        "                   with a script, the game ends after the script's last frame\n"
        "  --script FILE    keyboard, mouse, dialogs and message boxes come from FILE\n"
        "                   (format: docs/scripting.md)\n"
        "  --no-frame-skip  draw every frame, even when it would show what is already shown\n"
        "  --no-tickless    at rest, run every frame too instead of sleeping until input\n",
        out);
}

}  // namespace

int main(int argc, char** argv)
{
    HostOptions host;
    const char* scriptPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--headless") == 0) {
            host.headless = true;
        } else if (std::strcmp(arg, "--script") == 0 && i + 1 < argc) {
            scriptPath = argv[++i];
        } else if (std::strcmp(arg, "--no-frame-skip") == 0) {
            host.frameSkip = false;
        } else if (std::strcmp(arg, "--no-tickless") == 0) {
            host.tickless = false;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            PrintUsage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "nelox: unknown argument '%s'\n", arg);
            PrintUsage(stderr);
            return 2;
        }
    }
    if (const char* skip = std::getenv("NELOX_FRAME_SKIP"); skip && std::strcmp(skip, "0") == 0)
        host.frameSkip = false;
    if (const char* tickless = std::getenv("NELOX_TICKLESS"); tickless && std::strcmp(tickless, "0") == 0)
        host.tickless = false;
    if (host.headless) host.paced = false;

    std::vector<ScriptCommand> commands;
    if (scriptPath) {
        std::string error;
        if (!ParseScript(scriptPath, commands, error)) {
            std::fprintf(stderr, "nelox: %s\n", error.c_str());
            return 2;
        }
        host.scripted = true;
    }
    ChooseHost(host);
    ScriptRunner runner(std::move(commands), host.headless);
    if (scriptPath) SetFrameHooks(&runner);

    theApp.InitInstance();
    SetFrameHooks(nullptr);
    if (!runner.Ok()) return 3;
    return theApp.exitStatus;
}
