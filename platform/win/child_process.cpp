// posix_spawn with pipes on the child's standard output and error, polled with a short
// time-out so the caller's idle work (the message pump) goes on while the child runs. The
// child's end is noticed by waitpid, not by the pipes' end: what came is read, the pipes
// are closed, the child is reaped.
#include "platform/win/internal/child_process.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/win/internal/child_process_owner.h"
#include "platform/win/internal/modal_owner.h"
#include "platform/win/windows_api.h"

// Locates helper programs on PATH and runs one as a child while the caller's idle work goes on.
// RunChildProcess spawns the child with two pipes, drains both through poll, then has WaitForChild
// reap it. A failure before or at the spawn returns with started still false. Everything runs on
// the calling thread, so a slow idle delays the reading.
extern char** environ;

namespace {

constexpr int kIdleMs = 10;
constexpr size_t kErrorLimit = 16 * 1024;
// How long a child asked to end (SIGTERM) has before it is killed.
constexpr auto kTermGrace = std::chrono::milliseconds(300);

bool IsExecutableFile(const std::string& path)
{
    struct stat info {};
    // Folders usually carry the execute bit too, so S_ISREG keeps a directory of that name from
    // matching.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

void TakeStatus(int status, ChildResult& result)
{
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
}

// The value of name in env, as the C library would read it from there; null when unset.
const char* EnvironmentValue(char** env, std::string_view name)
{
    for (char** entry = env; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.size() > name.size() && text.substr(0, name.size()) == name && text[name.size()] == '=')
            return *entry + name.size() + 1;
    }
    return nullptr;
}

bool IsUtf8Locale(const char* name)
{
    const locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return false;
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    freelocale(locale);
    return utf8;
}

// Every text handed to a helper is UTF-8: the game's texts converted, paths as the file
// system names them. Under a locale whose character set is not UTF-8 (nothing set, or
// LANG=C, as bare sessions and some launchers start programs), zenity refuses such an
// argument outright (status 255, so Laden cannot open at all) and SDL's box cuts its text
// at the first umlaut. So the helper gets a UTF-8 character type; every other category
// stays as the player set it (LC_ALL's value moves to LANG, under the other LC_ ones it
// overrode anyway).
std::vector<std::string> ChildEnvironment(char** env)
{
    std::vector<std::string> result;
    for (char** entry = env; *entry != nullptr; ++entry) result.emplace_back(*entry);
    auto setting = [env](const char* name) -> const char* {
        const char* value = EnvironmentValue(env, name);
        return value != nullptr && *value != '\0' ? value : nullptr;
    };
    const char* all = setting("LC_ALL");
    const char* ctype = all ? all : setting("LC_CTYPE") ? setting("LC_CTYPE") : setting("LANG");
    if (IsUtf8Locale(ctype ? ctype : "C") || !IsUtf8Locale("C.UTF-8")) return result;
    auto drop = [&result](auto&& unwanted) {
        std::erase_if(result, [&](const std::string& entry) {
            const std::string name = entry.substr(0, entry.find('='));
            return unwanted(name);
        });
    };
    if (all != nullptr) {
        const std::string lang = std::string("LANG=") + all;
        drop([](const std::string& name) { return name == "LANG" || name.rfind("LC_", 0) == 0; });
        result.push_back(lang);
    }
    drop([](const std::string& name) { return name == "LC_CTYPE"; });
    result.emplace_back("LC_CTYPE=C.UTF-8");
    return result;
}

// True once the child has been reaped (its status taken); false while it runs.
bool Reaped(pid_t pid, ChildResult& result)
{
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (done == pid) TakeStatus(status, result);
    // An error here (ECHILD: someone else reaped it) leaves nothing to wait for either.
    return done != 0;
}

// Ends the child by its PID: asked first, killed when it does not end in time; reaped.
void EndChild(pid_t pid, ChildResult& result)
{
    if (Reaped(pid, result)) return;
    kill(pid, SIGTERM);
    const auto limit = std::chrono::steady_clock::now() + kTermGrace;
    while (std::chrono::steady_clock::now() < limit) {
        if (Reaped(pid, result)) return;
        usleep(2000);
    }
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    TakeStatus(status, result);
}

struct Pipes {
    pollfd fds[2] = {{-1, POLLIN, 0}, {-1, POLLIN, 0}};  // the child's stdout, its stderr

