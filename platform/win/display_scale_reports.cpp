// Reading what the desktop says about scaling: the environment, SDL's view of display 0,
// and Xft.dpi from the X server's resource database (SDL does not pass that one on).
#include <SDL.h>
// Xlib after SDL: its macros (None, Bool, Status) must not meet SDL's headers.
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>

#include "platform/win/internal/display_scale.h"

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The Xft.dpi resource the desktop (xrdb, its settings daemon) put on the root window, or
// empty. A connection of our own: SDL's is not reachable before a window exists.
std::string XftDpi()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return "";
    std::string dpi;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase database = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value{};
            if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
                dpi.assign(value.addr, strnlen(value.addr, value.size));
            XrmDestroyDatabase(database);
        }
    }
    XCloseDisplay(display);
    return dpi;
}

}  // namespace

ScaleReports ReadScaleReports()
{
    ScaleReports reports;
    reports.neloxScale = Environment("NELOX_SCALE");
    reports.gdkScale = Environment("GDK_SCALE");
    reports.qtScaleFactor = Environment("QT_SCALE_FACTOR");
    const char* driver = SDL_GetCurrentVideoDriver();
    reports.compositorScales = driver && SDL_strcmp(driver, "wayland") == 0;
    if (driver && SDL_strcmp(driver, "x11") == 0) reports.xftDpi = XftDpi();
    float horizontal = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &horizontal, nullptr) == 0) reports.displayDpi = horizontal;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        reports.usableWidth = usable.w;
        reports.usableHeight = usable.h;
    }
    return reports;
}
