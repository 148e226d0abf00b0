// posix_spawn with a pipe on the child's standard output, polled with a short time-out so
// the caller's idle work (the message pump) goes on while the child runs.
#include "platform/win/internal/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/windows_api.h"

// Locates helper programs on PATH and runs one as a child while the caller's idle work goes on.
// RunChildProcess spawns the child with two pipes, drains both through poll, then has WaitForChild
// reap it. A failure before or at the spawn returns with started still false. Everything runs on
// the calling thread, so a slow idle delays the reading.
extern char** environ;

namespace {

constexpr int kIdleMs = 10;
constexpr size_t kErrorLimit = 16 * 1024;

bool IsExecutableFile(const std::string& path)
{
    struct stat info {};
    // Folders usually carry the execute bit too, so S_ISREG keeps a directory of that name from
    // matching.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Reaps the child, running idle while it has not ended yet.
int WaitForChild(pid_t pid, const std::function<void()>& idle)
{
    for (;;) {
        int status = 0;
        // WNOHANG returns 0 at once while the child still runs, which leaves room for idle between
        // checks.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR) return -1;
        if (idle) idle();
        usleep(kIdleMs * 1000);
    }
}

}  // namespace

std::string FindProgramOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (!path || name.empty() || name.find('/') != std::string::npos) return std::string();
    const std::string folders(path);
    size_t start = 0;
    // The <= admits the empty entry after a trailing colon: for "/bin:" start reaches 5, the size,
    // no folder is tried and the loop breaks.
    while (start <= folders.size()) {
        const size_t colon = folders.find(':', start);
        const size_t end = colon == std::string::npos ? folders.size() : colon;
        if (end > start) {
            const std::string candidate = folders.substr(start, end - start) + "/" + name;
            if (IsExecutableFile(candidate)) return candidate;
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return std::string();
}

ChildResult RunChildProcess(const std::vector<std::string>& args, const std::function<void()>& idle)
{
    ChildResult result;
    if (args.empty()) return result;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "nelox: no pipe for %s: %s\n", args[0].c_str(), std::strerror(errno));
        return result;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "nelox: no pipe for %s: %s\n", args[0].c_str(), std::strerror(errno));
        close(out[0]);
        close(out[1]);
        return result;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // dup2 leaves close-on-exec off on the copies, so the child keeps these while the pipes'
    // original descriptors vanish at exec.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The child starts with no blocked signals and default handlers, whatever ours are.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While the parent held a write end open, the reads below would never see end of file.
    close(out[1]);
    close(err[1]);
    // posix_spawn returns the error number itself, so strerror takes that and not errno.
    if (spawned != 0) {
        std::fprintf(stderr, "nelox: cannot start %s: %s\n", args[0].c_str(), std::strerror(spawned));
        close(out[0]);
        close(err[0]);
        return result;
    }
    result.started = true;

    // Both pipes are read until both end, so the child never blocks on a full one.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.output, &result.errors};
    int open = 2;
    while (open > 0) {
        const int ready = poll(fds, 2, kIdleMs);
        if (ready < 0 && errno != EINTR) break;
        for (int i = 0; ready > 0 && i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char chunk[4096];
            const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
            // Standard error is still read past the limit, then dropped. The size is tested before
            // the append, so errors can overshoot by almost one chunk: 16383 bytes held plus 4096
            // gives 20479.
            if (got > 0) {
                // A desktop dialog can be chatty on standard error; what it says is only
                // shown when it fails, and its first lines are what tells why.
                if (i == 0 || sinks[i]->size() < kErrorLimit)
                    sinks[i]->append(chunk, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(fds[i].fd);
                // poll ignores negative descriptors, so a finished pipe drops out while the other
                // is still served.
                fds[i].fd = -1;
                --open;
            }
        }
        if (idle) idle();
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    // A child can close its outputs and keep running, so the end of both pipes does not prove that
    // it has ended.
    result.exitStatus = WaitForChild(pid, idle);
    return result;
}

void DispatchThreadMessages()
{
    MSG msg;
    // Returns as soon as no message is waiting, which lets it serve as idle work between two
    // polls.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

ChildResult RunModalChildProcess(const std::vector<std::string>& args)
{
    return RunChildProcess(args, DispatchThreadMessages);
}
