// Whether the main window has the keyboard and mouse: the input stand-in asks this
// before it lets a device be acquired (foreground cooperative level).
#pragma once

// Real window: true while the window holds the input focus. Scripted runs: the value
// the script set last (true until a script says otherwise). Headless runs without a
// script have no desktop to lose the focus to: always true.
bool MainWindowHasFocus();
