// Internal to platform/: the back end each stand-in runs on, chosen once by ChooseHost
// (host.cpp, the only place that reads the run's options) and read by the stand-ins, none
// of which asks what kind of run this is. The window layer's own stand-ins are pointed at
// their form directly: a small table of functions each. The stand-ins built on top of the
// window layer (input, audio, presentation) cannot be named from here, so the table says
// which of their forms to use and each of them keeps its forms itself.
#pragma once

#include <optional>
#include <string>

#include "platform/win/internal/file_dialog_args.h"
#include "platform/win/win_types.h"

// ---- forms of the window layer's stand-ins (main thread only, like the calls they serve)

// The main window (window.cpp): on the desktop, or hidden for headless runs.
struct WindowForm {
    // Starts SDL video as this form needs it and opens the window with its OpenGL context
    // where one can be had; null, with the reason on standard error, when it cannot.
    HWND (*open)(const char* captionUtf8, int clientWidth, int clientHeight);
};
extern const WindowForm kDesktopWindow;  // window.cpp
extern const WindowForm kHiddenWindow;   // window.cpp

// GetCursorPos and ScreenToClient (cursor.cpp), with their Win32 results.
struct PointerForm {
    BOOL (*cursorPos)(POINT* point);                    // point is not null
    BOOL (*screenToClient)(HWND window, POINT* point);  // point is not null
};
extern const PointerForm kDesktopPointer;  // cursor.cpp
extern const PointerForm kScriptPointer;   // win_script.cpp

// Whether the main window holds the input focus (focus.cpp).
struct FocusForm {
    bool (*hasFocus)();
    // The desktop's focus changes reach the window as WM_SETFOCUS / WM_KILLFOCUS. A
    // script owns the focus itself: then the desktop's changes are not news.
    bool followsDesktop;
};
extern const FocusForm kDesktopFocus;   // focus.cpp
extern const FocusForm kHeadlessFocus;  // headless_twins.cpp
extern const FocusForm kScriptFocus;    // win_script.cpp

// How a message box text reaches the player (message_box.cpp). The text is already
// recorded for MessageBoxLog(); the box is answered when this returns.
struct MessageBoxForm {
    void (*show)(const std::string& textUtf8, UINT type);
};
extern const MessageBoxForm kDesktopMessageBox;   // message_box.cpp
extern const MessageBoxForm kHeadlessMessageBox;  // headless_twins.cpp
extern const MessageBoxForm kScriptMessageBox;    // win_script.cpp

// Who answers a file dialog (file_dialog.cpp): the chosen path as given, or nullopt for
// cancel.
struct FileDialogForm {
    std::optional<std::string> (*ask)(const FileDialogRequest& request);
};
extern const FileDialogForm kDesktopFileDialog;   // file_dialog.cpp
extern const FileDialogForm kHeadlessFileDialog;  // headless_twins.cpp
extern const FileDialogForm kScriptFileDialog;    // win_script.cpp

// ---- forms of the stand-ins above the window layer

// platform/dinput: where key and button presses come from.
enum class InputFeed {
    Desktop,  // SDL's key and button events, as they enter the queue
    Script,   // only the script seam (dinput_script.h); SDL's events are passed by
    Count
};

// platform/dshow: what the filter graph plays through.
enum class AudioOutput {
    Device,      // the audio device SDL chooses
    NullDevice,  // SDL's null device ("dummy"), unless the player named a driver himself
    Silent,      // no filter graph class at all: the game runs silent
    Count
};

// platform/d3d9: how the OpenGL device presents a frame, and the options of presenting.
struct Presentation {
    bool shown;      // copied to the visible window and swapped; else kept in the back buffer
    bool paced;      // each Present waits for the display, or a 60 Hz pace
    bool frameSkip;  // a frame identical to the one shown is not drawn again
    bool tickless;   // at rest, the loop sleeps until something waits (rest.h)
    // The plain renderer (d3d9_plain_renderer.cpp), the reference, in place of the fast one.
    bool plainRenderer;
    // The recording device (d3d9_recording.h), which logs its calls and draws nothing, in
    // place of either OpenGL one: for unit tests of what the game draws.
    bool recording;
};

// ---- the table

struct HostBackends {
    const WindowForm* window;
    const PointerForm* pointer;
    const FocusForm* focus;
    const MessageBoxForm* messageBox;
    const FileDialogForm* fileDialog;
    InputFeed input;
    AudioOutput audio;
    Presentation presentation;
};

// The back ends of this run; every entry is set (the desktop's before ChooseHost).
const HostBackends& Backends();
