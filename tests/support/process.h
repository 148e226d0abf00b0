// Other programs started by tests and benchmarks: the game, its tools, Xvfb, xdotool, the
// desktop's validators. An argument vector, never a shell; the environment is the caller's
// with a few entries changed; every descriptor of ours stays ours unless handed over.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Where one of the child's standard streams comes from or goes to.
struct ChildStream {
    enum Kind { kInherit, kNull, kFile, kFd } kind = kInherit;
    std::string path;  // kFile: read for standard input, else created or emptied
    int fd = -1;       // kFd: one of ours, given to the child under its number

    static ChildStream Inherit() { return {}; }
    static ChildStream Null() { return {kNull, "", -1}; }
    static ChildStream File(std::string path) { return {kFile, std::move(path), -1}; }
    static ChildStream Fd(int fd) { return {kFd, "", fd}; }
};

struct SpawnOptions {
    // "NAME=value" sets NAME (replacing the inherited entry), "NAME" alone removes it.
    std::vector<std::string> env;
    ChildStream in = ChildStream::Null();
    ChildStream out = ChildStream::Inherit();
    ChildStream err = ChildStream::Inherit();
    int fd3 = -1;  // one of ours given to the child as its descriptor 3 (Xvfb's -displayfd)
    // The child is killed when the thread that started it ends, so a test killed at its time
    // limit leaves no X server or game behind.
    bool endWithParent = false;
};

// The program Spawn starts for name: name itself when it names a folder, else the first
// executable of that name in a folder of PATH; empty when there is none.
std::string FindProgram(const std::string& name);

// Starts args[0] (looked up as FindProgram does) with args; the process id, or -1 when it
// could not be started (no such program, not executable).
pid_t Spawn(const std::vector<std::string>& args, const SpawnOptions& options = {});
// Waits up to milliseconds for the child to end: its exit code, 128 + the signal that ended
// it, or -1 while it still runs (it is left running) or when pid is no child of ours.
int WaitExit(pid_t pid, int milliseconds);
// Ends the child: SIGTERM, then SIGKILL after five seconds; it is reaped either way.
void Stop(pid_t pid);

struct ProgramRun {
    int status = -1;  // exit code; -1 when it could not start, was killed or ran out of time
    std::string out;  // all it wrote to standard output
    std::string err;  // and to standard error
};

// Runs program with args to its end, at most timeoutSeconds (then it is killed), standard
// input from stdinPath (/dev/null when empty), its output and errors collected. env as in
// SpawnOptions.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {}, int timeoutSeconds = 60,
                      const std::string& stdinPath = "");
