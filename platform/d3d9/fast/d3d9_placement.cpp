// Where a recorded draw lands on screen: the clip-volume test that leaves out draws no
// pixel of which can show, and the box, depth and shape the fast renderer plans with.
// Worked out when a frame is drawn, from the vertices it was recorded with.
#include "platform/d3d9/fast/d3d9_placement.h"

#include <cstring>
#include <limits>

#include "platform/d3d9/internal/d3d9_frame.h"
#include "platform/d3d9/internal/d3d9_gl_common.h"

namespace d3d9 {

namespace {

// Whether the triangles fill the rectangle their vertices span, every vertex on one of its
// corners (0 bottom left, 1 bottom right, 2 top left, 3 top right): two of them, each
// leaving out one corner, left out corners opposite, cover it without a gap.
bool FillsCorners(const unsigned char* corner, D3DPRIMITIVETYPE primitive, UINT vertexCount)
{
    unsigned missed = 0;  // bit c: a triangle leaves out just corner c
    const UINT triangles = primitive == D3DPT_TRIANGLESTRIP ? vertexCount - 2 : vertexCount / 3;
    for (UINT t = 0; t < triangles; ++t) {
        const UINT first = primitive == D3DPT_TRIANGLESTRIP ? t : t * 3;
        const unsigned used = 1u << corner[first] | 1u << corner[first + 1] | 1u << corner[first + 2];
        if (__builtin_popcount(used) == 3) missed |= ~used & 0xf;
    }
    return (missed & 0x9) == 0x9 || (missed & 0x6) == 0x6;
}

}  // namespace

bool PlaceOnScreen(const D3DMATRIX& all, const DrawState& s, const std::uint8_t* vertices,
                   D3DPRIMITIVETYPE primitive, UINT startVertex, UINT vertexCount, Placement* placed)
{
    placed->depth = std::numeric_limits<float>::quiet_NaN();
    placed->nearest = -std::numeric_limits<float>::infinity();
    placed->rect = ScreenRect{};
    float uvLow[2] = {0.0f, 0.0f}, uvHigh[2] = {0.0f, 0.0f};
    bool sameDepth = true, sameW = true;
    float firstDepth = 0.0f, firstW = 0.0f, nearest = std::numeric_limits<float>::infinity();
    // One bit per plane: left, right, bottom, top, near, far. A plane every vertex lies
    // beyond keeps its bit to the end.
    unsigned beyondAll = 0x3f;
    bool bounded = true;
    ScreenBox span{1.0f, 1.0f, -1.0f, -1.0f};
    // Kept for the shape of quads and strips of the size the game draws.
    constexpr UINT kShaped = 6;
    float sxs[kShaped], sys[kShaped], us[kShaped], vs[kShaped];
    const UINT texAt = 12 + ((s.fvf & D3DFVF_DIFFUSE) ? 4 : 0);
    for (UINT i = 0; i < vertexCount; ++i) {
        const std::size_t at = s.streamOffset + static_cast<std::size_t>(startVertex + i) * s.streamStride;
        float p[3];
        std::memcpy(p, vertices + at, sizeof p);
        if (s.fvf & D3DFVF_TEX1) {
            float uv[2];
            std::memcpy(uv, vertices + at + texAt, sizeof uv);
            // With two coordinates Direct3D transforms (u, v, 1).
            if (s.textureTransformFlags != D3DTTFF_DISABLE) {
                const D3DMATRIX& t = s.texture0;
                const float u = uv[0] * t._11 + uv[1] * t._21 + t._31,
                            v = uv[0] * t._12 + uv[1] * t._22 + t._32;
                uv[0] = u, uv[1] = v;
            }
            for (int k = 0; k < 2; ++k) {
                // Written so that NaN, too, widens the span past any bound.
                if (i == 0 || !(uv[k] >= uvLow[k])) uvLow[k] = uv[k] == uv[k] ? uv[k] : -1e30f;
                if (i == 0 || !(uv[k] <= uvHigh[k])) uvHigh[k] = uv[k] == uv[k] ? uv[k] : 1e30f;
            }
            if (i < kShaped) us[i] = uv[0], vs[i] = uv[1];
        } else if (i < kShaped) {
            us[i] = vs[i] = 0.0f;
        }
        float clip[4];
        for (int c = 0; c < 4; ++c)
            clip[c] = p[0] * all.m[0][c] + p[1] * all.m[1][c] + p[2] * all.m[2][c] + all.m[3][c];
        const float x = clip[0], y = clip[1], z = clip[2], w = clip[3];
        unsigned beyond = 0;
        if (x < -w) beyond |= 0x01;
        if (x > w) beyond |= 0x02;
        if (y < -w) beyond |= 0x04;
        if (y > w) beyond |= 0x08;
        if (z < 0.0f) beyond |= 0x10;
        if (z > w) beyond |= 0x20;
        beyondAll &= beyond;
        // Written so that NaN, too, gives up bounds.
        if (!(w > 1e-6f)) {
            bounded = false;
            continue;
        }
        const float sx = x / w, sy = y / w, sz = z / w;
        if (!(sx == sx) || !(sy == sy)) {
            bounded = false;
            continue;
        }
        if (i == 0) {
            firstDepth = sz;
            firstW = w;
        } else {
            if (std::memcmp(&sz, &firstDepth, sizeof sz) != 0) sameDepth = false;
            if (std::memcmp(&w, &firstW, sizeof w) != 0) sameW = false;
        }
        nearest = sz < nearest ? sz : nearest;
        span.x0 = sx < span.x0 ? sx : span.x0;
        span.x1 = sx > span.x1 ? sx : span.x1;
        span.y0 = sy < span.y0 ? sy : span.y0;
        span.y1 = sy > span.y1 ? sy : span.y1;
        if (i < kShaped) {
            sxs[i] = sx;
            sys[i] = sy;
        }
    }
    for (int k = 0; k < 2; ++k) placed->uvLow[k] = uvLow[k], placed->uvHigh[k] = uvHigh[k];
    if (vertexCount > 0 && beyondAll != 0) return false;
    if (!bounded) {
        placed->box = kWholeScreen;
        return true;
    }
    if (sameDepth && firstDepth == firstDepth) placed->depth = firstDepth;
    if (vertexCount > 0) placed->nearest = nearest;
    placed->box.x0 = span.x0 < -1.0f ? -1.0f : span.x0;
    placed->box.y0 = span.y0 < -1.0f ? -1.0f : span.y0;
    placed->box.x1 = span.x1 > 1.0f ? 1.0f : span.x1;
    placed->box.y1 = span.y1 > 1.0f ? 1.0f : span.y1;

    // The shape: every vertex on a corner of the span, the triangles filling it, facing the
    // eye (one w), so texture coordinates run linearly across it.
    if (vertexCount < 3 || vertexCount > kShaped || !sameW || !(span.x0 < span.x1) || !(span.y0 < span.y1))
        return true;
    unsigned char corner[kShaped];
    float uAt[2], vAt[2];
    bool uSet[2] = {false, false}, vSet[2] = {false, false}, linear = (s.fvf & D3DFVF_TEX1) != 0;
    for (UINT i = 0; i < vertexCount; ++i) {
        const int cx = sxs[i] == span.x0 ? 0 : sxs[i] == span.x1 ? 1 : -1;
        const int cy = sys[i] == span.y0 ? 0 : sys[i] == span.y1 ? 1 : -1;
        if (cx < 0 || cy < 0) return true;
        corner[i] = static_cast<unsigned char>(cx | cy << 1);
        if (!uSet[cx]) uAt[cx] = us[i], uSet[cx] = true;
        if (!vSet[cy]) vAt[cy] = vs[i], vSet[cy] = true;
        linear = linear && uAt[cx] == us[i] && vAt[cy] == vs[i] && us[i] >= 0.0f && us[i] <= 1.0f &&
                 vs[i] >= 0.0f && vs[i] <= 1.0f;
    }
    if (!FillsCorners(corner, primitive, vertexCount)) return true;
    ScreenRect& r = placed->rect;
    r.filled = true;
    r.x0 = span.x0, r.y0 = span.y0, r.x1 = span.x1, r.y1 = span.y1;
    if (linear) {
        r.mapped = true;
        r.u0 = uAt[0], r.u1 = uAt[1], r.v0 = vAt[0], r.v1 = vAt[1];
    }
    return true;
}

TexelAlpha AlphaOf(const std::vector<std::uint8_t>& rgba, int width, int height)
{
    TexelAlpha a;
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) return a;
    int x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = &rgba[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            if (row[x * 4 + 3] == 255) continue;
            x0 = x < x0 ? x : x0;
            x1 = x + 1 > x1 ? x + 1 : x1;
            y0 = y < y0 ? y : y0;
            y1 = y + 1;
        }
    }
    if (x1 == 0) {
        a.opaque = true;
        return a;
    }
    a.x0 = x0, a.y0 = y0, a.x1 = x1, a.y1 = y1;
    a.clearWithin = true;
    for (int y = y0; y < y1 && a.clearWithin; ++y)
        for (int x = x0; x < x1; ++x)
            if (rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] != 0) {
                a.clearWithin = false;
                break;
            }
    return a;
}

void PlaceFrame(const Frame& frame, std::vector<PlacedCommand>* placed)
{
    placed->clear();
    for (const FrameCommand& c : frame.Commands()) {
        PlacedCommand p{};
        static_cast<FrameCommand&>(p) = c;
        if (c.kind == FrameCommand::kDraw) {
            const DrawState& s = c.state;
            const std::uint8_t* kept = frame.KeptVertices(c);
            // The product in the order the device once kept it, so every box comes out
            // to the same bits.
            const D3DMATRIX toClip = MatrixProduct(s.world, MatrixProduct(s.view, s.projection));
            if (!PlaceOnScreen(toClip, s, kept ? kept : s.stream->bytes.data(), c.primitive, c.startVertex,
                               c.vertexCount, &p))
                continue;
        }
        placed->push_back(p);
    }
}

}  // namespace d3d9
