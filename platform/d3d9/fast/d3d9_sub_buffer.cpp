// GLX_MESA_copy_sub_buffer, looked up on the current GLX context, and the enlarged part put
// to the GLX window by X itself. Under EGL (Wayland, or SDL told to use it) no GLX context
// is current and neither is used.
#include "platform/d3d9/fast/d3d9_sub_buffer.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/sync.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace d3d9 {

namespace {

using CopyFunction = void (*)(Display*, GLXDrawable, int, int, int, int);
CopyFunction copySubBuffer = nullptr;

bool HasExtension(const char* list, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (const char* at = list; at && (at = std::strstr(at, name)) != nullptr; at += length)
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

}  // namespace

bool CanCopySubBuffer()
{
    Display* display = glXGetCurrentDisplay();
    if (!glXGetCurrentContext() || !display || !glXGetCurrentDrawable()) return false;
    // glXGetProcAddress answers for any name at all; only the extension list tells.
    if (!HasExtension(glXQueryExtensionsString(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer"))
        return false;
    copySubBuffer = reinterpret_cast<CopyFunction>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
    return copySubBuffer != nullptr;
}

void CopySubBuffer(int x, int y, int width, int height)
{
    if (copySubBuffer && width > 0 && height > 0)
        copySubBuffer(glXGetCurrentDisplay(), glXGetCurrentDrawable(), x, y, width, height);
}

// ---- showing part of a frame enlarged

namespace {

// What PutEnlarged holds for the window it puts to. The image is kept from frame to frame,
// grown to the largest part asked for, so a frame costs no allocation and no shared memory
// set-up.
struct Enlarger {
    Display* display = nullptr;
    Window window = 0;
    bool usable = false;  // the window's pixels are 32-bit x R G B words of this machine's order
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    bool shared = false;  // image lives in shared memory (else its data is ours, malloc'd)
    // The shared image's last put, which the server may still be reading: its request's
    // number, 0 once it is known to be done.
    unsigned long putInFlight = 0;
    int completionType = 0;  // the server's ShmCompletion event
} enlarger;

bool attachFailed = false;
int NoteAttachFailure(Display*, XErrorEvent*)
{
    attachFailed = true;
    return 0;
}

// Before the shared image is written again: the server reads it while it handles the put,
// and the put asked for a completion event, so an event or reply of a later request says
// it is done. Those that came while the frame was paced are read without waiting; only a
// put the server has not reached yet (frames back to back, a busy server) is waited for.
void WaitForPut()
{
    Enlarger& e = enlarger;
    if (!e.putInFlight) return;
    XEvent completion;
    while (XCheckTypedWindowEvent(e.display, e.window, e.completionType, &completion)) {
    }
    if (static_cast<long>(LastKnownRequestProcessed(e.display) - e.putInFlight) < 0) XSync(e.display, False);
    e.putInFlight = 0;
}

void DropImage()
{
    Enlarger& e = enlarger;
    if (!e.image) return;
    e.putInFlight = 0;  // the sync below waits for it
    if (e.shared) {
        XShmDetach(e.display, &e.shm);
        XSync(e.display, False);
        shmdt(e.shm.shmaddr);
    }
    // XDestroyImage frees data as well; shared memory's is not its own to free.
    if (e.shared) e.image->data = nullptr;
    XDestroyImage(e.image);
    e.image = nullptr;
    e.shared = false;
}

bool LittleEndian()
{
    const std::uint32_t one = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// The window's layout checked once per window: x R G B in 32 bits, the layout the frame's
// pixels are turned into.
bool UseWindow(Display* display, Window window)
{
    Enlarger& e = enlarger;
    if (e.display == display && e.window == window) return e.usable;
    ReleaseEnlarging();
    e.display = display;
    e.window = window;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || !attributes.visual) return false;
    const Visual* v = attributes.visual;
    if ((attributes.depth != 24 && attributes.depth != 32) || v->red_mask != 0xff0000 ||
        v->green_mask != 0xff00 || v->blue_mask != 0xff || !LittleEndian())
        return false;
    e.visual = attributes.visual;
    e.depth = attributes.depth;
    e.gc = XCreateGC(display, window, 0, nullptr);
    e.usable = e.gc != nullptr;
    return e.usable;
}

// A shared-memory image where the server can map it (a local server), else one sent over
// the connection.
bool MakeImage(int width, int height)
{
    Enlarger& e = enlarger;
    if (e.image && e.image->width >= width && e.image->height >= height) return true;
    if (e.image) {
        width = std::max(width, e.image->width);
        height = std::max(height, e.image->height);
    }
    DropImage();
    if (XShmQueryExtension(e.display)) {
        e.image = XShmCreateImage(e.display, e.visual, e.depth, ZPixmap, nullptr, &e.shm, width, height);
        if (e.image) {
            e.shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(e.image->bytes_per_line) * height,
                                 IPC_CREAT | 0600);
            e.shm.shmaddr = e.shm.shmid >= 0 ? static_cast<char*>(shmat(e.shm.shmid, nullptr, 0))
                                             : reinterpret_cast<char*>(-1);
            bool attached = false;
            if (e.shm.shmaddr != reinterpret_cast<char*>(-1)) {
                e.shm.readOnly = False;
                // A server on another machine refuses the segment with an error, which
                // by default ends the program.
                XSync(e.display, False);
                attachFailed = false;
                XErrorHandler previous = XSetErrorHandler(NoteAttachFailure);
                attached = XShmAttach(e.display, &e.shm) && (XSync(e.display, False), !attachFailed);
                XSetErrorHandler(previous);
                if (!attached) shmdt(e.shm.shmaddr);
            }
            // Marked for removal now: it goes when both sides let go, even if we crash.
            if (e.shm.shmid >= 0) shmctl(e.shm.shmid, IPC_RMID, nullptr);
            if (attached) {
                e.image->data = e.shm.shmaddr;
                e.shared = true;
                e.completionType = XShmGetEventBase(e.display) + ShmCompletion;
            } else {
                XDestroyImage(e.image);
                e.image = nullptr;
            }
        }
    }
    if (!e.image) {
        char* data = static_cast<char*>(std::malloc(static_cast<std::size_t>(width) * height * 4));
        if (!data) return false;
        e.image = XCreateImage(e.display, e.visual, e.depth, ZPixmap, 0, data, width, height, 32, 0);
        if (!e.image) {
            std::free(data);
            return false;
        }
    }
    if (e.image->bits_per_pixel != 32 || e.image->byte_order != LSBFirst) {
        DropImage();
        e.usable = false;
        return false;
    }
    return true;
}

}  // namespace

bool PutEnlarged(const std::uint32_t* pixels, int width, int height, bool bottomUp, int scale, int x, int y)
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return false;
    return PutEnlargedTo(display, drawable, pixels, width, height, bottomUp, scale, x, y);
}

bool CanPutToWindow()
{
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    return display && drawable && UseWindow(display, drawable);
}

bool PutEnlargedTo(void* to, unsigned long window, const std::uint32_t* pixels, int width, int height,
                   bool bottomUp, int scale, int x, int y)
{
    auto* display = static_cast<Display*>(to);
    if (!display || !window || scale < 1 || width <= 0 || height <= 0) return false;
    if (!UseWindow(display, window) || !MakeImage(width * scale, height * scale)) return false;
    Enlarger& e = enlarger;
    if (e.shared) WaitForPut();
    const std::size_t stride = e.image->bytes_per_line;
    char* out = e.image->data;
    // Each frame pixel repeated scale times along its row, the row repeated scale times,
    // R, G, B, A bytes (a little-endian word A B G R) turned into the window's x R G B word;
    // a depth-32 window would take the alpha byte as its own, so it is set opaque, as the
    // frame shows it.
    const auto word = [](std::uint32_t p) { return 0xff000000u | __builtin_bswap32(p) >> 8; };
    for (int row = 0; row < height; ++row) {
        const std::uint32_t* in =
            pixels + static_cast<std::size_t>(bottomUp ? height - 1 - row : row) * width;
        auto* first = reinterpret_cast<std::uint32_t*>(out + stride * row * scale);
        if (scale == 1) {
            for (int i = 0; i < width; ++i) first[i] = word(in[i]);
            continue;
        }
        for (int i = 0; i < width; ++i)
            for (int k = 0; k < scale; ++k) first[i * scale + k] = word(in[i]);
        for (int k = 1; k < scale; ++k)
            std::memcpy(out + stride * (row * scale + k), first, static_cast<std::size_t>(width) * scale * 4);
    }
    if (e.shared) {
        e.putInFlight = NextRequest(display);
        XShmPutImage(display, window, e.gc, e.image, 0, 0, x, y, width * scale, height * scale, True);
    } else {
        // The request carries the pixels: the image is free again at once.
        XPutImage(display, window, e.gc, e.image, 0, 0, x, y, width * scale, height * scale);
    }
    // Sent now, so the window shows the frame while this one is paced; no reply is waited
    // for (that round trip woke the game a second time each frame). Later requests on this
    // connection, a swap or a read of the window, come after it.
    XFlush(display);
    return true;
}

namespace {

// The server's SERVERTIME counter (milliseconds) on the display it was looked up for, and
// whether it counts on our steady clock's scale: an X server on this machine reads the
// same monotonic clock, one on another machine its own.
struct ServerTime {
    Display* display = nullptr;
    XSyncCounter counter = 0;
    bool ours = false;
    long long wraps = 0;  // the counter less our milliseconds: whole turns of its 32-bit clock
} serverTime;

long long SteadyMilliseconds(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

bool LookUpServerTime(Display* display)
{
    ServerTime& s = serverTime;
    if (s.display == display) return s.ours;
    s = ServerTime{display, 0, false, 0};
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XSyncQueryExtension(display, &eventBase, &errorBase) || !XSyncInitialize(display, &major, &minor))
        return false;
    int count = 0;
    XSyncSystemCounter* counters = XSyncListSystemCounters(display, &count);
    for (int i = 0; i < count; ++i)
        if (counters[i].name && std::strcmp(counters[i].name, "SERVERTIME") == 0)
            s.counter = counters[i].counter;
    if (counters) XSyncFreeSystemCounterList(counters);
    XSyncValue value;
    if (!s.counter || !XSyncQueryCounter(display, s.counter, &value)) return false;
    const long long server = static_cast<long long>(XSyncValueHigh32(value)) << 32 | XSyncValueLow32(value);
    // Read after the reply came, so ours is the later of the two by a round trip at most.
    // The server keeps its milliseconds in 32 bits and counts the turns since it started.
    const long long mine = SteadyMilliseconds(std::chrono::steady_clock::now());
    const auto apart = static_cast<std::int32_t>(static_cast<std::uint32_t>(server - mine));
    s.ours = apart <= 1 && apart >= -5;
    s.wraps = server - mine - apart;
    return s.ours;
}

}  // namespace

bool HoldRequestsUntil(std::chrono::steady_clock::time_point until)
{
    return HoldRequestsOf(glXGetCurrentDisplay(), until);
}

bool HoldRequestsOf(void* to, std::chrono::steady_clock::time_point until)
{
    auto* display = static_cast<Display*>(to);
    if (!display || !LookUpServerTime(display)) return false;
    const auto now = std::chrono::steady_clock::now();
    // Never longer than a frame and a little: a wrong slot must not hold the game.
    until = std::min(until, now + std::chrono::milliseconds(17));
    // The counter counts whole milliseconds: the first one at or after `until`.
    const long long at = SteadyMilliseconds(until + std::chrono::nanoseconds(999999)) + serverTime.wraps;
    XSyncWaitCondition condition{};
    condition.trigger.counter = serverTime.counter;
    condition.trigger.value_type = XSyncAbsolute;
    XSyncIntsToValue(&condition.trigger.wait_value, static_cast<unsigned>(at & 0xffffffffu),
                     static_cast<int>(at >> 32));
    condition.trigger.test_type = XSyncPositiveComparison;
    // No event when the wait ends: the reply that comes after it says so.
    XSyncMaxValue(&condition.event_threshold);
    return XSyncAwait(display, &condition, 1) != 0;
}

void ReleaseEnlarging()
{
    Enlarger& e = enlarger;
    if (e.display) {
        DropImage();
        if (e.gc) XFreeGC(e.display, e.gc);
    }
    e = Enlarger{};
}

}  // namespace d3d9
