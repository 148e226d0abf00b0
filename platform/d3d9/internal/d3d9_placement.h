// Internal to platform/d3d9: where a draw lands on screen, worked out as it is recorded.
// The device leaves out draws that cannot reach the screen; the box, depth and shape go
// with the command for the fast renderer's planning.
#pragma once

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

}  // namespace d3d9
