// Seams through which a scripted run (HostOptions::scripted, host.h) stands in for the
// player at the desktop: cursor, window focus, file dialog answers, and the record of every
// message box. The state is set whatever the run; only the scripted back ends answer from
// it (win_script.cpp). The keyboard and mouse buttons have their own seam (dinput_script.h).
// Nothing here fails. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Cursor position in client pixels; GetCursorPos and ScreenToClient report it while the
// run is scripted (the client area's origin counts as the screen origin then).
void ScriptSetCursor(int clientX, int clientY);

// The window gains (true) or loses (false) the input focus: MainWindowHasFocus reports it
// and, when it changes, WM_SETFOCUS or WM_KILLFOCUS is posted to the main window.
void ScriptSetFocus(bool focused);

// Queues the answer to the next file dialog: a path, as if the player had typed it (the
// dialog's default extension is added to a name without one, unless an open dialog finds
// the name as it is), or std::nullopt for cancel.
// A dialog that finds the queue empty is cancelled.
void ScriptQueueFileAnswer(std::optional<std::string> path);

// Posts WM_CLOSE to the main window, as its close box does; nothing without one.
void ScriptCloseWindow();

// Every message box text shown so far, real or scripted, in UTF-8 and in order. The
// reference stays valid; the contents change with the next box or reset.
const std::vector<std::string>& MessageBoxLog();

// Back to the start state: cursor (0, 0), focused, no queued answers, empty log.
void ResetScriptSeams();
