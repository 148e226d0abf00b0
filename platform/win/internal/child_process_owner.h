// Internal to platform/win: the windows a dialog program shows, made transient for the
// main window where the program does not do so itself (zenity's file chooser takes
// --attach and does nothing with it), so the window manager keeps them above the game.
// X11 only; main thread only, like the modal loop that calls it.
#pragma once

#include <sys/types.h>

class ChildWindowOwner {
public:
    // parent: the main window's X11 id; 0 (not on X11, no window) makes every call a no-op.
    explicit ChildWindowOwner(unsigned long parent);
    ~ChildWindowOwner();
    ChildWindowOwner(const ChildWindowOwner&) = delete;
    ChildWindowOwner& operator=(const ChildWindowOwner&) = delete;

    // Every top-level window of process pid (_NET_WM_PID) that belongs to no window yet
    // is given the parent (WM_TRANSIENT_FOR). Looks at most every 50 ms, however often
    // called; windows gone meanwhile are passed by.
    void Claim(pid_t pid);

private:
    void* display_ = nullptr;  // Display*: a connection of its own
    unsigned long parent_ = 0;
    long long lastLookMs_ = -1000;
};
