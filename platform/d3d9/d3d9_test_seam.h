// The OpenGL device's one test seam: how it makes its back buffer, so a test reaches the
// paths another desktop's GL would choose (a deeper depth buffer, framebuffer objects where
// this one draws straight into the window). Nothing on a shipping path sets it.
#pragma once

struct GlDeviceTestSeam {
    // The depth buffer's bits: 0 as designed (16), else 24 or 32, asked of the window and
    // of the framebuffer objects alike.
    int depthBits = 0;
    // The frame is drawn into framebuffer objects even where the window's own buffer would do.
    bool framebufferObjects = false;
    // The window is shown whole frames by a swap, as where GLX lacks copy-sub-buffer.
    bool wholeFrames = false;
};

// Holds from the next window and device made until changed; GlDeviceTestSeam{} undoes it.
void SetGlDeviceTestSeam(const GlDeviceTestSeam& seam);
