// The game's window as an X client sees it, for the smoke tests: finding it by its title,
// and asking it to close as a window manager's close box does. Include after GoogleTest:
// Xlib's macros (None, Bool, Status) would break its headers.
#pragma once

#include <X11/Xlib.h>

#include <cstring>

// The first window below `under` (itself included) whose title is `name`, or 0.
inline Window FindWindowNamed(Display* x, Window under, const char* name)
{
    char* title = nullptr;
    if (XFetchName(x, under, &title) && title) {
        const bool match = std::strcmp(title, name) == 0;
        XFree(title);
        if (match) return under;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(x, under, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = FindWindowNamed(x, children[i], name);
        if (children) XFree(children);
    }
    return found;
}

// Asks the window to close, as a window manager's close box does.
inline void SendDeleteWindow(Display* x, Window w)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, w, False, NoEventMask, &event);
    XFlush(x);
}
