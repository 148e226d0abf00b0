// Internal to platform/d3d9: what makes two recorded frames look the same, so a frame that
// would show exactly what the window shows need not be drawn again (or only where it
// differs), and which draws cannot show anything at all.
#pragma once

#include <vector>

#include "platform/d3d9/d3d9_objects.h"

namespace d3d9 {

// a x b for row vectors: a point goes through a first.
D3DMATRIX MatrixProduct(const D3DMATRIX& a, const D3DMATRIX& b);

// Takes every vertex the draw reads through toClip (world x view x projection). False when
// all of them lie beyond one and the same plane of the clip volume (-w..w across, 0..w
// deep): no part of the draw can reach the screen; a vertex on a plane counts as inside.
// Otherwise true, and box is the span of the vertices on screen, cut to it; the whole
// screen when a vertex lies at or behind the eye, where the projection has no bounds.
// depth is the z / w every vertex shares, NaN when they differ. The buffer's bytes must
// be those the draw uses.
bool PlaceOnScreen(const D3DMATRIX& toClip, const DrawState& state, const VertexBuffer& buffer, UINT startVertex,
                   UINT vertexCount, ScreenBox* box, float* depth);

enum class FrameChange {
    kNone,   // the same commands with the same state
    kArea,   // the same but for draws that all lie within the area
    kWhole,  // other clears, or another number or order of commands
};

// How frame `now` differs from `last`. Matrices are compared bit for bit, resources by
// serial and contents version (never by address). For kArea, area is the union of the
// boxes of the draws that differ, as they were drawn then and as they are drawn now.
FrameChange CompareFrames(const std::vector<FrameCommand>& now, const std::vector<FrameCommand>& last,
                          ScreenBox* area);

}  // namespace d3d9
