// Where the game finds its files: the executable's directory and the media directory below it.
// The game names media files with backslashes; on this host every path it hands out uses '/'.
#pragma once

#include "platform/win/cstring.h"

// The separator of the paths this host understands.
inline constexpr char kPathSeparator = '/';
// The media directory below exeDir, with its trailing separator.
inline constexpr const char* kMediaDirectory = "medien/";

// The directory of the running executable with one trailing separator. The module path is
// read with a buffer that grows until the whole path fits.
CString ExecutableDirectory();

// The directory part of a module's full path: cut just before the last separator, and one
// separator appended again ("/a/b/nelox" gives "/a/b/", "/nelox" gives "/"). A path without
// any separator names a file in the working directory and gives "./".
CString ModuleDirectory(const char* modulePath);

// A relative media path as the game writes it (backslashes) turned into a native one.
CString NativeRelativePath(const char* relative);
