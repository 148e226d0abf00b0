// Internal to platform/win: putting an icon of app_icon.h on the window, for WM_SETICON's
// default handling.
#pragma once

#include "platform/win/win_types.h"

// Shows the icon on the live main window; nothing for another handle or a null icon. The
// window keeps its own copy of the image.
void ShowIconOnWindow(HWND window, HICON icon);
