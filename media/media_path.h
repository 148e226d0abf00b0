// Where the game finds its files: the executable's directory and the media directory below it.
#pragma once

#include "platform/win/cstring.h"

// The directory of the running executable with one trailing separator.
CString ExecutableDirectory();
