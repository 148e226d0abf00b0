// How this run talks to the host, chosen once at start-up (from the command line) before
// any window, device or graph exists. Every stand-in reads it; game code never does.
#pragma once

struct HostOptions {
    bool headless = false;   // no visible window (SDL offscreen driver, or a hidden window)
    bool paced = true;       // Present waits for the display / a 60 Hz pace
    bool audio = true;       // false: the filter graph cannot be created, the game runs silent
    bool scripted = false;   // keyboard, mouse, cursor, focus, dialogs come from a script
    bool frameSkip = true;   // skip drawing frames identical to what the window shows
    bool tickless = true;    // at rest, sleep until something waits, not from frame to frame
};

HostOptions& Host();
