// The application's resources: the dialog template's number and caption, the icon.
#pragma once

#include "platform/win/cstring.h"

#define IDD_NELOX_DIALOG 102
#define IDR_MAINFRAME 128

// The icon bitmap the window shows (generated into the media directory; the window
// manager scales it for the sizes it needs).
CString MainframeIconPath();
