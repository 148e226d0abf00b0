// The one place that turns the run's options into back ends: what each stand-in is on the
// desktop, in a headless run and in a scripted one (a script may also run in a visible
// window, or headless).
#include "platform/win/host.h"

#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/process_settings.h"

namespace {

HostBackends BackendsFor(const HostOptions& o)
{
    HostBackends chosen{};
    chosen.window = o.headless ? &kHiddenWindow : &kDesktopWindow;
    // The pointer of a headless run is still the desktop's: there is none to move, and
    // nothing reads it but the frame loop, which a script would feed instead.
    chosen.pointer = o.scripted ? &kScriptPointer : &kDesktopPointer;
    chosen.focus = o.scripted ? &kScriptFocus : o.headless ? &kHeadlessFocus : &kDesktopFocus;
    chosen.messageBox = o.scripted ? &kScriptMessageBox : o.headless ? &kHeadlessMessageBox : &kDesktopMessageBox;
    chosen.fileDialog = o.scripted ? &kScriptFileDialog : o.headless ? &kHeadlessFileDialog : &kDesktopFileDialog;
    chosen.input = o.scripted ? InputFeed::Script : InputFeed::Desktop;
    // Music still plays in a headless run, into SDL's null device, so it behaves like a
    // real one.
    chosen.audio = !o.audio ? AudioOutput::Silent : o.headless ? AudioOutput::NullDevice : AudioOutput::Device;
    chosen.presentation = Presentation{!o.headless, o.paced, o.frameSkip};
    return chosen;
}

struct Chosen {
    HostOptions options;
    HostBackends backends = BackendsFor(options);
};

Chosen& TheChoice()
{
    static Chosen chosen;
    return chosen;
}

}  // namespace

void ChooseHost(const HostOptions& options)
{
    static const bool settingsApplied = (ApplyProcessSettings(), true);
    (void)settingsApplied;
    TheChoice() = Chosen{options, BackendsFor(options)};
}

const HostOptions& ChosenHost()
{
    return TheChoice().options;
}

const HostBackends& Backends()
{
    return TheChoice().backends;
}
