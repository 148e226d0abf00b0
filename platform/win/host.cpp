// The one place that turns the run's options into back ends, and keeps what it chose.
#include "platform/win/host.h"

#include "platform/win/internal/host_backends.h"
#include "platform/win/internal/process_settings.h"

namespace {

// The desktop's back ends, then what a headless run puts in their place, then what a script
// does (in a visible window or a headless one): it stands in for the player at the desktop.
HostBackends BackendsFor(const HostOptions& o)
{
    HostBackends chosen{
        &kDesktopWindow,
        &kDesktopPointer,
        &kDesktopFocus,
        &kDesktopMessageBox,
        &kDesktopFileDialog,
        InputFeed::Desktop,
        AudioOutput::Device,
        Presentation{true, o.paced, o.frameSkip, o.tickless, o.plainRenderer, o.recordingDevice}};
    if (o.headless) {
        chosen.window = &kHiddenWindow;
        chosen.focus = &kHeadlessFocus;
        chosen.messageBox = &kHeadlessMessageBox;
        chosen.fileDialog = &kHeadlessFileDialog;
        // Music still plays, into SDL's null device, so a headless run behaves like a real one.
        chosen.audio = AudioOutput::NullDevice;
        chosen.presentation.shown = false;
    }
    if (o.scripted) {
        chosen.pointer = &kScriptPointer;
        chosen.focus = &kScriptFocus;
        chosen.messageBox = &kScriptMessageBox;
        chosen.fileDialog = &kScriptFileDialog;
        chosen.input = InputFeed::Script;
    }
    if (!o.audio) chosen.audio = AudioOutput::Silent;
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
