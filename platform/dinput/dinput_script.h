// The scripted input source: in a scripted run (HostOptions::scripted, platform/win/host.h)
// the keyboard and mouse state come from these calls instead of SDL's events. The script
// runner calls them at the start of frames. Nothing here fails. Main thread only.
#pragma once

// Holds (true) or releases (false) the key with DirectInput code dik (0-255); the state
// holds until changed. A press set and released before a frame read it is latched like a
// real tap (see dinput_frame.h). Codes outside 0-255 are ignored.
void ScriptSetKey(int dik, bool down);

// The same for mouse button 0-3 (left, right, middle, fourth); others are ignored.
void ScriptSetButton(int button, bool down);

// Every key and button up and no press latched, scripted or real; for a fresh run.
void ResetScriptInput();

// The focus rule still applies to scripted input: while MainWindowHasFocus()
// (platform/win/internal/focus.h) is false, Acquire fails and everything reads as up.
