// Runs a helper program (the desktop's file dialog, the message box) as a child process:
// an argument vector, never a shell, its standard output read through a pipe, while the
// caller keeps its own work going between short waits.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The full path of an executable file called name in one of the folders of PATH (empty
// entries, which would mean the current folder, are skipped); empty when there is none.
std::string FindProgramOnPath(const std::string& name);

struct ChildResult {
    bool started = false;  // false: could not be started (error on standard error)
    int exitStatus = -1;   // the exit code; -1 when it ended by a signal
    std::string output;    // everything it wrote to standard output
    std::string errors;    // the start of what it wrote to standard error
};

// args[0] is the path of the program to run (no search). idle runs about every 10 ms
// until the child has ended; standard input is /dev/null.
ChildResult RunChildProcess(const std::vector<std::string>& args, const std::function<void()>& idle);

// Every window message waiting for this thread, translated and dispatched: what a modal
// window's own message loop does while it is open (paint, the music notification).
void DispatchThreadMessages();

// RunChildProcess with DispatchThreadMessages as the idle work: the child is modal to
// the program the way a dialog is, and the program's windows keep working meanwhile.
ChildResult RunModalChildProcess(const std::vector<std::string>& args);
