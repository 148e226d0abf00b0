// What the file dialog hands the desktop's dialog program: MFC's filter string read into
// labelled pattern lists, the argument vectors of zenity and kdialog, and the default
// extension added to a chosen name. Pure functions: no process, no window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct FileFilter {
    std::string label;                  // as written, e.g. "txt Files (*.txt)"
    std::vector<std::string> patterns;  // e.g. {"*.txt"}; MFC's "*.*" stays "*.*"
};

// "label|pat1;pat2|label|pattern||" -> one FileFilter per pair, up to the first empty
// field, which ends the list (or the end of the text).
std::vector<FileFilter> ParseFileFilter(std::string_view mfcFilter);

enum class DialogProgram { Zenity, KDialog };

struct FileDialogRequest {
    bool open = true;  // false: save dialog
    std::string titleUtf8;
    std::string initialName;          // native path, may be empty
    std::string startDirectory;       // the folder shown first when there is no initial name
    std::vector<FileFilter> filters;  // labels in Windows-1252, as the game writes them
    unsigned long x11Parent = 0;      // the X window the dialog belongs to; 0 for none
};

// argv[0] is the program path as given. With a parent the dialog is attached to it and
// modal (zenity --modal --attach=ID, kdialog --attach ID): the window manager keeps it
// above the parent and centred on it. attach false leaves that out, for a zenity too old
// or too new to take it.
std::vector<std::string> FileDialogArguments(DialogProgram program, const std::string& programPath,
                                             const FileDialogRequest& request, bool attach = true);

// zenity and kdialog end with status 1 both when the player cancels and when they cannot
// open at all (no display they can use); on a cancel they print nothing but the toolkit's
// chatter (GLib's and Qt's log lines, deprecation notes). True when the standard error of
// such an end says more than that, or that the display could not be opened: the dialog
// failed.
bool ErrorsTellAFailure(std::string_view errors);

// What a zenity that does not know an option says (its status is then 255 or 1).
bool ErrorsRejectAnOption(std::string_view errors);

// The name with ".ext" appended when its last path component has no extension (no '.');
// defaultExt may be given with or without its leading dot; empty adds nothing.
std::string WithDefaultExtension(const std::string& path, std::string_view defaultExt);

// For tests (file_dialog.cpp): as at the start of a run, no folder has been used yet.
void ForgetFileDialogFolder();
