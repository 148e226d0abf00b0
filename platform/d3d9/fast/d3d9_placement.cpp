// Where a recorded draw lands on screen: the clip-volume test that leaves out draws no
// pixel of which can show, and the box, depth and shape the fast renderer plans with.
// Worked out when a frame is drawn, from the vertices it was recorded with.
#include "platform/d3d9/fast/d3d9_placement.h"

#include <cmath>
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
    placed->kept = 0;
    float uvLow[2] = {0.0f, 0.0f}, uvHigh[2] = {0.0f, 0.0f};
    bool sameDepth = true, sameW = true;
    float firstDepth = 0.0f, firstW = 0.0f, nearest = std::numeric_limits<float>::infinity();
    // One bit per plane: left, right, bottom, top, near, far. A plane every vertex lies
    // beyond keeps its bit to the end.
    unsigned beyondAll = 0x3f;
    bool bounded = true;
    ScreenBox span{1.0f, 1.0f, -1.0f, -1.0f};
    // Kept for the shape of quads and strips of the size the game draws.
    constexpr UINT kShaped = kKeptVertices;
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
            placed->screen[i] = ScreenVertex{sx, sy, sz};
        }
    }
    for (int k = 0; k < 2; ++k) placed->uvLow[k] = uvLow[k], placed->uvHigh[k] = uvHigh[k];
    if (vertexCount > 0 && beyondAll != 0) return false;
    if (!bounded) {
        placed->box = placed->shows = kWholeScreen;
        return true;
    }
    if (vertexCount <= kShaped) placed->kept = vertexCount;
    if (sameDepth && firstDepth == firstDepth) placed->depth = firstDepth;
    if (vertexCount > 0) placed->nearest = nearest;
    placed->box.x0 = span.x0 < -1.0f ? -1.0f : span.x0;
    placed->box.y0 = span.y0 < -1.0f ? -1.0f : span.y0;
    placed->box.x1 = span.x1 > 1.0f ? 1.0f : span.x1;
    placed->box.y1 = span.y1 > 1.0f ? 1.0f : span.y1;
    placed->shows = placed->box;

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

namespace {

// The 16-bit depth step: a fragment passes a less-or-equal test against a stored depth
// only if it rounds no farther than it, that is, lies less than a step and a half farther
// (either rounding half a step); a third step leaves room for interpolation.
constexpr float kDepthSlack = 3.0f / 65535.0f;

void Grow(ScreenBox* box, float x, float y)
{
    box->x0 = x < box->x0 ? x : box->x0;
    box->y0 = y < box->y0 ? y : box->y0;
    box->x1 = x > box->x1 ? x : box->x1;
    box->y1 = y > box->y1 ? y : box->y1;
}

// Grows box by the part of the triangle at depth limit or nearer. Depth runs linearly
// across a triangle on screen, so that part is the triangle cut along one straight line:
// its corners are the vertices on the near side and the points where edges cross it.
void GrowByNearPart(const ScreenVertex* v[3], float limit, ScreenBox* box)
{
    for (int i = 0; i < 3; ++i) {
        const ScreenVertex& p = *v[i];
        const ScreenVertex& q = *v[(i + 1) % 3];
        const bool pNear = p.z <= limit, qNear = q.z <= limit;
        if (pNear) Grow(box, p.x, p.y);
        if (pNear != qNear) {
            const float t = (limit - p.z) / (q.z - p.z);
            Grow(box, p.x + t * (q.x - p.x), p.y + t * (q.y - p.y));
        }
    }
}

// The box of the draw's part at depth limit or nearer, empty (x0 > x1) when none; false
// when the draw's triangles are not known.
bool NearPart(const PlacedCommand& c, float limit, ScreenBox* part)
{
    *part = ScreenBox{1.0f, 1.0f, -1.0f, -1.0f};
    if (c.kept < 3 || c.kept != c.vertexCount) return false;
    for (unsigned i = 0; i < c.kept; ++i)
        if (!std::isfinite(c.screen[i].x) || !std::isfinite(c.screen[i].y) || !std::isfinite(c.screen[i].z))
            return false;
    const bool strip = c.primitive == D3DPT_TRIANGLESTRIP;
    if (!strip && (c.primitive != D3DPT_TRIANGLELIST || c.kept % 3 != 0)) return false;
    const unsigned triangles = strip ? c.kept - 2 : c.kept / 3;
    for (unsigned t = 0; t < triangles; ++t) {
        const unsigned first = strip ? t : t * 3;
        const ScreenVertex* v[3] = {&c.screen[first], &c.screen[first + 1], &c.screen[first + 2]};
        GrowByNearPart(v, limit, part);
    }
    return true;
}

// A draw after which the depth under the whole of rect is no farther than depth: flat,
// writing depth with a test that keeps the nearer value or none, and filling rect (an
// upright rectangle drawn from both sides makes a fragment at every pixel it holds).
struct DepthBound {
    ScreenBox rect;
    float depth;
};

bool IsDepthTested(const DrawState& s)
{
    return s.zEnable != D3DZB_FALSE;
}

bool KeepsNearer(DWORD zFunc)
{
    return zFunc == D3DCMP_LESS || zFunc == D3DCMP_LESSEQUAL;
}

}  // namespace

