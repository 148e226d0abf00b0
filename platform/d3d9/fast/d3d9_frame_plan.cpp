// What each command of a frame can do to the pixels, and the plan that draws no pixel more
// often, and no more pixels, than the picture needs. Every claim here errs on the safe
// side: a pixel counted as covered has its centre well inside the draw, a texel boundary
// is widened by a pixel, and where anything is unsure the command is simply drawn.
#include "platform/d3d9/fast/d3d9_frame_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace d3d9 {

namespace {

bool Intersect(const PixelRect& a, const PixelRect& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool Contains(const PixelRect& outer, const PixelRect& inner)
{
    return !outer.Empty() && outer.x0 <= inner.x0 && inner.x1 <= outer.x1 && outer.y0 <= inner.y0 &&
           inner.y1 <= outer.y1;
}

PixelRect Unite(const PixelRect& a, const PixelRect& b)
{
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelRect Cut(const PixelRect& r, int width, int height)
{
    return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, width), std::min(r.y1, height)};
}

int Floor(float v)
{
    return static_cast<int>(std::floor(v));
}
int Ceil(float v)
{
    return static_cast<int>(std::ceil(v));
}

// How far the rasteriser may place an edge from where it is worked out here, in pixels:
// it snaps vertices to 1/256 of a pixel and interpolates in single precision; a sixteenth
// leaves room many times over.
constexpr float kSlack = 1.0f / 16;

// The first pixel whose centre lies past an edge at p (by kSlack), and the first whose
// centre no longer lies before an edge at p: pixels [CentresFrom(a), CentresBefore(b)) have
// their centres surely within a..b.
int CentresFrom(float p)
{
    return static_cast<int>(std::ceil(p + kSlack - 0.5f));
}
int CentresBefore(float p)
{
    return static_cast<int>(std::ceil(p - kSlack - 0.5f));
}

// Keeps huge or non-finite values (a quad far larger than the view) within int range.
float Tame(float v)
{
    return v > 1e6f ? 1e6f : v < -1e6f ? -1e6f : v;
}

// Whether stage 0 gives the texel's alpha unchanged (the diffuse alpha, if any, being 1).
bool AlphaIsTexel(const DrawState& s)
{
    if (s.fvf & D3DFVF_DIFFUSE) return false;
    const bool texture1 = (s.alphaArg1 & 0xf) == D3DTA_TEXTURE,
               texture2 = (s.alphaArg2 & 0xf) == D3DTA_TEXTURE;
    switch (s.alphaOp) {
        case D3DTOP_SELECTARG1:
            return texture1;
        case D3DTOP_SELECTARG2:
            return texture2;
        case D3DTOP_MODULATE:
            return texture1 != texture2;
        default:
            return false;
    }
}

// The span of pixel centres, along one axis, that sample texels [t0, t1) of a texture of
// `size` texels mapped linearly from coordinate c0 at pixel position p0 to c1 at p1.
// False when the mapping says nothing (a texture squeezed to one texel column).
bool TexelSpan(int t0, int t1, int size, float c0, float c1, float p0, float p1, float* low, float* high)
{
    if (c0 == c1) {
        const int t = std::min(size - 1, static_cast<int>(c0 * size));
        const bool inside = t >= t0 && t < t1;
        *low = inside ? -1e6f : 1e6f;
        *high = inside ? 1e6f : -1e6f;
        return true;
    }
    const auto at = [&](float c) { return p0 + (c - c0) / (c1 - c0) * (p1 - p0); };
    const float a = at(static_cast<float>(t0) / size), b = at(static_cast<float>(t1) / size);
    *low = Tame(std::min(a, b));
    *high = Tame(std::max(a, b));
    return true;
}

PixelRect PixelsOf(const ScreenBox& box, int spare, int width, int height)
{
    if (!(box.x0 <= box.x1) || !(box.y0 <= box.y1)) return {};
    return Cut({Floor((box.x0 + 1.0f) * 0.5f * width) - spare, Floor((box.y0 + 1.0f) * 0.5f * height) - spare,
                Ceil((box.x1 + 1.0f) * 0.5f * width) + spare, Ceil((box.y1 + 1.0f) * 0.5f * height) + spare},
               width, height);
}

DrawArea AreaOfDraw(const PlacedCommand& c, int width, int height, bool depthBuffer)
{
    DrawArea a;
    const DrawState& s = c.state;
    // What it shows may be less than where it lies (cut by the depth test); the planning
    // draws it only there, but its triangles reach all of the footprint.
    a.touch = PixelsOf(c.shows, 2, width, height);
    // The rasteriser snaps vertices to fractions of a pixel and fills pixels by their
    // centres, half a pixel in: one pixel more on each side holds all it can reach.
    a.footprint = PixelsOf(c.box, 1, width, height);
    const bool depthOn = depthBuffer && s.zEnable != D3DZB_FALSE;
    a.writesDepth = depthOn && s.zWrite;
    a.alwaysPasses = !depthOn || s.zFunc == D3DCMP_ALWAYS;
    a.testsLessEqual = depthOn && s.zFunc == D3DCMP_LESSEQUAL;
    a.depth = c.depth;
    a.nearest = c.nearest == c.nearest ? c.nearest : -std::numeric_limits<float>::infinity();

    // Only a filled rectangle drawn from both sides covers what it spans.
    const ScreenRect& r = c.rect;
    if (!r.filled || s.cullMode != D3DCULL_NONE) return a;
    const float px0 = Tame((r.x0 + 1.0f) * 0.5f * width), px1 = Tame((r.x1 + 1.0f) * 0.5f * width);
    const float py0 = Tame((r.y0 + 1.0f) * 0.5f * height), py1 = Tame((r.y1 + 1.0f) * 0.5f * height);
    const PixelRect inner =
        Cut({CentresFrom(px0), CentresFrom(py0), CentresBefore(px1), CentresBefore(py1)}, width, height);
    if (!s.alphaBlend) {
        a.cover = inner;
        return a;
    }
    // Blended over what lies beneath by the texel's alpha: opaque texels replace it, clear
    // ones leave it.
    const Texture* t = s.texture;
    if (!t || !r.mapped || !(s.fvf & D3DFVF_TEX1) || s.srcBlend != D3DBLEND_SRCALPHA ||
        s.destBlend != D3DBLEND_INVSRCALPHA || !AlphaIsTexel(s))
        return a;
    a.cover = inner;
    a.blendOff = true;
    const TexelAlpha& alpha = c.alpha;
    if (alpha.opaque) return a;
    float xl, xh, yl, yh;
    if (!TexelSpan(alpha.x0, alpha.x1, t->width, r.u0, r.u1, px0, px1, &xl, &xh) ||
        !TexelSpan(alpha.y0, alpha.y1, t->height, r.v0, r.v1, py0, py1, &yl, &yh)) {
        a.cover = PixelRect{};
        return a;
    }
    // Pixels whose centres may sample a texel that is not opaque, and those whose centres
    // surely sample only clear ones.
    a.hole = Cut({CentresFrom(xl - 2 * kSlack), CentresFrom(yl - 2 * kSlack), CentresBefore(xh + 2 * kSlack),
                  CentresBefore(yh + 2 * kSlack)},
                 width, height);
    if (alpha.clearWithin)
        a.keep = Cut({CentresFrom(xl), CentresFrom(yl), CentresBefore(xh), CentresBefore(yh)}, width, height);
    return a;
}

}  // namespace

