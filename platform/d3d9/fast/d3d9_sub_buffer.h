// Internal to platform/d3d9: showing part of the window's back buffer, where the window
// system can (GLX with GLX_MESA_copy_sub_buffer: a copy of that part to the window, the
// back buffer left as it is). Kept apart so that no X11 header meets the Windows names.
#pragma once

namespace d3d9 {

// True when the current context draws a GLX window that can show part of its back buffer.
bool CanCopySubBuffer();
// Shows the rectangle (pixels from the bottom left) of the current window's back buffer.
void CopySubBuffer(int x, int y, int width, int height);

}  // namespace d3d9
