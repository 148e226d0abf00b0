// Planning a frame's draws: which commands are drawn over which pixels, on frames made of
// hand-made areas (pixels from the bottom left of a 100 x 100 target), and the areas the
// device works out for recorded draws. Whatever a plan leaves out must not show: a command
// is left out only where something later makes the pixel its own, or where it changes
// nothing; a pixel is redrawn only where a difference can show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/fast/d3d9_frame_plan.h"
#include "platform/win/host.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/test_device.h"

namespace {

using d3d9::DrawArea;
using d3d9::DrawPlanner;
using d3d9::FrameDifference;
using d3d9::PixelRect;
using d3d9::PlannedDraw;

constexpr int kSize = 100;
constexpr float kFlat = 0.5f;
const PixelRect kAll{0, 0, kSize, kSize};

// A clear of colour and depth to 1.
DrawArea Clear()
{
    DrawArea a;
    a.clear = true;
    a.touch = a.cover = kAll;
    a.writesDepth = a.alwaysPasses = true;
    a.depth = a.nearest = 1.0f;
    return a;
}

// A flat quad at depth kFlat, tested less-or-equal and writing depth, over r; opaque ones
// cover what they touch.
DrawArea Quad(PixelRect r, bool opaque = true, float depth = kFlat)
{
    DrawArea a;
    a.touch = r;
    if (opaque) a.cover = r;
    a.writesDepth = a.testsLessEqual = true;
    a.depth = a.nearest = depth;
    return a;
}

// Blended, opaque but for a clear window.
DrawArea Framed(PixelRect r, PixelRect window)
{
    DrawArea a = Quad(r);
    a.hole = a.keep = window;
    a.blendOff = true;
    return a;
}

// Pixels in NDC terms for the differences: the box of pixels x0..x1, y0..y1.
FrameDifference Moved(PixelRect r, float nearest = kFlat)
{
    FrameDifference d;
    const auto ndc = [](int p) { return p * 2.0f / kSize - 1.0f; };
    // PixelsTouched adds two pixels each side; take them off again.
    d.box = d3d9::ScreenBox{ndc(r.x0 + 2), ndc(r.y0 + 2), ndc(r.x1 - 2), ndc(r.y1 - 2)};
    d.nearest = nearest;
    return d;
}

struct Plan {
    std::vector<DrawArea> areas;
    std::vector<FrameDifference> differences;  // empty: the whole frame
    bool depthTested = false;
};
const std::vector<FrameDifference> kWhole;

bool Holds(const PixelRect& r, int x, int y)
{
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

// The commands drawn over pixel (x, y), in order, with their flags: where the plan lets
// them draw and they do draw.
std::string At(const DrawPlanner& planner, const std::vector<DrawArea>& areas, int x, int y)
{
    std::string s;
    for (const PlannedDraw& p : planner.Draws()) {
        if (!Holds(p.rect, x, y) || !Holds(areas[p.command].touch, x, y)) continue;
        if (!s.empty()) s += " ";
        s += std::to_string(p.command);
        if (p.flags & PlannedDraw::kNoBlend) s += "u";
        if (p.flags & PlannedDraw::kForcePass) s += "f";
    }
    return s;
}

const DrawPlanner& Planned(const Plan& plan)
{
    static DrawPlanner planner;
    std::vector<FrameDifference> differences = plan.differences;
    if (!differences.empty()) differences.resize(plan.areas.size());
    planner.Plan(plan.areas, differences.empty() ? nullptr : &differences, plan.depthTested, kSize, kSize);
    return planner;
}

struct Pixel {
    int x, y;
    const char* drawn;  // the commands drawn over it, as At gives them
};

struct Case {
    const char* what;
    Plan plan;
    std::vector<Pixel> pixels;
};

const PixelRect kLeft{0, 0, 50, 100}, kInner{20, 20, 80, 80}, kSmall{40, 40, 60, 60};

const Case kCases[] = {
    {"a whole frame starts each pixel with its last cover",
     {{Clear(), Quad(kLeft), Quad(kSmall)}, kWhole},
     {{10, 10, "1"}, {45, 45, "2"}, {55, 45, "2"}, {90, 90, "0"}}},
    {"a draw that covers nothing is drawn over what lies beneath",
     {{Clear(), Quad(kLeft), Quad(kSmall, false)}, kWhole},
     {{45, 45, "1 2"}, {55, 45, "0 2"}, {90, 90, "0"}}},
    {"a change is redrawn where it lies, and only there",
     {{Clear(), Quad(kLeft), Quad(kSmall)}, {{}, {}, Moved(kSmall)}},
     {{45, 45, "2"}, {10, 10, ""}, {90, 90, ""}}},
    {"a change under a later cover that stays the same does not show",
     {{Clear(), Quad(kSmall), Quad(kInner)}, {{}, Moved(kSmall)}},
     {{45, 45, ""}, {21, 21, ""}}},
    {"a framed quad hides a change behind its frame, shows one in its window, and draws only "
     "its frame, unblended",
     {{Clear(), Quad(kAll), Quad({10, 10, 30, 90}, false), Quad({60, 10, 90, 30}, false),
       Framed(kAll, {50, 0, 100, 50})},
      {{}, {}, Moved({10, 10, 30, 90}), Moved({60, 10, 90, 30})}},
     {{20, 20, ""}, {70, 20, "1 3"}, {70, 45, ""}, {45, 20, ""}}},
    {"a framed quad under a change is drawn unblended over its frame and not in its window",
     {{Clear(), Quad(kAll), Framed(kAll, {50, 0, 100, 50}), Quad({40, 10, 70, 30}, false)},
      {{}, {}, {}, Moved({40, 10, 70, 30})}},
     {{45, 20, "2u 3"}, {60, 20, "1 3"}, {45, 40, ""}}},
    {"with the depth test on, a cover behind a nearer draw does not hide it",
     {{Clear(), Quad(kSmall, true, 0.2f), Quad(kInner)}, {}, true},
     {{45, 45, "1f 2"}, {25, 25, "2f"}}},
    {"with the depth test on, a cover in front of everything before it is drawn passing",
     {{Clear(), Quad(kSmall, true, 0.9f), Quad(kInner)}, {}, true},
     {{45, 45, "2f"}, {10, 10, "0"}}},
    {"with the depth test on, clear texels are drawn too: they still write depth",
     {{Clear(), Quad(kAll), Framed(kAll, {50, 0, 100, 50})}, kWhole, true},
     {{70, 20, "1f 2"}, {20, 20, "2uf"}}},
    {"a draw that was nearer in the last frame shows through a cover until redrawn",
     {{Clear(), Quad(kSmall), Quad(kInner)}, {{}, Moved(kSmall, 0.1f)}},
     {{45, 45, "2"}, {25, 25, ""}}},
};

TEST(DrawPlanner, DrawsEachPixelFromItsLastCoverAndOnlyWhereADifferenceShows)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const DrawPlanner& planner = Planned(c.plan);
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(At(planner, c.plan.areas, p.x, p.y), p.drawn) << "pixel " << p.x << ", " << p.y;
    }
}

