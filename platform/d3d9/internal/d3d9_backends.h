// Internal to platform/d3d9: the ways IDirect3D9::CreateDevice can make a device.
#pragma once

#include "platform/d3d9/d3d9.h"

namespace d3d9 {

// A device drawing with OpenGL into the focus window; D3DERR_NOTAVAILABLE when the window
// has no usable OpenGL context.
HRESULT CreateGlDevice(HWND focusWindow, D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);
// The same on the plain renderer, which draws every command and shows each frame whole
// (d3d9_plain_renderer.cpp).
HRESULT CreatePlainGlDevice(HWND focusWindow, D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);
// A device that only records its calls.
HRESULT CreateRecordingDevice(D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);

}  // namespace d3d9
