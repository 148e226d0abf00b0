// Internal to platform/d3d9: what makes two recorded frames look the same, so a frame that
// would show exactly what the window shows need not be drawn again, and which draws cannot
// show anything at all.
#pragma once

#include <vector>

#include "platform/d3d9/d3d9_objects.h"

namespace d3d9 {

// a x b for row vectors: a point goes through a first.
D3DMATRIX MatrixProduct(const D3DMATRIX& a, const D3DMATRIX& b);

// True when every vertex the draw reads, taken through toClip (world x view x projection),
// lies beyond one and the same plane of the clip volume (-w..w across, 0..w deep): then no
// part of the draw can reach the screen. A vertex on a plane counts as inside. The
// buffer's bytes must be those the draw uses.
bool OutsideView(const D3DMATRIX& toClip, const DrawState& state, const VertexBuffer& buffer, UINT startVertex,
                 UINT vertexCount);

// True when both frames hold the same commands with the same state, matrices compared bit
// for bit, resources by serial and contents version (never by address).
bool SameFrame(const std::vector<FrameCommand>& a, const std::vector<FrameCommand>& b);

}  // namespace d3d9