PixelRect PixelsTouched(const ScreenBox& box, int width, int height)
{
    return PixelsOf(box, 2, width, height);
}

void AreasOf(const std::vector<PlacedCommand>& frame, int width, int height, bool depthBuffer,
             std::vector<DrawArea>* areas)
{
    areas->resize(frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const PlacedCommand& c = frame[i];
        DrawArea& a = (*areas)[i];
        if (c.kind == FrameCommand::kDraw) {
            a = AreaOfDraw(c, width, height, depthBuffer);
            continue;
        }
        a = DrawArea{};
        a.clear = true;
        const PixelRect all{0, 0, width, height};
        a.touch = a.footprint = all;
        if (c.clearFlags & D3DCLEAR_TARGET) a.cover = all;
        a.writesDepth = depthBuffer && (c.clearFlags & D3DCLEAR_ZBUFFER);
        a.alwaysPasses = true;
        a.depth = a.nearest = c.clearZ;
    }
}

bool DepthTestAlwaysPasses(const std::vector<DrawArea>& areas, const PixelRect& region)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float cleared = nan, shared = nan;
    for (const DrawArea& a : areas) {
        if (a.clear) {
            if (a.writesDepth) cleared = a.depth;
            continue;
        }
        if (!(cleared == cleared)) return false;  // a draw before any depth clear
        if (!Intersect(a.touch, region)) continue;
        if (a.alwaysPasses) {
            // Passing always is harmless only where it leaves no nearer depth behind.
            if (a.writesDepth) return false;
            continue;
        }
        if (!a.testsLessEqual || !(a.depth == a.depth) || a.depth > cleared) return false;
        if (!(shared == shared))
            shared = a.depth;
        else if (std::memcmp(&shared, &a.depth, sizeof shared) != 0)
            return false;
    }
    return true;
}

