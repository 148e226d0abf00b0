// The window's scale from what the desktop reports: which report decides, how factors and
// DPI round, nonsense values, the player's NELOX_SCALE, and a window that must fit the screen.
#include <gtest/gtest.h>

#include "platform/win/internal/display_scale.h"

namespace {

// Feeds made-up desktop reports to ChooseWindowScale for one window size and checks the scale it
// picks and the warning it gives. The first test walks a table of cases, the second reads the
// wording of warnings about a bad or oversized NELOX_SCALE. The bounds in the cases are worked out
// from this size: doubled it is 1788 x 1134, tripled 2682 x 1701. Changing it moves the edge
// between fitting and not fitting, so those rows and the expected texts have to change with it.
constexpr int kW = 894, kH = 567;

// A row sets just the reports it is about; the fields it leaves out keep their defaults and count
// as not reported.
struct Case {
    const char* what;
    ScaleReports reports;
    int scale;
    // True just in rows where NELOX_SCALE itself is refused or reduced. Bad desktop values, and a
    // desktop scale too big for the screen, give no warning.
    bool warns;
};

TEST(DisplayScale, TheFirstReportThatMakesSenseDecidesAndTheWindowFits)
{
    const Case cases[] = {
        {"nothing reported", {}, 1, false},
        // Each report alone.
        {"GDK_SCALE 2", {.gdkScale = "2"}, 2, false},
        {"GDK_SCALE 2.0", {.gdkScale = "2.0"}, 2, false},
        {"QT_SCALE_FACTOR 2", {.qtScaleFactor = "2"}, 2, false},
        {"QT_SCALE_FACTOR 1.5 rounds down", {.qtScaleFactor = "1.5"}, 1, false},
        {"QT_SCALE_FACTOR 2.75 rounds down", {.qtScaleFactor = "2.75"}, 2, false},
        {"QT_SCALE_FACTOR printed a hair short", {.qtScaleFactor = "1.9999999"}, 2, false},
        {"QT_SCALE_FACTOR below 1", {.qtScaleFactor = "0.5", .xftDpi = "192"}, 1, false},
        {"Xft.dpi 96", {.xftDpi = "96"}, 1, false},
        {"Xft.dpi 144", {.xftDpi = "144"}, 1, false},
        {"Xft.dpi 191", {.xftDpi = "191"}, 1, false},
        {"Xft.dpi 192", {.xftDpi = "192"}, 2, false},
        {"Xft.dpi 192 with blanks", {.xftDpi = " 192\n"}, 2, false},
        {"Xft.dpi 288", {.xftDpi = "288"}, 3, false},
        {"display 190 DPI", {.displayDpi = 190}, 1, false},
        {"display 200 DPI", {.displayDpi = 200}, 2, false},
        // Precedence: an earlier report that says 1 wins over a later one that says more.
        {"GDK_SCALE 1 over Xft.dpi 192", {.gdkScale = "1", .xftDpi = "192"}, 1, false},
        {"GDK_SCALE 2 over QT 1", {.gdkScale = "2", .qtScaleFactor = "1"}, 2, false},
        {"QT 1 over Xft.dpi 192", {.qtScaleFactor = "1", .xftDpi = "192"}, 1, false},
        {"Xft.dpi 96 over a 200 DPI display", {.xftDpi = "96", .displayDpi = 200}, 1, false},
        // Nonsense from the desktop is passed over, quietly, to the next report.
        {"GDK_SCALE abc", {.gdkScale = "abc", .xftDpi = "192"}, 2, false},
        {"GDK_SCALE 0", {.gdkScale = "0", .xftDpi = "192"}, 2, false},
        {"GDK_SCALE -2", {.gdkScale = "-2", .xftDpi = "192"}, 2, false},
        {"GDK_SCALE 1.5", {.gdkScale = "1.5", .xftDpi = "192"}, 2, false},
        {"GDK_SCALE 2x", {.gdkScale = "2x", .xftDpi = "192"}, 2, false},
        {"QT_SCALE_FACTOR nan", {.qtScaleFactor = "nan", .xftDpi = "192"}, 2, false},
        {"QT_SCALE_FACTOR inf", {.qtScaleFactor = "inf", .xftDpi = "192"}, 2, false},
        {"QT_SCALE_FACTOR 1e999", {.qtScaleFactor = "1e999", .xftDpi = "192"}, 2, false},
        {"QT_SCALE_FACTOR 0", {.qtScaleFactor = "0", .xftDpi = "192"}, 2, false},
        {"Xft.dpi -192", {.xftDpi = "-192", .displayDpi = 200}, 2, false},
        {"Xft.dpi empty", {.xftDpi = "  ", .displayDpi = 200}, 2, false},
        {"display DPI not a number", {.displayDpi = __builtin_nanf("")}, 1, false},
        {"display DPI negative", {.displayDpi = -300}, 1, false},
        {"absurd GDK_SCALE, no bounds known", {.gdkScale = "100"}, kMaxWindowScale, false},
        // The window stays within the usable bounds: the largest scale that fits, at least 1.
        {"2 fits 1920 x 1200", {.gdkScale = "2", .usableWidth = 1920, .usableHeight = 1200}, 2, false},
        {"exactly 1788 x 1134", {.gdkScale = "2", .usableWidth = 1788, .usableHeight = 1134}, 2, false},
        {"too narrow for 2", {.gdkScale = "2", .usableWidth = 1787, .usableHeight = 2000}, 1, false},
        {"too low for 2 (panels)", {.gdkScale = "2", .usableWidth = 1920, .usableHeight = 1053}, 1, false},
        {"3 falls back to 2", {.xftDpi = "288", .usableWidth = 2560, .usableHeight = 1400}, 2, false},
        {"a bogus monitor size", {.displayDpi = 25400, .usableWidth = 3840, .usableHeight = 2160}, 3, false},
        {"screen smaller than the window",
         {.gdkScale = "2", .usableWidth = 800, .usableHeight = 600},
         1,
         false},
        // The player's own choice comes first, also over a desktop that says more.
        {"NELOX_SCALE 1 turns it off", {.neloxScale = "1", .gdkScale = "2", .xftDpi = "192"}, 1, false},
        {"NELOX_SCALE 3 over GDK 2", {.neloxScale = "3", .gdkScale = "2"}, 3, false},
        {"NELOX_SCALE 2 without any report", {.neloxScale = "2"}, 2, false},
        {"NELOX_SCALE blank is unset", {.neloxScale = " ", .xftDpi = "192"}, 2, false},
        {"NELOX_SCALE too big for the screen",
         {.neloxScale = "4", .usableWidth = 2560, .usableHeight = 1440},
         2,
         true},
        // A bad NELOX_SCALE is named, and the desktop's scale is used.
        {"NELOX_SCALE abc", {.neloxScale = "abc", .xftDpi = "192"}, 2, true},
        {"NELOX_SCALE 0", {.neloxScale = "0"}, 1, true},
        {"NELOX_SCALE -2", {.neloxScale = "-2", .gdkScale = "2"}, 2, true},
        {"NELOX_SCALE 2.5", {.neloxScale = "2.5"}, 1, true},
        {"NELOX_SCALE 2x", {.neloxScale = "2x"}, 1, true},
        {"NELOX_SCALE 9", {.neloxScale = "9"}, 1, true},
        {"NELOX_SCALE overflowing", {.neloxScale = "99999999999999999999"}, 1, true},
        {"NELOX_SCALE bad, desktop too big",
         {.neloxScale = "x", .gdkScale = "2", .usableWidth = 1000, .usableHeight = 1000},
         1,
         true},
        // Wayland's compositor enlarges the window itself; only the player's choice counts.
        {"Wayland ignores the desktop",
         {.gdkScale = "2", .xftDpi = "192", .compositorScales = true},
         1,
         false},
        {"Wayland with NELOX_SCALE",
         {.neloxScale = "2", .gdkScale = "3", .compositorScales = true},
         2,
         false},
    };
    for (const Case& c : cases) {
        const ScaleChoice choice = ChooseWindowScale(c.reports, kW, kH);
        EXPECT_EQ(choice.scale, c.scale) << c.what;
        EXPECT_EQ(!choice.warning.empty(), c.warns) << c.what << ": " << choice.warning;
        EXPECT_EQ(choice.warning.find('\n'), std::string::npos) << c.what;
        // Where the compositor would enlarge (and smooth) the window, it asks for the
        // output's own pixels, which the device fills by whole steps.
        EXPECT_EQ(choice.highResolution, c.reports.compositorScales) << c.what;
    }
}

TEST(DisplayScale, WarningsNameTheValueAndWhatIsUsedInstead)
{
    // The bad value is skipped and Xft.dpi decides: 192 / 96 = 2, the scale the text must name.
    const ScaleChoice bad = ChooseWindowScale({.neloxScale = "zwei", .xftDpi = "192"}, kW, kH);
    // Compared whole, so new wording or another upper limit has to be carried over here.
    EXPECT_EQ(bad.warning,
              "nelox: NELOX_SCALE=\"zwei\" is not a whole number from 1 to 8; using the desktop's scale 2");

    // Tripled, 2682 is wider than 1920; doubled, 1788 x 1134 fits inside 1920 x 1200, so 2 is
    // used.
    const ScaleChoice big =
        ChooseWindowScale({.neloxScale = "3", .usableWidth = 1920, .usableHeight = 1200}, kW, kH);
    EXPECT_EQ(big.scale, 2);
    EXPECT_EQ(
        big.warning,
        "nelox: NELOX_SCALE=3 makes a window of 2682 x 1701 pixels, larger than the screen's 1920 x 1200; "
        "using 2");

    // A value with control bytes stays one printable line, and a long one is cut short.
    const ScaleChoice control = ChooseWindowScale({.neloxScale = "2\n\x1b[31m"}, kW, kH);
    EXPECT_EQ(control.warning.find_first_of("\n\x1b"), std::string::npos) << control.warning;
    // The newline and the escape byte each become one question mark, while the printable [31m
    // after them stays as it was.
    EXPECT_NE(control.warning.find("\"2??[31m\""), std::string::npos) << control.warning;
    const ScaleChoice longValue = ChooseWindowScale({.neloxScale = std::string(5000, '7')}, kW, kH);
    // An upper bound on the whole line, so the exact place of the cut is left open.
    EXPECT_LT(longValue.warning.size(), 200u);
}

}  // namespace
