// Comparing recorded frames field by field, and the clip-volume test of a draw.
#include "platform/d3d9/d3d9_frame_compare.h"

#include <cstring>
#include <limits>

namespace d3d9 {

namespace {

// Bitwise, so a matrix holding NaN still matches its copy, while 0 and -0 differ, which costs at
// most a needless redraw.
bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }


// Everything a draw depends on except the pointers, which may name another object at the
// same address by the next frame.
bool SameState(const DrawState& a, const DrawState& b)
{
    // A field added to DrawState that affects drawing must be added here, or a frame differing
    // only in it passes for unchanged.
    return SameMatrix(a.world, b.world) && SameMatrix(a.view, b.view) && SameMatrix(a.projection, b.projection) &&
           SameMatrix(a.texture0, b.texture0) && a.zEnable == b.zEnable && a.zWrite == b.zWrite &&
           a.zFunc == b.zFunc && a.cullMode == b.cullMode && a.lighting == b.lighting &&
           a.alphaBlend == b.alphaBlend && a.srcBlend == b.srcBlend && a.destBlend == b.destBlend &&
           a.colorOp == b.colorOp && a.colorArg1 == b.colorArg1 && a.colorArg2 == b.colorArg2 &&
           a.alphaOp == b.alphaOp && a.alphaArg1 == b.alphaArg1 && a.alphaArg2 == b.alphaArg2 &&
           a.textureTransformFlags == b.textureTransformFlags && a.fvf == b.fvf && a.streamOffset == b.streamOffset &&
           a.streamStride == b.streamStride;
}

bool SameCommand(const FrameCommand& a, const FrameCommand& b)
{
    if (a.kind != b.kind) return false;
    if (a.kind == FrameCommand::kClear) {
        // The depth value is compared bit for bit as well: a clear to -0 is no clear to 0.
        return a.clearFlags == b.clearFlags && a.clearColor == b.clearColor &&
               std::memcmp(&a.clearZ, &b.clearZ, sizeof a.clearZ) == 0;
    }
    // The serials and the version stand in for the texture and stream pointers that SameState
    // leaves out. A buffer rewritten between frames thus differs by its version alone.
    return a.textureSerial == b.textureSerial && a.streamSerial == b.streamSerial &&
           a.streamVersion == b.streamVersion && a.primitive == b.primitive && a.startVertex == b.startVertex &&
           a.vertexCount == b.vertexCount && SameState(a.state, b.state);
}

}  // namespace

D3DMATRIX MatrixProduct(const D3DMATRIX& a, const D3DMATRIX& b)
{
    // Vectors are rows here, as in PlaceOnScreen, so the product applies a first and then b:
    // world, view and projection are multiplied in that order.
    D3DMATRIX p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            p.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return p;
}