TEST(DrawPlanner, WhatIsDrawnBoundsEveryPlannedDrawAndIsEmptyWhenNothingShows)
{
    const Plan hidden{{Clear(), Quad(kSmall), Quad(kInner)}, {{}, Moved(kSmall)}};
    const DrawPlanner& none = Planned(hidden);
    EXPECT_TRUE(none.Drawn().Empty());
    EXPECT_TRUE(none.Draws().empty());

    const Plan moved{{Clear(), Quad(kLeft), Quad(kSmall)}, {{}, {}, Moved(kSmall)}};
    const DrawPlanner& some = Planned(moved);
    const PixelRect d = some.Drawn();
    EXPECT_EQ(d.x0, kSmall.x0);
    EXPECT_EQ(d.x1, kSmall.x1);
    for (const PlannedDraw& p : some.Draws()) {
        EXPECT_GE(p.rect.x0, d.x0);
        EXPECT_LE(p.rect.x1, d.x1);
        EXPECT_GE(p.rect.y0, d.y0);
        EXPECT_LE(p.rect.y1, d.y1);
    }
    EXPECT_FALSE(some.OverOldPixels());
    const Plan uncovered{{Quad(kSmall, false)}, {Moved(kSmall)}};
    EXPECT_TRUE(Planned(uncovered).OverOldPixels()) << "no clear and no cover: drawn over the old pixels";
}

TEST(DrawPlanner, TheDepthTestPassesOnlyForFlatDrawsAtOneDepthAfterADepthClear)
{
    using d3d9::DepthTestAlwaysPasses;
    EXPECT_TRUE(DepthTestAlwaysPasses({Clear(), Quad(kLeft), Quad(kSmall)}, kAll));
    EXPECT_FALSE(DepthTestAlwaysPasses({Quad(kLeft), Clear()}, kAll)) << "a draw before the clear";
    EXPECT_FALSE(DepthTestAlwaysPasses({Clear(), Quad(kLeft), Quad(kSmall, true, 0.3f)}, kAll));
    EXPECT_TRUE(DepthTestAlwaysPasses({Clear(), Quad(kLeft), Quad({60, 60, 70, 70}, true, 0.3f)}, kLeft))
        << "a draw at another depth outside the region";
    DrawArea tilted = Quad(kSmall);
    tilted.depth = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(DepthTestAlwaysPasses({Clear(), tilted}, kAll));
    DrawArea always = Quad(kSmall, true, 0.1f);
    always.testsLessEqual = false;
    always.alwaysPasses = true;
    EXPECT_FALSE(DepthTestAlwaysPasses({Clear(), always, Quad(kSmall)}, kAll)) << "it leaves a nearer depth";
}

// --- areas of recorded draws

