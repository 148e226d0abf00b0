// The dialog program's windows made transient for the main window (child_process_owner.h):
// a connection of its own to the X server, and Xlib's error handler replaced for each
// look only, so a window that goes away while it is looked at ends nothing.
#include "platform/win/internal/child_process_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <vector>

namespace {

int PassErrors(Display*, XErrorEvent*)
{
    return 0;  // BadWindow for a window gone meanwhile; nothing here is worth more
}

long long NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The candidates: the root's children (every top-level before a reparenting window manager
// takes it, unmapped ones included, so the hint is there when it maps) and the window
// manager's own list of clients (those it has put into frames).
std::vector<Window> TopLevels(Display* x)
{
    std::vector<Window> windows;
    Window root = DefaultRootWindow(x), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, root, &root, &parent, &children, &count) && children) {
        windows.assign(children, children + count);
        XFree(children);
    }
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom clientList = XInternAtom(x, "_NET_CLIENT_LIST", False);
    if (XGetWindowProperty(x, root, clientList, 0, 4096, False, XA_WINDOW, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        if (format == 32) {
            const auto* list = reinterpret_cast<const unsigned long*>(data);
            windows.insert(windows.end(), list, list + items);
        }
        XFree(data);
    }
    return windows;
}

bool OwnedBy(Display* x, Window window, pid_t pid)
{
    const Atom pidAtom = XInternAtom(x, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool match = false;
    if (XGetWindowProperty(x, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        match = format == 32 && items == 1 &&
                *reinterpret_cast<const unsigned long*>(data) == static_cast<unsigned long>(pid);
        XFree(data);
    }
    return match;
}

}  // namespace

ChildWindowOwner::ChildWindowOwner(unsigned long parent) : parent_(parent)
{
    if (parent_ != 0) display_ = XOpenDisplay(nullptr);
}

ChildWindowOwner::~ChildWindowOwner()
{
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

void ChildWindowOwner::Claim(pid_t pid)
{
    if (!display_ || pid <= 0) return;
    const long long now = NowMs();
    if (now - lastLookMs_ < 50) return;
    lastLookMs_ = now;
    auto* x = static_cast<Display*>(display_);
    // The handler is the process's, shared with SDL's connection: ours only for this look,
    // with every reply in before the old one is back.
    XSync(x, False);
    const XErrorHandler previous = XSetErrorHandler(PassErrors);
    for (const Window window : TopLevels(x)) {
        Window owner = 0;
        if (window == parent_ || !OwnedBy(x, window, pid) || XGetTransientForHint(x, window, &owner))
            continue;
        XSetTransientForHint(x, window, static_cast<Window>(parent_));
    }
    XSync(x, False);
    XSetErrorHandler(previous);
}
