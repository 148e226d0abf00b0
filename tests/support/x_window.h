// The game's window as an X client sees it, for the tests on a private X server: finding
// it by its title while windows come and go, and asking it to close as a window manager's
// close box does. Include after GoogleTest: Xlib's macros (None, Bool, Status) would break
// its headers. Link X11.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <string>

// While it lives, a window that is gone by the time a request names it (the game makes and
// drops windows as it starts; a box closes) is no error: a search just passes it by. Xlib's
// own handler would end the test at the first such race. Other errors go to that handler.
class PassGoneWindows {
public:
    explicit PassGoneWindows(Display* x) : x_(x)
    {
        XSync(x_, False);
        Previous() = XSetErrorHandler(&Handle);
    }
    ~PassGoneWindows()
    {
        XSync(x_, False);  // the replies to this search's requests are in before the handler goes
        XSetErrorHandler(Previous());
    }
    PassGoneWindows(const PassGoneWindows&) = delete;
    PassGoneWindows& operator=(const PassGoneWindows&) = delete;

private:
    static XErrorHandler& Previous()
    {
        static XErrorHandler previous = nullptr;
        return previous;
    }
    static int Handle(Display* x, XErrorEvent* error)
    {
        if (error->error_code == BadWindow) return 0;
        return Previous() ? Previous()(x, error) : 0;
    }
    Display* x_;
};

// FindWindowNamed's search, under a PassGoneWindows of the caller's.
inline Window FindWindowNamedBelow(Display* x, Window under, const char* name)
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
        for (unsigned i = 0; i < count && !found; ++i) found = FindWindowNamedBelow(x, children[i], name);
        if (children) XFree(children);
    }
    return found;
}

// The first window below `under` (itself included) whose title is `name`, or 0.
inline Window FindWindowNamed(Display* x, Window under, const char* name)
{
    const PassGoneWindows guard(x);
    return FindWindowNamedBelow(x, under, name);
}

// The shown top-level window titled `title`, or 0. The name is read as SDL (UTF8_STRING) and
// GTK (Latin-1 where the title fits it) set it; XFetchName reads only STRING.
inline Window ShownWindowNamed(Display* x, const std::string& title)
{
    const PassGoneWindows guard(x);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XTextProperty name{};
        XWindowAttributes attributes{};
        if (XGetWMName(x, children[i], &name) && name.value &&
            title == reinterpret_cast<const char*>(name.value) &&
            XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
        if (name.value) XFree(name.value);
    }
    if (children) XFree(children);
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
