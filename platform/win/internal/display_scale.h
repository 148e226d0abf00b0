// How many screen pixels each client pixel of the main window takes: the rule that turns
// what the desktop reports into a whole-number scale, and the reading of those reports.
// The game keeps its client area in its own pixels; only the window on screen grows.
#pragma once

#include <string>

// What the desktop says about scaling, as read; an empty text or a zero means "not said".
struct ScaleReports {
    std::string neloxScale{};     // NELOX_SCALE: the player's own choice, above everything else
    std::string gdkScale{};       // GDK_SCALE: whole number
    std::string qtScaleFactor{};  // QT_SCALE_FACTOR: a factor, may have a fraction
    std::string xftDpi{};         // Xft.dpi from the X server's resource database
    float displayDpi = 0;         // the display's DPI as SDL measures it (from the monitor's size)
    int usableWidth = 0;          // the display's usable bounds (without panels), in screen pixels
    int usableHeight = 0;
    bool compositorScales = false;  // Wayland: the compositor enlarges the window itself
};

struct ScaleChoice {
    int scale = 1;
    // Ask for the output's own pixels (SDL's high-DPI drawable) where the compositor would
    // otherwise enlarge the window itself, smoothing it: the device then enlarges the frame
    // into the larger drawable by whole steps, nearest-neighbour, and the logical window
    // keeps the client size times `scale`.
    bool highResolution = false;
    std::string warning;  // one line for standard error (no newline), or empty
};

// A larger factor makes a window beyond any display made today.
inline constexpr int kMaxWindowScale = 8;

// The first report that holds a usable value decides, in this order: NELOX_SCALE, GDK_SCALE,
// QT_SCALE_FACTOR, Xft.dpi, the display's DPI (every 96 DPI one step: 192 and more is 2).
// Fractions round down, since only whole factors keep the frame crisp. Desktop values that
// make no sense are passed over quietly (they are meant for other programs); a bad
// NELOX_SCALE is named in the warning and the desktop's scale is used. A window wider or
// higher than the usable bounds (where known) takes the largest scale that fits, never
// less than 1. NELOX_SCALE=1 always gives 1. On Wayland only NELOX_SCALE counts, and the
// window asks for the high-resolution drawable.
ScaleChoice ChooseWindowScale(const ScaleReports& reports, int clientWidth, int clientHeight);

// The reports for the display a new window opens on (display 0, where SDL centres it).
// SDL video must be running. Xft.dpi is read on the X11 video driver only.
ScaleReports ReadScaleReports();
