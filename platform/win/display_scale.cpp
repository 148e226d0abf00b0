// The scale rule: from the desktop's reports to one whole factor that fits the display.
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/win/internal/display_scale.h"

namespace {

// A value with the blanks around it dropped: environment values and X resources often
// carry a stray space or newline.
std::string_view Trimmed(const std::string& text)
{
    std::string_view view(text);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!view.empty() && blank(view.front())) view.remove_prefix(1);
    while (!view.empty() && blank(view.back())) view.remove_suffix(1);
    return view;
}

// The whole text as one number (int or double), or none.
template <typename T>
std::optional<T> Number(const std::string& text)
{
    const std::string_view view = Trimmed(text);
    T value{};
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (view.empty() || error != std::errc() || end != view.data() + view.size()) return std::nullopt;
    return value;
}

// A whole number from 1 to kMaxWindowScale, or none.
std::optional<int> WholeFactor(const std::string& text)
{
    const std::optional<int> value = Number<int>(text);
    if (!value || *value < 1 || *value > kMaxWindowScale) return std::nullopt;
    return value;
}

// A positive finite number, or none.
std::optional<double> PositiveNumber(const std::string& text)
{
    const std::optional<double> value = Number<double>(text);
    if (!value || !std::isfinite(*value) || *value <= 0) return std::nullopt;
    return value;
}

// A factor rounded down to a whole step, between 1 and kMaxWindowScale. The small
// allowance keeps 1.9999999 (a factor computed and printed by another program) at 2.
int WholeSteps(double factor)
{
    const double steps = std::floor(factor + 1e-6);
    if (steps < 1) return 1;
    if (steps > kMaxWindowScale) return kMaxWindowScale;
    return static_cast<int>(steps);
}

int DesktopScale(const ScaleReports& r)
{
    if (r.compositorScales) return 1;
    if (const std::optional<double> gdk = PositiveNumber(r.gdkScale); gdk && *gdk == std::floor(*gdk))
        return WholeSteps(*gdk);
    if (const std::optional<double> qt = PositiveNumber(r.qtScaleFactor)) return WholeSteps(*qt);
    if (const std::optional<double> dpi = PositiveNumber(r.xftDpi)) return WholeSteps(*dpi / 96.0);
    if (std::isfinite(r.displayDpi) && r.displayDpi > 0) return WholeSteps(r.displayDpi / 96.0);
    return 1;
}

// The largest scale up to `wanted` whose window lies within the usable bounds; 1 at least.
int FittingScale(int wanted, const ScaleReports& r, int clientWidth, int clientHeight)
{
    int scale = wanted;
    while (scale > 1 && ((r.usableWidth > 0 && scale * clientWidth > r.usableWidth) ||
                         (r.usableHeight > 0 && scale * clientHeight > r.usableHeight)))
        --scale;
    return scale;
}

// The value as it may appear in a one-line message: control bytes shown as '?', and no
// more than a short line of it.
std::string Printable(const std::string& text)
{
    std::string shown;
    for (const char c : text.substr(0, 40))
        shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (text.size() > 40) shown += "...";
    return shown;
}

}  // namespace

ScaleChoice ChooseWindowScale(const ScaleReports& reports, int clientWidth, int clientHeight)
{
    ScaleChoice choice;
    choice.highResolution = reports.compositorScales;
    const int desktop = FittingScale(DesktopScale(reports), reports, clientWidth, clientHeight);
    if (Trimmed(reports.neloxScale).empty()) {
        choice.scale = desktop;
        return choice;
    }
    const std::optional<int> own = WholeFactor(reports.neloxScale);
    if (!own) {
        choice.scale = desktop;
        choice.warning = "nelox: NELOX_SCALE=\"" + Printable(reports.neloxScale) +
                         "\" is not a whole number from 1 to " + std::to_string(kMaxWindowScale) +
                         "; using the desktop's scale " + std::to_string(desktop);
        return choice;
    }
    choice.scale = FittingScale(*own, reports, clientWidth, clientHeight);
    if (choice.scale != *own)
        choice.warning = "nelox: NELOX_SCALE=" + std::to_string(*own) + " makes a window of " +
                         std::to_string(*own * clientWidth) + " x " + std::to_string(*own * clientHeight) +
                         " pixels, larger than the screen's " + std::to_string(reports.usableWidth) + " x " +
                         std::to_string(reports.usableHeight) + "; using " + std::to_string(choice.scale);
    return choice;
}