// --- the plan

DrawPlanner::DrawPlanner()
{
    // Room for the game's largest frame, so planning never allocates while it runs.
    draws_.reserve(1024);
    grouped_.reserve(1024);
    keys_.reserve(1024);
    differing_.reserve(256);
    blockers_.reserve(256);
}

// Sorted, without repeats, within low..high (both kept), and no more than kMaxEdges: fewer,
// larger cells only cost drawing a little more.
int DrawPlanner::Edges(std::array<int, kMaxEdges>& edges, int* gathered, int count, int low, int high) const
{
    for (int i = 0; i < count; ++i) gathered[i] = std::min(std::max(gathered[i], low), high);
    gathered[count++] = low;
    gathered[count++] = high;
    std::sort(gathered, gathered + count);
    count = static_cast<int>(std::unique(gathered, gathered + count) - gathered);
    if (count <= kMaxEdges) {
        std::copy(gathered, gathered + count, edges.begin());
        return count;
    }
    for (int i = 0; i < kMaxEdges; ++i)
        edges[i] = gathered[static_cast<long>(i) * (count - 1) / (kMaxEdges - 1)];
    return kMaxEdges;
}

bool DrawPlanner::CellsOf(const PixelRect& r, int* c0, int* c1, int* r0, int* r1) const
{
    if (r.Empty() || columns_ <= 0 || rows_ <= 0) return false;
    const int* xs = xs_.data();
    const int* ys = ys_.data();
    *c0 = std::max(0, static_cast<int>(std::upper_bound(xs, xs + columns_ + 1, r.x0) - xs) - 1);
    *c1 = std::min(columns_, static_cast<int>(std::lower_bound(xs, xs + columns_ + 1, r.x1) - xs));
    *r0 = std::max(0, static_cast<int>(std::upper_bound(ys, ys + rows_ + 1, r.y0) - ys) - 1);
    *r1 = std::min(rows_, static_cast<int>(std::lower_bound(ys, ys + rows_ + 1, r.y1) - ys));
    return *c0 < *c1 && *r0 < *r1;
}

PixelRect DrawPlanner::Cell(int column, int row) const
{
    return {xs_[column], ys_[row], xs_[column + 1], ys_[row + 1]};
}

