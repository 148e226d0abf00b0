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

FrameChange CompareFrames(const std::vector<PlacedCommand>& now, const std::vector<PlacedCommand>& last,
                          ScreenBox* area, std::vector<FrameDifference>* changes)
{
    if (now.size() != last.size()) return FrameChange::kWhole;
    changes->assign(now.size(), FrameDifference{});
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
        if (now[i].kind != FrameCommand::kDraw || last[i].kind != FrameCommand::kDraw)
            return FrameChange::kWhole;
        changed = true;
        const ScreenBox& a = now[i].box;
        const ScreenBox& b = last[i].box;
        FrameDifference& d = (*changes)[i];
        d.box = ScreenBox{a.x0 < b.x0 ? a.x0 : b.x0, a.y0 < b.y0 ? a.y0 : b.y0, a.x1 > b.x1 ? a.x1 : b.x1,
                          a.y1 > b.y1 ? a.y1 : b.y1};
        // Written so that an unknown (NaN) depth on either side stays unknown.
        d.nearest = now[i].nearest < last[i].nearest ? now[i].nearest : last[i].nearest;
        if (!(now[i].nearest == now[i].nearest) || !(last[i].nearest == last[i].nearest))
            d.nearest = -std::numeric_limits<float>::infinity();
        unite(a);
        unite(b);
    }
    if (!changed) return FrameChange::kNone;
    *area = united;
    return FrameChange::kArea;
}

}  // namespace d3d9
