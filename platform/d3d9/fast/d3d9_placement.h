// The fast renderer's: where each draw of a frame lands on screen. Draws that cannot reach
// the screen are left out, so a hidden panel scrolling along neither costs drawing nor
// makes an unchanged screen count as changed; the box, depth and shape of the rest are
// what the planning and the comparison of frames work with.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/internal/d3d9_objects.h"

namespace d3d9 {

class Frame;

// Where a draw lands, in normalised device coordinates: x and y in -1..1, y up.
struct ScreenBox {
    float x0, y0, x1, y1;
};
inline constexpr ScreenBox kWholeScreen{-1.0f, -1.0f, 1.0f, 1.0f};

// A draw that lands on screen as an upright rectangle, filled whole: its corners in
// normalised device coordinates (before the cut to the screen) and the texture coordinates
// at its edges, where they run along them (u with x, v with y).
struct ScreenRect {
    bool filled = false;   // the draw fills exactly the rectangle x0..x1, y0..y1
    float x0, y0, x1, y1;  // y0 the bottom edge
    bool mapped = false;   // texture coordinates: u0 at x0, u1 at x1, v0 at y0, v1 at y1,
    float u0, u1, v0, v1;  // all within 0..1 (no wrapping)
};

// A vertex as it lands: x and y in normalised device coordinates, z the depth (z / w).
struct ScreenVertex {
    float x, y, z;
};
// Draws of up to this many vertices keep them, for working out which part can show.
inline constexpr unsigned kKeptVertices = 6;

// Where a draw lands on screen.
struct Placement {
    ScreenBox box;              // the span of its vertices, cut to the screen
    ScreenBox shows;            // the part of box where it can change pixels (CutToPassingDepth)
    float depth;                // the z / w every vertex shares (a flat quad facing the eye), else NaN
    float nearest;              // the least z / w of any vertex, -infinity when unbounded
    ScreenRect rect;            // filled when the triangles make one upright rectangle
    float uvLow[2], uvHigh[2];  // the span of the texture coordinates, as transformed
    unsigned kept;              // vertices held in screen: all of them, or 0 when more or unbounded
    ScreenVertex screen[kKeptVertices];
};

// What a texture's alpha lets through, for drawing no more than shows: where its texels are
// all opaque, a blended draw hides what lies beneath; where they are all clear, it changes
// nothing.
struct TexelAlpha {
    bool opaque = false;  // every texel has alpha 255
    // Texels [x0, x1) x [y0, y1), rows top to bottom, hold every texel that is not opaque.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool clearWithin = false;  // and every texel there has alpha 0
};
// Worked out from the texels (rows top to bottom, R, G, B, A).
TexelAlpha AlphaOf(const std::vector<std::uint8_t>& rgba, int width, int height);

// A recorded command with where it lands (a clear's placement is unused) and what its
// texture's alpha lets through (the renderer's to fill in: left as it is, no more than
// the box is known to be covered).
struct PlacedCommand : FrameCommand, Placement {
    TexelAlpha alpha;
};

// Takes every vertex the draw reads through toClip (world x view x projection). False when
// all of them lie beyond one and the same plane of the clip volume (-w..w across, 0..w
// deep): no part of the draw can reach the screen; a vertex on a plane counts as inside.
// Otherwise true, with the placement; the box is the whole screen when a vertex lies at or
// behind the eye, where the projection has no bounds. vertices: the bytes the draw uses.
bool PlaceOnScreen(const D3DMATRIX& toClip, const DrawState& state, const std::uint8_t* vertices,
                   D3DPRIMITIVETYPE primitive, UINT startVertex, UINT vertexCount, Placement* placed);

// The frame's commands with their placements, the draws that cannot show left out.
void PlaceFrame(const Frame& frame, std::vector<PlacedCommand>* placed);

// Cuts what each depth-tested draw shows to the part whose fragments can pass the test,
// on a width x height target with a depth buffer of at least 16 bits. Where an earlier flat
// draw has left depth no farther than its own under the whole of a later draw, only the
// part of the later one at that depth or nearer can change a pixel: a stone turning in
// behind the playfield changes just the band along its edge that still rounds to the
// playfield's depth, and the rest of it, though it moves, needs neither drawing nor showing.
void CutToPassingDepth(std::vector<PlacedCommand>* frame, int width, int height);

}  // namespace d3d9
