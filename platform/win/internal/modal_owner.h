// Internal to platform/: the main window as the owner of the program's own modal windows
// (the file dialog, the message boxes). As an owner is disabled while its modal window is
// open, the main window takes no key or click then; what the input stand-in would latch
// is dropped, not run once the modal window closes. Main thread only.
#pragma once

// False while a modal window of the program is open.
bool MainWindowTakesInput();

// True once the modal loop of the main dialog has been ended (EndDialog: the close box,
// the close button): a modal window still open then is given up.
bool MainDialogEnded();

// The main window's X11 window id, to which a dialog program's window is attached; 0 where
// the window is not on X11 (native Wayland, headless) or there is none.
unsigned long MainWindowX11Id();

// While one lives, the main window takes no input. When the last one ends, the SDL events
// that came meanwhile are taken in first, so a click or key made on the main window while
// the modal window was open is dropped with the others.
class ModalWindowScope {
public:
    ModalWindowScope();
    ~ModalWindowScope();
    ModalWindowScope(const ModalWindowScope&) = delete;
    ModalWindowScope& operator=(const ModalWindowScope&) = delete;
};