void CutToPassingDepth(std::vector<PlacedCommand>* frame, int width, int height)
{
    if (width <= 0 || height <= 0) return;
    // Three pixels in: every pixel a draw there can reach has its centre well inside.
    const float mx = 6.0f / width, my = 6.0f / height;
    constexpr std::size_t kBounds = 8;
    DepthBound bounds[kBounds];
    std::size_t count = 0;
    for (PlacedCommand& c : *frame) {
        if (c.kind == FrameCommand::kClear) {
            if (c.clearFlags & D3DCLEAR_ZBUFFER) count = 0;
            continue;
        }
        const DrawState& s = c.state;
        if (!IsDepthTested(s)) continue;
        if (KeepsNearer(s.zFunc) || s.zFunc == D3DCMP_EQUAL) {
            // The nearest bound that holds under all of it.
            float limit = std::numeric_limits<float>::infinity();
            for (std::size_t b = 0; b < count; ++b) {
                const ScreenBox& r = bounds[b].rect;
                if (c.box.x0 >= r.x0 + mx && c.box.x1 <= r.x1 - mx && c.box.y0 >= r.y0 + my &&
                    c.box.y1 <= r.y1 - my && bounds[b].depth < limit)
                    limit = bounds[b].depth;
            }
            ScreenBox part;
            if (limit < std::numeric_limits<float>::infinity() && NearPart(c, limit + kDepthSlack, &part)) {
                c.shows = ScreenBox{
                    part.x0 > c.box.x0 ? part.x0 : c.box.x0, part.y0 > c.box.y0 ? part.y0 : c.box.y0,
                    part.x1 < c.box.x1 ? part.x1 : c.box.x1, part.y1 < c.box.y1 ? part.y1 : c.box.y1};
                if (!(c.shows.x0 <= c.shows.x1) || !(c.shows.y0 <= c.shows.y1))
                    c.shows = ScreenBox{1.0f, 1.0f, -1.0f, -1.0f};
            }
        }
        if (!s.zWrite) continue;
        // A write that may leave a farther depth ends the bounds it can reach.
        if (!KeepsNearer(s.zFunc)) {
            std::size_t kept = 0;
            for (std::size_t b = 0; b < count; ++b) {
                const ScreenBox& r = bounds[b].rect;
                const bool apart = c.box.x1 < r.x0 || r.x1 < c.box.x0 || c.box.y1 < r.y0 || r.y1 < c.box.y0;
                if (apart) bounds[kept++] = bounds[b];
            }
            count = kept;
        }
        const bool flat = c.depth == c.depth;
        if (flat && c.rect.filled && s.cullMode == D3DCULL_NONE &&
            (KeepsNearer(s.zFunc) || s.zFunc == D3DCMP_ALWAYS) && count < kBounds)
            bounds[count++] = DepthBound{ScreenBox{c.rect.x0, c.rect.y0, c.rect.x1, c.rect.y1}, c.depth};
    }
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
