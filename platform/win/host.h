// How this run meets the host: the options main reads from the command line, and the one
// call that turns them into a back end for every stand-in (window, pointer, focus, message
// box, file dialog, input, audio, presentation) before any window, device or graph exists.
// The stand-ins read only what was chosen (internal/host_backends.h); main makes the choice
// and the game itself reads nothing of this. Main thread only.
#pragma once

struct HostOptions {
    bool headless = false;         // no visible window (SDL offscreen driver, or a hidden window)
    bool paced = true;             // Present waits for the display / a 60 Hz pace
    bool audio = true;             // false: the filter graph cannot be created, the game runs silent
    bool scripted = false;         // keyboard, mouse, cursor, focus, dialogs come from a script
    bool frameSkip = true;         // skip drawing frames identical to what the window shows
    bool tickless = true;          // at rest, sleep until something waits, not from frame to frame
    bool plainRenderer = false;    // draw every command of every frame, show it whole (the reference)
    bool recordingDevice = false;  // Direct3D records its calls and draws nothing (tests only)
};

// Chooses the back ends for these options and, on the first call, applies the process's
// own settings (internal/process_settings.h) before SDL starts. Call it before any window,
// device or graph exists; a test may call it again while none exists, to change the run's
// kind. Without a call every stand-in runs on the desktop (the options' defaults) and the
// process's settings are not made.
void ChooseHost(const HostOptions& options);

// The options of the last ChooseHost (the defaults before the first).
const HostOptions& ChosenHost();