// Returns false, leaving box alone, when all vertices lie beyond one clip plane. Otherwise box
// covers the draw in -1 to 1 coordinates, and depth is the z/w all vertices share, or NaN. The
// range must lie inside the buffer, as DrawPrimitive checks, with the position as the first three
// floats of each vertex.
bool PlaceOnScreen(const D3DMATRIX& all, const DrawState& s, const VertexBuffer& buffer, UINT startVertex,
                   UINT vertexCount, ScreenBox* box, float* depth)
{
    *depth = std::numeric_limits<float>::quiet_NaN();
    bool sameDepth = true;
    float firstDepth = 0.0f;
    // One bit per plane: left, right, bottom, top, near, far. A plane every vertex lies
    // beyond keeps its bit to the end.
    unsigned beyondAll = 0x3f;
    bool bounded = true;
    // Starts inside out, so the first vertex can set both ends.
    ScreenBox span{1.0f, 1.0f, -1.0f, -1.0f};
    for (UINT i = 0; i < vertexCount; ++i) {
        const std::size_t at = s.streamOffset + static_cast<std::size_t>(startVertex + i) * s.streamStride;
        float p[3];
        std::memcpy(p, buffer.bytes.data() + at, sizeof p);
        float clip[4];
        for (int c = 0; c < 4; ++c)
            clip[c] = p[0] * all.m[0][c] + p[1] * all.m[1][c] + p[2] * all.m[2][c] + all.m[3][c];
        const float x = clip[0], y = clip[1], z = clip[2], w = clip[3];
        unsigned beyond = 0;
        // Tested before the division by w, so it also holds for vertices behind the eye.
        if (x < -w) beyond |= 0x01;
        if (x > w) beyond |= 0x02;
        if (y < -w) beyond |= 0x04;
        if (y > w) beyond |= 0x08;
        if (z < 0.0f) beyond |= 0x10;
        if (z > w) beyond |= 0x20;
        // Vertices with 0x01, 0x05 and 0x01 leave 0x01, all beyond the left plane. With 0x01 and
        // 0x02 nothing is left, as the shape between them may cross the screen.
        beyondAll &= beyond;
        // Written so that NaN, too, gives up bounds.
        if (!(w > 1e-6f)) {
            // Goes on rather than returning, since the remaining vertices may still show the draw
            // to be out of view.
            bounded = false;
            continue;
        }
        const float sx = x / w, sy = y / w, sz = z / w;
        if (!(sx == sx) || !(sy == sy)) {
            bounded = false;
            continue;
        }
        // If vertex 0 was passed over above, firstDepth stays 0, but bounded is then false and the
        // depth is not reported.
        if (i == 0)
            firstDepth = sz;
        else if (std::memcmp(&sz, &firstDepth, sizeof sz) != 0)
            sameDepth = false;
        span.x0 = sx < span.x0 ? sx : span.x0;
        span.x1 = sx > span.x1 ? sx : span.x1;
        span.y0 = sy < span.y0 ? sy : span.y0;
        span.y1 = sy > span.y1 ? sy : span.y1;
    }
    // With no vertices all six bits are still set, hence the test of the count.
    if (vertexCount > 0 && beyondAll != 0) return false;
    if (!bounded) {
        *box = kWholeScreen;
        return true;
    }
    if (sameDepth && firstDepth == firstDepth) *depth = firstDepth;
    // Cut to the screen: a span from -1.4 to 0.5 becomes -1 to 0.5.
    box->x0 = span.x0 < -1.0f ? -1.0f : span.x0;
    box->y0 = span.y0 < -1.0f ? -1.0f : span.y0;
    box->x1 = span.x1 > 1.0f ? 1.0f : span.x1;
    box->y1 = span.y1 > 1.0f ? 1.0f : span.y1;
    return true;
}

// Compares command by command at the same index, so one inserted draw makes the whole frame count
// as changed. The area is written only for kArea, and each draw's box must have been filled in
// before.
FrameChange CompareFrames(const std::vector<FrameCommand>& now, const std::vector<FrameCommand>& last,
                          ScreenBox* area)
{
    if (now.size() != last.size()) return FrameChange::kWhole;
    bool changed = false;
    ScreenBox united{1.0f, 1.0f, -1.0f, -1.0f};
    const auto unite = [&united](const ScreenBox& b) {
        united.x0 = b.x0 < united.x0 ? b.x0 : united.x0;
        united.y0 = b.y0 < united.y0 ? b.y0 : united.y0;
        united.x1 = b.x1 > united.x1 ? b.x1 : united.x1;
        united.y1 = b.y1 > united.y1 ? b.y1 : united.y1;
    };
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (SameCommand(now[i], last[i])) continue;
        // A clear that differs, or stands where a draw was, is not confined to a box.
        if (now[i].kind != FrameCommand::kDraw || last[i].kind != FrameCommand::kDraw) return FrameChange::kWhole;
        changed = true;
        // Both places need repainting, the new one and the one left behind: a draw moving from x
        // 0..0.2 to 0.5..0.7 gives 0..0.7.
        unite(now[i].box);
        unite(last[i].box);
    }
    if (!changed) return FrameChange::kNone;
    *area = united;
    return FrameChange::kArea;
}

}  // namespace d3d9
