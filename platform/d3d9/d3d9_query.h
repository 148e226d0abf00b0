// Read-only questions about Direct3D objects that the game itself never asks, for the
// state dump, the tests and the benchmarks. Both backends answer them alike.
#pragma once

#include <cstdint>

#include "platform/d3d9/d3d9.h"

// The path the texture was loaded from, exactly as passed to the loader; null for null.
// Valid as long as the texture lives.
const char* TextureSourcePath(IDirect3DTexture9* texture);
// Size in texels; false (and 0 x 0) for null.
bool TextureSize(IDirect3DTexture9* texture, int* width, int* height);
// One texel after the colour key was applied, as R, G, B, A; false outside the texture.
// x runs right and y down from the bitmap's top-left corner.
bool TextureTexel(IDirect3DTexture9* texture, int x, int y, std::uint8_t rgba[4]);

// The bytes the buffer holds (what was written through its last Lock); null for null.
const std::uint8_t* VertexBufferBytes(IDirect3DVertexBuffer9* buffer, UINT* length);

// Presents since start-up, of every device: frames drawn, and frames skipped because they
// recorded exactly what the last drawn frame did (HostOptions::frameSkip), frames passed at rest
// included (platform/win/rest.h).
long long FramesDrawn();
long long FramesSkipped();
// Of the frames drawn in a visible window, those presented in part: only the pixels that
// changed were copied to the window (where the window system can), not the whole frame.
long long FramesShownInPart();

// Direct3D objects (Direct3D, devices, vertex buffers, textures) alive right now, so a test
// can tell that everything handed out was released.
int LiveDirect3DObjects();
