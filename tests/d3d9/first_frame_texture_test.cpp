// The OpenGL device's first frame: a large bitmap loaded before it goes to GL only when
// drawn or once that frame shows, and must then draw, read back and share exactly as one
// uploaded at once would; and the frame blends its draws where that changes no pixel, and
// only there (headless, read back pixel by pixel).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_capture.h"
#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win/host.h"
#include "tests/support/test_device.h"

namespace {

using Rgb = std::array<int, 3>;
constexpr int kW = 160, kH = 80;
// Wider than the atlas page takes, so the bitmap has a texture of its own; each quarter a
// colour of its own, so a bitmap uploaded turned or shifted shows.
constexpr int kTexW = 200, kTexH = 130;
constexpr std::uint32_t kQuarters[4] = {0xFFFF0000, 0xFF00FF00, 0xFF2040C0, 0xFFFFFF00};

struct Vertex {
    float x, y, z, u, v;
};

std::vector<std::uint32_t> Quarters(std::uint32_t tint)
{
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(kTexW) * kTexH);
    for (int y = 0; y < kTexH; ++y)
        for (int x = 0; x < kTexW; ++x)
            argb[static_cast<std::size_t>(y) * kTexW + x] =
                kQuarters[(y < kTexH / 2 ? 0 : 2) + (x < kTexW / 2 ? 0 : 1)] ^ tint;
    return argb;
}

Rgb ColourOf(std::uint32_t argb)
{
    return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff),
            static_cast<int>(argb & 0xff)};
}

class FirstFrameTexture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            test_.CreateInWindow("first frame texture test", kW, kH, D3DCREATE_SOFTWARE_VERTEXPROCESSING))
            << "no headless window and device";
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        // The whole target, texture upright: the top left texel at the top left pixel.
        const Vertex full[6] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0},  {1, -1, 0.5f, 1, 1},
                                {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 1, 1}, {-1, -1, 0.5f, 0, 1}};
        ASSERT_EQ(device->CreateVertexBuffer(sizeof full, 0, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_DEFAULT,
                                             &quad_, nullptr),
                  S_OK);
        void* data = nullptr;
        quad_->Lock(0, 0, &data, 0);
        std::memcpy(data, full, sizeof full);
        quad_->Unlock();
    }
    void TearDown() override
    {
        for (IDirect3DTexture9* t : textures_) t->Release();
        if (quad_) quad_->Release();
    }
    IDirect3DTexture9* Load(const std::string& name, const std::vector<std::uint32_t>& argb)
    {
        IDirect3DTexture9* t = TextureFromTexels(device, name, kTexW, kTexH, argb, 0xFF0000FF);
        EXPECT_TRUE(t) << name;
        textures_.push_back(t);
        return t;
    }
    // One frame: cleared to black, with the texture over it all, or nothing.
    void Frame(IDirect3DTexture9* texture)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->BeginScene();
        if (texture) {
            device->SetTexture(0, texture);
            device->SetStreamSource(0, quad_, 0, sizeof(Vertex));
            device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
            device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // Each quarter of the frame shows its quarter of the bitmap, to its corner pixels.
    void ExpectQuarters(std::uint32_t tint)
    {
        const int xs[] = {0, kW / 2 - 1, kW / 2, kW - 1}, ys[] = {0, kH / 2 - 1, kH / 2, kH - 1};
        for (int y : ys)
            for (int x : xs) {
                std::uint8_t c[4] = {};
                ASSERT_TRUE(ReadLastFramePixel(x, y, c));
                const Rgb expected = ColourOf(kQuarters[(y < kH / 2 ? 0 : 2) + (x < kW / 2 ? 0 : 1)] ^ tint);
                EXPECT_EQ((Rgb{c[0], c[1], c[2]}), expected) << "pixel " << x << ", " << y;
            }
    }

    const HeadlessHost host_;
    TestDevice test_;
    IDirect3DDevice9*& device = test_.device;
    IDirect3DVertexBuffer9* quad_ = nullptr;
    std::vector<IDirect3DTexture9*> textures_;
};

// Loaded before the first frame and drawn in it, first drawn frames later, or loaded once
// frames are shown: each draws its bitmap exactly.
TEST_F(FirstFrameTexture, DrawsTheSameWhicheverFrameDrawsItFirst)
{
    IDirect3DTexture9* inFirst = Load("late_first.bmp", Quarters(0));
    IDirect3DTexture9* later = Load("late_later.bmp", Quarters(0x00101010));
    Frame(inFirst);
    ExpectQuarters(0);
    Frame(nullptr);
    Frame(later);
    ExpectQuarters(0x00101010);
    IDirect3DTexture9* afterFirst = Load("late_after.bmp", Quarters(0x00202020));
    Frame(afterFirst);
    ExpectQuarters(0x00202020);
    Frame(inFirst);
    ExpectQuarters(0);
}

