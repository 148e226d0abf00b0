// The Direct3D stand-in's test seams. The OpenGL device's: how it makes its back buffer, so
// a test reaches the paths another desktop's GL would choose (a deeper depth buffer,
// framebuffer objects where this one draws straight into the window); nothing on a shipping
// path sets it. And the faults of the set-up calls, acting in a form only tests link.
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

// Faults that make Direct3D's set-up calls fail, so tests reach the game's failure paths.
// They act in a test-only form that wraps the shipping objects (test_seam/d3d9_faults.cpp,
// library nelox_d3d9_test_seam, which only tests link); the shipping devices test for no
// fault. Each makes every call of its kind fail and change nothing, on the objects
// Direct3DCreate9 hands out from the next call on, until the faults are set again: a
// device made before stays as it was.
struct D3D9Faults {
    bool direct3DCreate = false;      // Direct3DCreate9 returns null
    bool createDevice = false;        // IDirect3D9::CreateDevice, D3DERR_NOTAVAILABLE
    bool createVertexBuffer = false;  // IDirect3DDevice9::CreateVertexBuffer, D3DERR_OUTOFVIDEOMEMORY
    bool lock = false;                // IDirect3DVertexBuffer9::Lock, D3DERR_INVALIDCALL
};
void SetD3D9Faults(const D3D9Faults& faults);

// The stand-in as a fresh run has it: no faults, the OpenGL device's seam undone and the
// recording device's log empty.
void ResetD3D9TestSeam();