void DrawPlanner::Plan(const std::vector<DrawArea>& areas, const std::vector<FrameDifference>* differences,
                       bool depthTested, int width, int height)
{
    draws_.clear();
    drawn_ = PixelRect{};
    overOld_ = false;
    columns_ = rows_ = 0;
    const int n = static_cast<int>(std::min<std::size_t>(areas.size(), 0x7fff));

    // Where anything can have changed: the differences, or all of it.
    PixelRect region;
    differing_.assign(n, PixelRect{});
    if (!differences) {
        region = {0, 0, width, height};
    } else {
        for (int i = 0; i < n && i < static_cast<int>(differences->size()); ++i) {
            differing_[i] = PixelsTouched((*differences)[i].box, width, height);
            region = Unite(region, differing_[i]);
        }
    }
    if (region.Empty()) return;

    // Cells along every edge that can matter inside the region.
    int gx = 0, gy = 0;
    const int room = static_cast<int>(gatheredX_.size()) - 2;
    const auto gather = [&](const PixelRect& r) {
        if (r.Empty() || !Intersect(r, region) || gx + 2 > room || gy + 2 > room) return;
        gatheredX_[gx++] = r.x0, gatheredX_[gx++] = r.x1;
        gatheredY_[gy++] = r.y0, gatheredY_[gy++] = r.y1;
    };
    for (int i = 0; i < n; ++i) {
        gather(differing_[i]);
        gather(areas[i].cover);
        gather(areas[i].hole);
        gather(areas[i].keep);
    }
    columns_ = Edges(xs_, gatheredX_.data(), gx, region.x0, region.x1) - 1;
    rows_ = Edges(ys_, gatheredY_.data(), gy, region.y0, region.y1) - 1;
    const int cells = columns_ * rows_;
    std::fill(start_.begin(), start_.begin() + cells, static_cast<std::int16_t>(-1));
    std::fill(hidesOld_.begin(), hidesOld_.begin() + cells, true);
    std::fill(needed_.begin(), needed_.begin() + cells, differences == nullptr);

    // Each cell starts with the last command that makes it its own; later ones come first.
    for (int s = n - 1; s >= 0; --s) {
        const DrawArea& a = areas[s];
        int c0, c1, r0, r1;
        if (!CellsOf(a.cover, &c0, &c1, &r0, &r1)) continue;
        const bool flat = a.depth == a.depth;
        // With the depth test on, a draw only makes a cell its own where nothing drawn
        // before it lies nearer, and it must leave its own depth there for what follows.
        if (depthTested && !a.clear && !(a.writesDepth && (a.alwaysPasses || (a.testsLessEqual && flat))))
            continue;
        if (depthTested && a.clear && !a.writesDepth) continue;
        const bool canFail = !a.alwaysPasses && !a.clear;
        blockers_.clear();
        std::size_t newBlockers = 0;
        if (canFail) {
            if (depthTested) {
                for (int e = 0; e < s; ++e) {
                    const DrawArea& b = areas[e];
                    if (b.writesDepth && !(b.nearest >= a.depth) && Intersect(b.touch, a.cover))
                        blockers_.push_back(static_cast<std::uint16_t>(e));
                }
            }
            newBlockers = blockers_.size();
            // The last drawn frame had other commands before it, perhaps nearer.
            if (differences)
                for (int e = 0; e < s; ++e)
                    if (!differing_[e].Empty() && !((*differences)[e].nearest >= a.depth) &&
                        Intersect(differing_[e], a.cover))
                        blockers_.push_back(static_cast<std::uint16_t>(e));
        }
        for (int row = r0; row < r1; ++row) {
            for (int column = c0; column < c1; ++column) {
                const int at = row * columns_ + column;
                if (start_[at] >= 0) continue;
                const PixelRect cell = Cell(column, row);
                if (!Contains(a.cover, cell) || (!a.hole.Empty() && Intersect(a.hole, cell))) continue;
                bool blocked = false, blockedThen = false;
                for (std::size_t b = 0; b < blockers_.size(); ++b) {
                    const PixelRect& by =
                        b < newBlockers ? areas[blockers_[b]].touch : differing_[blockers_[b]];
                    if (!Intersect(by, cell)) continue;
                    (b < newBlockers ? blocked : blockedThen) = true;
                }
                if (blocked) continue;
                start_[at] = static_cast<std::int16_t>(s);
                hidesOld_[at] = !blockedThen;
            }
        }
    }

    // A difference shows in a cell unless a command after it, the same then and now, makes
    // the cell its own in both frames.
    if (differences) {
        for (int j = 0; j < n; ++j) {
            int c0, c1, r0, r1;
            if (!CellsOf(differing_[j], &c0, &c1, &r0, &r1)) continue;
            for (int row = r0; row < r1; ++row)
                for (int column = c0; column < c1; ++column) {
                    const int at = row * columns_ + column;
                    if (j >= start_[at] || !hidesOld_[at]) needed_[at] = true;
                }
        }
    }
    for (int row = 0; row < rows_; ++row)
        for (int column = 0; column < columns_; ++column) {
            const int at = row * columns_ + column;
            if (!needed_[at]) continue;
            drawn_ = Unite(drawn_, Cell(column, row));
            if (start_[at] < 0) overOld_ = true;
        }
    if (drawn_.Empty()) return;

    // Each command over the cells it shows in, as row runs joined across rows where they
    // match.
    struct Run {
        int c0, c1, r0;
        std::uint8_t flags;
    };
    std::array<Run, kMaxEdges> open{}, next{};
    for (int i = 0; i < n; ++i) {
        const DrawArea& a = areas[i];
        int c0, c1, r0, r1;
        if (!Intersect(a.touch, drawn_) || !CellsOf(a.touch, &c0, &c1, &r0, &r1)) continue;
        // Clear texels leave the colour, but with the depth test on they still write depth.
        const bool keeps = !a.keep.Empty() && !(depthTested && a.writesDepth);
        int opened = 0;
        const auto close = [&](const Run& run, int row) {
            draws_.push_back(PlannedDraw{static_cast<std::uint16_t>(i), run.flags,
                                         PixelRect{xs_[run.c0], ys_[run.r0], xs_[run.c1], ys_[row]}});
        };
        for (int row = r0; row <= r1; ++row) {
            int runs = 0;
            for (int column = c0; row < r1 && column < c1; ++column) {
                const int at = row * columns_ + column;
                const PixelRect cell = Cell(column, row);
                const int start = start_[at] < 0 ? 0 : start_[at];
                if (!needed_[at] || start > i || (keeps && Contains(a.keep, cell))) continue;
                std::uint8_t flags = 0;
                if (a.blendOff && Contains(a.cover, cell) && !Intersect(a.hole, cell))
                    flags |= PlannedDraw::kNoBlend;
                if (depthTested && !a.clear && start_[at] == i) flags |= PlannedDraw::kForcePass;
                if (runs > 0 && next[runs - 1].c1 == column && next[runs - 1].flags == flags)
                    ++next[runs - 1].c1;
                else
                    next[runs++] = Run{column, column + 1, row, flags};
            }
            // Runs matching one of the row before carry on; the others end here.
            for (int k = 0; k < opened; ++k) {
                bool goesOn = false;
                for (int m = 0; m < runs && !goesOn; ++m) {
                    if (next[m].c0 == open[k].c0 && next[m].c1 == open[k].c1 &&
                        next[m].flags == open[k].flags) {
                        next[m].r0 = open[k].r0;
                        goesOn = true;
                    }
                }
                if (!goesOn) close(open[k], row);
            }
            std::copy(next.begin(), next.begin() + runs, open.begin());
            opened = runs;
        }
    }
}

