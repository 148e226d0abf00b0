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
    std::string startDirectory;       // kdialog's start folder when there is no initial name
    std::vector<FileFilter> filters;  // labels in Windows-1252, as the game writes them
};

// argv[0] is the program path as given.
std::vector<std::string> FileDialogArguments(DialogProgram program, const std::string& programPath,
                                             const FileDialogRequest& request);

// The name with ".ext" appended when its last path component has no extension (no '.');
// defaultExt may be given with or without its leading dot; empty adds nothing.
std::string WithDefaultExtension(const std::string& path, std::string_view defaultExt);
