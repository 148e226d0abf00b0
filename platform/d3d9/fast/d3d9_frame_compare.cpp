// Comparing recorded frames field by field.
#include "platform/d3d9/fast/d3d9_frame_compare.h"

#include <cstring>
#include <limits>

namespace d3d9 {

namespace {

bool SameMatrix(const D3DMATRIX& a, const D3DMATRIX& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Everything a draw depends on except the pointers, which may name another object at the
// same address by the next frame.
bool SameState(const DrawState& a, const DrawState& b)
{
    return SameMatrix(a.world, b.world) && SameMatrix(a.view, b.view) &&
           SameMatrix(a.projection, b.projection) && SameMatrix(a.texture0, b.texture0) &&
           a.zEnable == b.zEnable && a.zWrite == b.zWrite && a.zFunc == b.zFunc && a.cullMode == b.cullMode &&
           a.lighting == b.lighting && a.alphaBlend == b.alphaBlend && a.srcBlend == b.srcBlend &&
           a.destBlend == b.destBlend && a.colorOp == b.colorOp && a.colorArg1 == b.colorArg1 &&
           a.colorArg2 == b.colorArg2 && a.alphaOp == b.alphaOp && a.alphaArg1 == b.alphaArg1 &&
           a.alphaArg2 == b.alphaArg2 && a.textureTransformFlags == b.textureTransformFlags &&
           a.fvf == b.fvf && a.streamOffset == b.streamOffset && a.streamStride == b.streamStride;
}

bool SameCommand(const FrameCommand& a, const FrameCommand& b)
{
    if (a.kind != b.kind) return false;
    if (a.kind == FrameCommand::kClear) {
        // The depth value is compared bit for bit as well: a clear to -0 is no clear to 0.
        return a.clearFlags == b.clearFlags && a.clearColor == b.clearColor &&
               std::memcmp(&a.clearZ, &b.clearZ, sizeof a.clearZ) == 0;
    }
    return a.textureSerial == b.textureSerial && a.streamSerial == b.streamSerial &&
           a.streamVersion == b.streamVersion && a.primitive == b.primitive &&
           a.startVertex == b.startVertex && a.vertexCount == b.vertexCount && SameState(a.state, b.state);
}

}  // namespace

namespace {

void Unite(ScreenBox* united, const ScreenBox& b)
{
    united->x0 = b.x0 < united->x0 ? b.x0 : united->x0;
    united->y0 = b.y0 < united->y0 ? b.y0 : united->y0;
    united->x1 = b.x1 > united->x1 ? b.x1 : united->x1;
    united->y1 = b.y1 > united->y1 ? b.y1 : united->y1;
}

// Written so that an unknown (NaN) depth on either side stays unknown.
float Nearer(float a, float b)
{
    if (!(a == a) || !(b == b)) return -std::numeric_limits<float>::infinity();
    return a < b ? a : b;
}

// Frames of other lengths (a stone more or less): the same commands at the start and at the
// end, and draws in between. Each draw in between now differs where it shows; those in
// between then count as one change where they showed, entered at the first place in between
// (or, none being there now, at the command after them), which the planning takes as drawn
// no later than they were, so it sees no less than it must.
FrameChange CompareMiddles(const std::vector<PlacedCommand>& now, const std::vector<PlacedCommand>& last,
                           ScreenBox* area, std::vector<FrameDifference>* changes)
{
    if (now.empty()) return FrameChange::kWhole;
    const std::size_t shorter = now.size() < last.size() ? now.size() : last.size();
    std::size_t head = 0, tail = 0;
    while (head < shorter && SameCommand(now[head], last[head])) ++head;
    while (tail < shorter - head && SameCommand(now[now.size() - 1 - tail], last[last.size() - 1 - tail]))
        ++tail;
    changes->assign(now.size(), FrameDifference{});
    ScreenBox united{1.0f, 1.0f, -1.0f, -1.0f};
    for (std::size_t i = head; i < now.size() - tail; ++i) {
        const PlacedCommand& c = now[i];
        if (c.kind != FrameCommand::kDraw) return FrameChange::kWhole;
        (*changes)[i].box = c.shows;
        (*changes)[i].nearest = Nearer(c.nearest, std::numeric_limits<float>::infinity());
        Unite(&united, c.shows);
    }
    FrameDifference& gone = (*changes)[head < now.size() ? head : now.size() - 1];
    float nearest = gone.box.x0 <= gone.box.x1 ? gone.nearest : std::numeric_limits<float>::infinity();
    for (std::size_t i = head; i < last.size() - tail; ++i) {
        const PlacedCommand& c = last[i];
        if (c.kind != FrameCommand::kDraw) return FrameChange::kWhole;
        nearest = Nearer(nearest, c.nearest);
        Unite(&gone.box, c.shows);
        Unite(&united, c.shows);
    }
    gone.nearest = nearest;
    *area = united;
    return FrameChange::kArea;
}

}  // namespace

FrameChange CompareFrames(const std::vector<PlacedCommand>& now, const std::vector<PlacedCommand>& last,
                          ScreenBox* area, std::vector<FrameDifference>* changes)
{
    if (now.size() != last.size()) return CompareMiddles(now, last, area, changes);
    changes->assign(now.size(), FrameDifference{});
    bool changed = false;
    ScreenBox united{1.0f, 1.0f, -1.0f, -1.0f};
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (SameCommand(now[i], last[i])) continue;
        if (now[i].kind != FrameCommand::kDraw || last[i].kind != FrameCommand::kDraw)
            return FrameChange::kWhole;
        changed = true;
        // Where it can change pixels, which for a draw behind others is less than where it lies.
        const ScreenBox& a = now[i].shows;
        const ScreenBox& b = last[i].shows;
        FrameDifference& d = (*changes)[i];
        d.box = a;
        Unite(&d.box, b);
        d.nearest = Nearer(now[i].nearest, last[i].nearest);
        Unite(&united, a);
        Unite(&united, b);
    }
    if (!changed) return FrameChange::kNone;
    *area = united;
    return FrameChange::kArea;
}

}  // namespace d3d9
