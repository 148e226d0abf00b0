// What the benchmarks that watch other processes share: the CPU time and context switches of
// every thread of a process, its private memory, medians, and a start watched on a private X
// server from exec to the window mapped and to its first painted pixels.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tests/support/screen_file.h"
#include "tests/support/x_server.h"

// One thread's CPU nanoseconds and context switches (voluntary and not) so far.
struct ThreadUse {
    std::string name;
    double cpuNs = 0;
    long switches = 0;
};

// Every thread of pid, by thread id; empty once it has ended.
std::map<std::string, ThreadUse> ThreadUses(pid_t pid);

// CPU share (1.0 = one core busy) and context switches per second of wall time of pid's
// threads between two samples of ThreadUses taken wallSeconds apart. Threads that started in
// between count from zero.
struct Rates {
    double cpu = 0, wakeups = 0;
};
Rates RatesBetween(const std::map<std::string, ThreadUse>& before,
                   const std::map<std::string, ThreadUse>& after, double wallSeconds);

// A value of /proc/PID/status in kB ("RssAnon:", "VmRSS:"); -1 when missing.
long StatusKb(pid_t pid, const char* key);

double Median(std::vector<double> values);  // -1 for none
double Lowest(const std::vector<double>& values);
double Highest(const std::vector<double>& values);

// One start watched on a private X server whose screen is a file (Xvfb -fbdir, with -br so
// the root is black): exec to the top-level window's MapNotify, and to the first of nine
// points inside it showing anything but black. The process is left running (pid), so that
// its memory or rest can be read; -1 for a figure not reached within ten seconds.
struct WatchedStart {
    pid_t pid = -1;
    double mapMs = -1, paintMs = -1;
};
// The display must have SubstructureNotifyMask selected on its root window (WatchedScreen
// selects it).
WatchedStart StartWatched(Display* x, const ScreenFile& screen, const std::vector<std::string>& args,
                          const std::vector<std::string>& env);

// The private X server starts are watched on: the server (a black root, its screen a file in
// dir), a connection that sees windows mapped on the root, and the screen file.
struct WatchedScreen {
    PrivateXServer xvfb;
    std::string display;
    Display* x = nullptr;
    ScreenFile screen;
    // False, with a line, when the server, the connection or the screen file cannot be had.
    // geometry: the screen's width x height x depth, or null for the server's default.
    bool Start(const ScratchDir& dir, const char* geometry = nullptr);
    ~WatchedScreen();
};

// Ends a measured process at once (its end is not what is measured) and reaps it.
void KillNow(pid_t pid);
