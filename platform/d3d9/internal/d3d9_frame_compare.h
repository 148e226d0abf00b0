// Internal to platform/d3d9: what makes two recorded frames look the same, so a frame that
// would show exactly what the window shows need not be drawn again (or only where it
// differs), and which draws cannot show anything at all.
#pragma once

#include <vector>

#include "platform/d3d9/internal/d3d9_objects.h"

namespace d3d9 {

// a x b for row vectors: a point goes through a first.
D3DMATRIX MatrixProduct(const D3DMATRIX& a, const D3DMATRIX& b);

// Where a draw lands on screen.
struct Placement {
    ScreenBox box;              // the span of its vertices, cut to the screen
    float depth;                // the z / w every vertex shares, NaN when they differ
    float nearest;              // the least z / w of any vertex, -infinity when unbounded
    ScreenRect rect;            // filled when the triangles make one upright rectangle
    float uvLow[2], uvHigh[2];  // the span of the texture coordinates, as transformed
};

// Takes every vertex the draw reads through toClip (world x view x projection). False when
// all of them lie beyond one and the same plane of the clip volume (-w..w across, 0..w
// deep): no part of the draw can reach the screen; a vertex on a plane counts as inside.
// Otherwise true, with the placement; the box is the whole screen when a vertex lies at or
// behind the eye, where the projection has no bounds. The buffer's bytes must be those the
// draw uses.
bool PlaceOnScreen(const D3DMATRIX& toClip, const DrawState& state, const VertexBuffer& buffer,
                   D3DPRIMITIVETYPE primitive, UINT startVertex, UINT vertexCount, Placement* placed);

enum class FrameChange {
    kNone,   // the same commands with the same state
    kArea,   // the same but for draws that all lie within the area
    kWhole,  // other clears, or another number or order of commands
};

// How frame `now` differs from `last`. Matrices are compared bit for bit, resources by
// serial and contents version (never by address). For kArea, area is the union of the
// boxes of the draws that differ, as they were drawn then and as they are drawn now, and
// changes (one entry per command) says the same of each command alone.
FrameChange CompareFrames(const std::vector<FrameCommand>& now, const std::vector<FrameCommand>& last,
                          ScreenBox* area, std::vector<FrameDifference>* changes);

}  // namespace d3d9
