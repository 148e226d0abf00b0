// Window icons made from bitmaps, as the icon resource of the design provides them.
#pragma once

#include "platform/win/win_types.h"

// Loads a .bmp file (native path) as an icon; pure blue (0, 0, 255) becomes transparent.
// Null, with the reason on standard error, when the file cannot be read. Like a loaded
// icon resource it needs no DestroyIcon: what is left is freed at exit.
HICON LoadAppIcon(const char* bmpPath);