// Before it reaches GL, a waiting bitmap reads back as loaded (keyed texels transparent
// black), shares with a copy of itself, and outlives the release of that copy.
TEST_F(FirstFrameTexture, WaitingBitmapReadsBackAndShares)
{
    std::vector<std::uint32_t> argb = Quarters(0);
    argb[1] = 0xFF0000FF;  // the colour key
    IDirect3DTexture9* first = Load("waiting_a.bmp", argb);
    IDirect3DTexture9* copy = Load("waiting_b.bmp", argb);
    const struct {
        int x, y;
        std::uint32_t argb;
    } texels[] = {{0, 0, kQuarters[0]},
                  {1, 0, 0},
                  {kTexW - 1, 0, kQuarters[1]},
                  {0, kTexH - 1, kQuarters[2]},
                  {kTexW - 1, kTexH - 1, kQuarters[3]}};
    for (IDirect3DTexture9* t : {first, copy})
        for (const auto& texel : texels) {
            std::uint8_t c[4] = {};
            ASSERT_TRUE(TextureTexel(t, texel.x, texel.y, c));
            EXPECT_EQ((Rgb{c[0], c[1], c[2]}), ColourOf(texel.argb))
                << "texel " << texel.x << ", " << texel.y;
            EXPECT_EQ(c[3], texel.argb >> 24) << "texel " << texel.x << ", " << texel.y;
        }
    copy->Release();
    textures_.pop_back();
    Frame(nullptr);  // the first frame shows; the bitmap goes to GL now
    Frame(first);
    ExpectQuarters(0);
    std::uint8_t c[4] = {};
    ASSERT_TRUE(TextureTexel(first, kTexW - 1, kTexH - 1, c));
    EXPECT_EQ((Rgb{c[0], c[1], c[2]}), ColourOf(kQuarters[3])) << "read back from GL";
}

// Over an opaque green bitmap, a second drawn as recorded, in the first frame and in one
// after it: keyed texels drawn unblended are black, blended they let the green through, and
// a blend of other factors adds its colour.
struct BlendCase {
    const char* name;
    bool keyed;  // the left half of the second bitmap is the colour key
    DWORD blend, src, dest;
    Rgb left, right;
};

class FirstFrameBlend : public FirstFrameTexture, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(FirstFrameBlend, DrawsAsRecorded)
{
    const BlendCase& c = GetParam();
    IDirect3DTexture9* green = Load("blend_green.bmp", std::vector<std::uint32_t>(kTexW * kTexH, 0xFF00FF00));
    std::vector<std::uint32_t> second(static_cast<std::size_t>(kTexW) * kTexH,
                                      c.keyed ? 0xFF2040C0 : 0xFFFF0000);
    for (int y = 0; c.keyed && y < kTexH; ++y)
        for (int x = 0; x < kTexW / 2; ++x) second[static_cast<std::size_t>(y) * kTexW + x] = 0xFF0000FF;
    IDirect3DTexture9* over = Load(std::string("blend_") + c.name + ".bmp", second);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "first frame" : "second frame");
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->BeginScene();
        device->SetStreamSource(0, quad_, 0, sizeof(Vertex));
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetTexture(0, green);
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.blend);
        device->SetRenderState(D3DRS_SRCBLEND, c.src);
        device->SetRenderState(D3DRS_DESTBLEND, c.dest);
        device->SetTexture(0, over);
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        for (int y : {0, kH / 2, kH - 1})
            for (int x : {0, kW / 2 - 1, kW / 2, kW - 1}) {
                std::uint8_t px[4] = {};
                ASSERT_TRUE(ReadLastFramePixel(x, y, px));
                EXPECT_EQ((Rgb{px[0], px[1], px[2]}), x < kW / 2 ? c.left : c.right)
                    << "pixel " << x << ", " << y;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Draws, FirstFrameBlend,
    ::testing::Values(
        BlendCase{"keyed_unblended", true, FALSE, D3DBLEND_ONE, D3DBLEND_ZERO, {0, 0, 0}, {0x20, 0x40, 0xC0}},
        BlendCase{"keyed_by_alpha",
                  true,
                  TRUE,
                  D3DBLEND_SRCALPHA,
                  D3DBLEND_INVSRCALPHA,
                  {0, 255, 0},
                  {0x20, 0x40, 0xC0}},
        BlendCase{"added", false, TRUE, D3DBLEND_ONE, D3DBLEND_ONE, {255, 255, 0}, {255, 255, 0}}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

}  // namespace
