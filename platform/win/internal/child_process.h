// Runs a helper program (the desktop's file dialog, the message box) as a child process:
// an argument vector, never a shell, its standard output read through a pipe up to a
// limit, while the caller keeps its own work going between short waits. The wait ends
// when the program ends, not when its pipes do: a child it leaves behind holding them
// cannot hold up the caller.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The full path of an executable file called name in one of the folders of PATH (empty
// entries, which would mean the current folder, are skipped); empty when there is none.
std::string FindProgramOnPath(const std::string& name);

struct ChildResult {
    bool started = false;        // false: could not be started (error on standard error)
    int exitStatus = -1;         // the exit code; -1 when it did not exit by itself
    int signal = 0;              // the signal that ended it; 0 when it exited
    bool outputTooLong = false;  // wrote more than the limit: it was ended, output holds the start
    bool abandoned = false;      // the caller stopped waiting: it was ended
    std::string output;          // what it wrote to standard output, up to the limit
    std::string errors;          // the start of what it wrote to standard error
};

// How the program ended, for a failure line (read alike in German and English): "Status 3",
// "Signal 9 (SIGKILL)", "kein Start".
std::string DescribeChildEnd(const ChildResult& result);

// Plenty for any helper's answer; the file dialog asks for less.
inline constexpr size_t kDefaultOutputLimit = 64 * 1024;

// args[0] is the path of the program to run (no search); standard input is /dev/null.
// idle (may be empty) runs about every 10 ms until the child has ended; when it returns
// false the caller stops waiting and the child is ended by its PID (SIGTERM, SIGKILL
// after a short grace). A child that writes more than outputLimit bytes to standard
// output is ended the same way. Either way it is reaped before this returns.
// started (may be empty) is told the child's PID once it runs.
ChildResult RunChildProcess(const std::vector<std::string>& args, const std::function<bool()>& idle,
                            size_t outputLimit = kDefaultOutputLimit,
                            const std::function<void(int pid)>& started = nullptr);

// Every window message waiting for this thread, translated and dispatched: what a modal
// window's own message loop does while it is open (paint, the music notification).
void DispatchThreadMessages();

// RunChildProcess for a window of the program's own (the file dialog, a message box):
// modal to the main window as an owned window is. While it runs the thread's messages
// are dispatched, the main window takes no input (modal_owner.h), the child's windows
// are made transient for it (child_process_owner.h), and when the main
// dialog is ended meanwhile (its close box) the child is ended and the caller gets an
// abandoned result at once.
ChildResult RunModalChildProcess(const std::vector<std::string>& args,
                                 size_t outputLimit = kDefaultOutputLimit);
