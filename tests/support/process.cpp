// Child processes by fork and execve. Everything the child needs (argument and environment
// vectors, the program's path) is made before the fork, so the child only calls what is
// safe between fork and exec in a threaded program; a pipe closed by the exec tells the
// parent whether the program started.
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// Starts child processes, waits for them and collects their output. Spawn resolves the program and
// forks; the child puts its streams in place and execs, or sends its error number back through a
// pipe, which turns a failed start into -1 for the caller. RunProgram builds on Spawn, drains both
// output pipes until they end or time runs out, then reaps the child. Whoever calls Spawn directly
// has to reap the child, through WaitExit or Stop.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Merges changes into the current environment. An entry "NAME=value" replaces or adds the
// variable, while a bare "NAME" removes it: the inherited entry is dropped and nothing is added
// back.
std::vector<std::string> Environment(const std::vector<std::string>& changes)
{
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool changed = false;
        for (const std::string& change : changes) changed = changed || nameOf(change) == nameOf(entry);
        if (!changed) env.push_back(entry);
    }
    for (const std::string& change : changes)
        if (change.find('=') != std::string::npos) env.push_back(change);
    return env;
}

// The pointers borrow from texts, which must stay alive and unchanged until the exec. execve finds
// the end of the list by the final null.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the child: puts stream in place of descriptor target; false on failure.
bool Place(const ChildStream& stream, int target)
{
    int fd = -1;
    switch (stream.kind) {
        case ChildStream::kInherit:
            return true;
        case ChildStream::kNull:
            fd = open("/dev/null", target == 0 ? O_RDONLY : O_WRONLY);
            break;
        case ChildStream::kFile:
            fd = target == 0 ? open(stream.path.c_str(), O_RDONLY)
                             : open(stream.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            break;
        case ChildStream::kFd:
            fd = stream.fd;
            break;
    }
    if (fd < 0) return false;
    if (fd == target) return fcntl(fd, F_SETFD, 0) == 0;  // keep it across the exec
    // The duplicate does not inherit close-on-exec, so a pipe end made with O_CLOEXEC reaches the
    // new program under the target number alone.
    if (dup2(fd, target) < 0) return false;
    // A descriptor passed in by number belongs to the caller and may serve a second stream, so
    // just those opened here are closed.
    if (stream.kind != ChildStream::kFd) close(fd);
    return true;
}

}  // namespace

std::string FindProgram(const std::string& name)
{
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (size_t at = 0; at <= folders.size();) {
        // The last folder has no colon after it, so npos is cut to the length. With "/a:/b" the
        // ends are 2 and 5, and at becomes 6, which ends the loop.
        const size_t end = std::min(folders.find(':', at), folders.size());
        const std::string folder = folders.substr(at, end - at);
        at = end + 1;
        if (folder.empty()) continue;  // would mean the current folder
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

pid_t Spawn(const std::vector<std::string>& args, const SpawnOptions& options)
{
    if (args.empty()) return -1;
    const std::string program = FindProgram(args[0]);
    if (program.empty()) return -1;
    std::vector<std::string> argText = args, envText = Environment(options.env);
    std::vector<char*> argv = Pointers(argText), envp = Pointers(envText);
    int started[2];
    // Close-on-exec makes a successful exec close the child's write end, which the parent reads as
    // end of file.
    if (pipe2(started, O_CLOEXEC) != 0) return -1;
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid == 0) {
        close(started[0]);
        int error = 0;
        // The death signal covers a parent that ends after prctl; comparing the parent's pid
        // catches one that ended before it.
        if (options.endWithParent && (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent))
            error = ECHILD;
        if (!error && !(Place(options.in, 0) && Place(options.out, 1) && Place(options.err, 2) &&
                        (options.fd3 < 0 || Place(ChildStream::Fd(options.fd3), 3))))
            error = errno ? errno : EBADF;
        if (!error) {
            execve(program.c_str(), argv.data(), envp.data());
            error = errno;
        }
        while (write(started[1], &error, sizeof error) < 0 && errno == EINTR) {
        }
        // _exit skips the exit handlers and the stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        _exit(127);
    }
    // The parent's copy of the write end has to go before the read, or end of file would never
    // come.
    close(started[1]);
    if (pid < 0) {
        close(started[0]);
        return -1;
    }
    int error = 0;
    ssize_t n;
    while ((n = read(started[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(started[0]);
    if (n > 0) {  // the exec never happened
        // Reaps the failed child so that it does not stay behind as a zombie.
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

// Polls every 10 ms until the deadline. Death by a signal gives 128 plus its number, so SIGKILL
// (9) gives 137; -1 means a timeout or a failed wait, and after a timeout the child is still
// running.
int WaitExit(pid_t pid, int milliseconds)
{
    if (pid <= 0) return -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 && errno != EINTR) return -1;
        if (Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Gives the child five seconds to end on SIGTERM. SIGKILL cannot be caught, so the wait after it
// needs no limit.
void Stop(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (WaitExit(pid, 5000) < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env, int timeoutSeconds, const std::string& stdinPath)
{
    ProgramRun run;
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) return run;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return run;
    }
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    SpawnOptions options;
    options.env = env;
    options.in = stdinPath.empty() ? ChildStream::Null() : ChildStream::File(stdinPath);
    options.out = ChildStream::Fd(outPipe[1]);
    options.err = ChildStream::Fd(errPipe[1]);
    const pid_t pid = Spawn(argv, options);
    // Once the parent's write ends are closed, the pipes end when the last process holding them
    // closes its copies.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return run;
    }

    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    // Both pipes are watched together: reading one to its end first could leave the child blocked
    // on the other once that is full.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    bool timedOut = false;
    while (open > 0) {
        if (Clock::now() > deadline) {
            timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        // The 200 ms limit brings the loop back to the deadline check even when the child prints
        // nothing.
        if (poll(fds, 2, 200) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(fds[i].fd);
                // poll ignores negative descriptors, so a finished pipe stays in the array without
                // waking the loop.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? run.out : run.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    // After a timeout the pipes may still be open; those that ended are already marked -1.
    for (pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Unlike WaitExit, death by a signal is reported as -1, the same as a timeout.
    run.status = (!timedOut && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    return run;
}
