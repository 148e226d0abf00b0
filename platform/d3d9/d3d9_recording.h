// The recording backend: a Direct3D device without OpenGL that logs every device call in
// order, for unit tests of what the game draws. Chosen in the host options
// (HostOptions::recordingDevice) before Direct3DCreate9; it needs no window and no display.
// Its faults are the test seam's (d3d9_test_seam.h). Textures are still "loaded" (the
// file must be a readable bitmap) so the game's texture paths can be checked.
#pragma once

#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"

// One call on an IDirect3DDevice9 (or IDirect3D9::CreateDevice), in a readable form:
//   "CreateDevice(0, D3DDEVTYPE_HAL, 0x20)"
//   "SetRenderState(D3DRS_ALPHABLENDENABLE, 1)"        values are decimal
//   "SetTransform(D3DTS_WORLD)"                         the matrix is in `matrix`
//   "SetTexture(0, texture)" / "SetTexture(0, null)"    the texture is in `object`
//   "SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, 2)"
//   "SetStreamSource(0, buffer, 0, 20)" / "SetStreamSource(0, null, 0, 20)"
//   "SetFVF(0x102)"
//   "DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2)"
//   "Clear(0, 0x3, 0xff000000, 1, 0)"                  count, flags, colour, z, stencil
//   "BeginScene()" "EndScene()" "Present()"
//   "CreateVertexBuffer(120, 0, 0x102, D3DPOOL_DEFAULT)"
// Names of states without a declared name are printed as numbers.
struct RecordedCall {
    std::string text;
    D3DMATRIX matrix;    // SetTransform's matrix; zero for every other call
    const void* object;  // SetTexture's texture, SetStreamSource's buffer; else null
};

// Every call logged since the last ClearRecordedCalls, oldest first.
const std::vector<RecordedCall>& RecordedCalls();
void ClearRecordedCalls();
// Only the texts, for comparing with a list of expected calls.
std::vector<std::string> RecordedCallTexts();
// The presentation parameters of the last CreateDevice, as the caller filled them in.
const D3DPRESENT_PARAMETERS& RecordedPresentParameters();