    ~Pipes()
    {
        for (const pollfd& fd : fds)
            if (fd.fd >= 0) close(fd.fd);
    }
    void Close(int i)
    {
        if (fds[i].fd >= 0) close(fds[i].fd);
        fds[i].fd = -1;
    }
};

// Reads what is there now (the pipes do not block); false once stdout passed the limit.
bool ReadAvailable(Pipes& pipes, ChildResult& result, size_t outputLimit)
{
    for (int i = 0; i < 2; ++i) {
        while (pipes.fds[i].fd >= 0) {
            char chunk[4096];
            const ssize_t got = read(pipes.fds[i].fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            if (got <= 0) {
                pipes.Close(i);
                break;
            }
            if (i == 0) {
                const size_t room = outputLimit - result.output.size();
                result.output.append(chunk, std::min(room, static_cast<size_t>(got)));
                if (static_cast<size_t>(got) > room) {
                    result.outputTooLong = true;
                    pipes.Close(0);
                    return false;
                }
            } else if (result.errors.size() < kErrorLimit) {
                // A desktop dialog can be chatty on standard error; what it says is only
                // shown when it fails, and its first lines are what tells why.
                result.errors.append(chunk, static_cast<size_t>(got));
            } else {
                break;  // the rest is not kept: look again at the next turn
            }
        }
    }
    return true;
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

std::string DescribeChildEnd(const ChildResult& result)
{
    if (!result.started) return "kein Start";
    if (result.signal != 0) {
        std::string text = "Signal " + std::to_string(result.signal);
        if (const char* name = sigabbrev_np(result.signal)) text += std::string(" (SIG") + name + ")";
        return text;
    }
    return "Status " + std::to_string(result.exitStatus);
}

ChildResult RunChildProcess(const std::vector<std::string>& args, const std::function<bool()>& idle,
                            size_t outputLimit, const std::function<void(int pid)>& started)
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

    const std::vector<std::string> environment = ChildEnvironment(environ);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    close(err[1]);
    Pipes pipes;
    pipes.fds[0].fd = out[0];
    pipes.fds[1].fd = err[0];
    if (spawned != 0) {
        std::fprintf(stderr, "nelox: cannot start %s: %s\n", args[0].c_str(), std::strerror(spawned));
        return result;
    }
    result.started = true;
    if (started) started(pid);
    for (const pollfd& fd : pipes.fds) fcntl(fd.fd, F_SETFL, fcntl(fd.fd, F_GETFL) | O_NONBLOCK);

    for (;;) {
        pollfd* first = pipes.fds[0].fd >= 0 ? &pipes.fds[0] : &pipes.fds[1];
        const nfds_t count = (pipes.fds[0].fd >= 0) + (pipes.fds[1].fd >= 0);
        if (count > 0)
            poll(first, count, kIdleMs);
        else
            usleep(kIdleMs * 1000);
        if (!ReadAvailable(pipes, result, outputLimit)) {
            EndChild(pid, result);
            break;
        }
        if (Reaped(pid, result)) {
            // What it wrote before it ended is in the pipes; whatever it left running on
            // them (a child of its own) is not waited for.
            ReadAvailable(pipes, result, outputLimit);
            break;
        }
        if (idle && !idle()) {
            result.abandoned = true;
            EndChild(pid, result);
            break;
        }
    }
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

ChildResult RunModalChildProcess(const std::vector<std::string>& args, size_t outputLimit)
{
    const ModalWindowScope modal;
    // Only an end that comes while the child runs gives it up: a box shown by a dialog
    // already ended (a failure on the way out) is still shown.
    const bool endedBefore = MainDialogEnded();
    ChildWindowOwner owner(MainWindowX11Id());
    pid_t child = 0;
    return RunChildProcess(
        args,
        [&] {
            DispatchThreadMessages();
            owner.Claim(child);
            return endedBefore || !MainDialogEnded();
        },
        outputLimit, [&child](int pid) { child = pid; });
}