bool DrawPlanner::FitsItsRect(const std::vector<DrawArea>& areas, const PlannedDraw& draw) const
{
    const PixelRect& f = areas[draw.command].footprint;
    const PixelRect reach{std::max(f.x0, drawn_.x0), std::max(f.y0, drawn_.y0), std::min(f.x1, drawn_.x1),
                          std::min(f.y1, drawn_.y1)};
    return reach.Empty() || Contains(draw.rect, reach);
}

void DrawPlanner::Group(const std::vector<DrawArea>& areas, const std::vector<std::uint64_t>& states)
{
    grouped_.clear();
    keys_.clear();
    for (const PlannedDraw& d : draws_) {
        const DrawArea& a = areas[d.command];
        // A draw held to its own rectangle changes the scissor, which costs as much as any
        // other change of state; a clear is never moved.
        std::uint64_t key = ~0ull;
        if (!a.clear) {
            key = states[d.command] * 0x9e3779b97f4a7c15ull ^ d.flags;
            if (!FitsItsRect(areas, d))
                key ^= (static_cast<std::uint64_t>(d.rect.x0) << 48 |
                        static_cast<std::uint64_t>(d.rect.y0) << 32 |
                        static_cast<std::uint64_t>(d.rect.x1) << 16 | static_cast<std::uint64_t>(d.rect.y1)) *
                       0xff51afd7ed558ccdull;
            if (key == ~0ull) key = 0;
        }
        // Where it can change pixels: back past draws that share none, to the last of its state.
        const PixelRect reach{std::max(d.rect.x0, a.footprint.x0), std::max(d.rect.y0, a.footprint.y0),
                              std::min(d.rect.x1, a.footprint.x1), std::min(d.rect.y1, a.footprint.y1)};
        std::size_t at = grouped_.size();
        for (std::size_t j = grouped_.size(); key != ~0ull && j-- > 0;) {
            if (keys_[j] == key) {
                at = j + 1;
                break;
            }
            const PlannedDraw& g = grouped_[j];
            const PixelRect& f = areas[g.command].footprint;
            const PixelRect other{std::max(g.rect.x0, f.x0), std::max(g.rect.y0, f.y0),
                                  std::min(g.rect.x1, f.x1), std::min(g.rect.y1, f.y1)};
            if (Intersect(other, reach)) break;
        }
        grouped_.insert(grouped_.begin() + static_cast<long>(at), d);
        keys_.insert(keys_.begin() + static_cast<long>(at), key);
    }
    std::swap(draws_, grouped_);
}

}  // namespace d3d9