class RecordedAreas : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(recording_.CreateRecording());
        device_ = recording_.device;
        // No view and no projection: world units are device coordinates.
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        buffer_ = VertexBufferWith(device_, kSquare, sizeof kSquare, D3DFVF_XYZ | D3DFVF_TEX1);
        ASSERT_TRUE(buffer_);
        // 10 x 10 texels: pure blue (keyed clear) in columns 5-9 of rows 0-4, red elsewhere.
        std::vector<std::uint32_t> texels(100, 0xffff0000);
        for (int y = 0; y < 5; ++y)
            for (int x = 5; x < 10; ++x) texels[y * 10 + x] = 0xff0000ff;
        const std::string path = testbmp::ScratchPath("framed.bmp");
        ASSERT_TRUE(testbmp::Write(path, 10, 10, texels));
        ASSERT_EQ(D3DXCreateTextureFromFileExA(device_, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                               D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0, 0, 0xff0000ff, nullptr,
                                               nullptr, &texture_),
                  S_OK);
    }
    void TearDown() override
    {
        if (texture_) texture_->Release();
        if (buffer_) buffer_->Release();
    }

    // The area of one quad spanning x, y in -0.5..0.5 (pixels 25..75 of 100), drawn as set.
    DrawArea AreaOf(float angle, DWORD blend, DWORD cull = D3DCULL_NONE)
    {
        D3DXMATRIX world;
        D3DXMatrixRotationZ(&world, angle);
        device_->SetTransform(D3DTS_WORLD, &world);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetRenderState(D3DRS_CULLMODE, cull);
        device_->SetTexture(0, texture_);
        device_->SetStreamSource(0, buffer_, 0, 20);
        device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device_->BeginScene();
        device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        device_->EndScene();
        std::vector<d3d9::PlacedCommand> placed;
        d3d9::PlaceFrame(static_cast<d3d9::DeviceCore*>(device_)->PendingFrame(), &placed);
        // The recording device keeps the texels the fast renderer would have read the alpha from.
        for (d3d9::PlacedCommand& c : placed)
            if (const d3d9::Texture* t = c.state.texture)
                c.alpha = d3d9::AlphaOf(t->rgba, t->width, t->height);
        std::vector<DrawArea> areas;
        d3d9::AreasOf(placed, kSize, kSize, true, &areas);
        device_->Present(nullptr, nullptr, nullptr, nullptr);
        return areas.empty() ? DrawArea{} : areas[0];
    }

    // The square -0.5..0.5 as two triangles of (x, y, z, u, v), v down from the top.
    static constexpr float kSquare[30] = {-0.5f, 0.5f, 0, 0, 0, 0.5f, 0.5f,  0, 1, 0, 0.5f,  -0.5f, 0, 1, 1,
                                          -0.5f, 0.5f, 0, 0, 0, 0.5f, -0.5f, 0, 1, 1, -0.5f, -0.5f, 0, 0, 1};
    TestDevice recording_;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexBuffer9* buffer_ = nullptr;
    IDirect3DTexture9* texture_ = nullptr;
};

bool Inside(const PixelRect& outer, const PixelRect& inner)
{
    return outer.x0 <= inner.x0 && inner.x1 <= outer.x1 && outer.y0 <= inner.y0 && inner.y1 <= outer.y1;
}

bool Same(const PixelRect& a, const PixelRect& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Pixels 25..75 have their centres inside the quad, well clear of its edges.
TEST_F(RecordedAreas, AnUprightQuadCoversThePixelsWhoseCentresItHoldsAndTouchesAlittleMore)
{
    const DrawArea a = AreaOf(0.0f, FALSE);
    EXPECT_TRUE(Inside(a.touch, {24, 24, 76, 76}));
    EXPECT_TRUE(Inside(a.footprint, {24, 24, 76, 76}));
    EXPECT_TRUE(Inside(a.touch, a.footprint));
    EXPECT_TRUE(Same(a.cover, {25, 25, 75, 75}));
    EXPECT_TRUE(a.hole.Empty()) << "unblended, every texel replaces what lies beneath";
    EXPECT_TRUE(a.keep.Empty());
    EXPECT_FALSE(a.blendOff);
    EXPECT_EQ(a.depth, a.nearest);
}

TEST_F(RecordedAreas, ABlendedQuadIsOpaqueButForItsClearTexelsWhichItLeavesAlone)
{
    // The clear texels land in the top right quarter: pixels 50..75 across, 50..75 up.
    const DrawArea a = AreaOf(0.0f, TRUE);
    EXPECT_TRUE(a.blendOff);
    EXPECT_TRUE(Same(a.cover, {25, 25, 75, 75}));
    EXPECT_TRUE(Same(a.hole, {50, 50, 75, 75}));
    EXPECT_TRUE(Same(a.keep, {50, 50, 75, 75}));
}

TEST_F(RecordedAreas, TurnedOrCulledQuadsCoverNothing)
{
    EXPECT_TRUE(AreaOf(0.3f, FALSE).cover.Empty()) << "not upright";
    EXPECT_TRUE(AreaOf(0.0f, FALSE, D3DCULL_CCW).cover.Empty()) << "one face may be culled";
    EXPECT_FALSE(AreaOf(0.0f, FALSE).touch.Empty());
}

}  // namespace
