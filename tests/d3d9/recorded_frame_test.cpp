// A frame is drawn as it was recorded, on both renderers (headless, SDL's offscreen
// driver): a vertex buffer rewritten between two draws of one frame draws its old contents
// in the first, and a texture or buffer released between its draw and Present still draws,
// then goes once the frame is shown.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/d3d9/d3d9_capture.h"
#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win/host.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/test_device.h"

namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlack{0, 0, 0};
constexpr int kW = 80, kH = 40;
// Pixels in the left and the right half.
constexpr int kLeftX = 20, kRightX = 60, kMidY = 20;

struct Vertex {
    float x, y, z, u, v;
};

// Identity transforms: positions are in clip space. The parameter: the plain renderer.
class RecordedFrame : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ChooseHost({.headless = true, .paced = false, .plainRenderer = GetParam()});
        ASSERT_TRUE(test_.CreateInWindow("recorded frame test", kW, kH)) << "no headless window and device";
        device_ = test_.device;
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        red_ = Solid("recorded-red.bmp", 0xffff0000);
        green_ = Solid("recorded-green.bmp", 0xff00ff00);
        ASSERT_EQ(device_->CreateVertexBuffer(6 * sizeof(Vertex), 0, D3DFVF_XYZ | D3DFVF_TEX1,
                                              D3DPOOL_DEFAULT, &buffer_, nullptr),
                  S_OK);
    }
    void TearDown() override
    {
        for (IUnknown* o :
             {static_cast<IUnknown*>(red_), static_cast<IUnknown*>(green_), static_cast<IUnknown*>(buffer_)})
            if (o) o->Release();
    }
    IDirect3DTexture9* Solid(const char* name, std::uint32_t argb)
    {
        const std::string path = testbmp::ScratchPath(name);
        EXPECT_TRUE(testbmp::WriteSolid(path, 4, 4, argb));
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(
            D3DXCreateTextureFromFileExA(device_, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                         D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr, &t),
            S_OK);
        return t;
    }
    // The buffer now holds one half of the screen, left or right.
    void WriteHalf(bool right)
    {
        const float x0 = right ? 0.0f : -1.0f, x1 = x0 + 1.0f;
        const Vertex v[6] = {{x0, 1, 0.5f, 0, 0}, {x1, 1, 0.5f, 1, 0},  {x1, -1, 0.5f, 1, 1},
                             {x0, 1, 0.5f, 0, 0}, {x1, -1, 0.5f, 1, 1}, {x0, -1, 0.5f, 0, 1}};
        void* data = nullptr;
        ASSERT_EQ(buffer_->Lock(0, 0, &data, 0), S_OK);
        std::memcpy(data, v, sizeof v);
        buffer_->Unlock();
    }
    void Begin()
    {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
        device_->BeginScene();
    }
    void Draw(IDirect3DVertexBuffer9* vb, IDirect3DTexture9* texture)
    {
        device_->SetTexture(0, texture);
        device_->SetStreamSource(0, vb, 0, sizeof(Vertex));
        device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        ASSERT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), S_OK);
    }
    void End()
    {
        device_->EndScene();
        device_->Present(nullptr, nullptr, nullptr, nullptr);
    }
    static Rgb Pixel(int x, int y)
    {
        std::uint8_t c[4] = {};
        EXPECT_TRUE(ReadLastFramePixel(x, y, c));
        return {c[0], c[1], c[2]};
    }

    const HeadlessHost host_;  // the options as they were, back afterwards
    TestDevice test_;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DTexture9* red_ = nullptr;
    IDirect3DTexture9* green_ = nullptr;
    IDirect3DVertexBuffer9* buffer_ = nullptr;
};

TEST_P(RecordedFrame, ABufferRewrittenMidFrameDrawsEachDrawWithWhatItWasRecordedWith)
{
    // Twice: the second frame records the same calls, so a renderer that skipped or reused
    // anything from the first would show it.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        WriteHalf(false);
        Begin();
        Draw(buffer_, red_);
        WriteHalf(true);
        Draw(buffer_, green_);
        End();
        EXPECT_EQ(Pixel(kLeftX, kMidY), kRed) << "the first draw, with the buffer as it was then";
        EXPECT_EQ(Pixel(kRightX, kMidY), kGreen);
    }
    // The contents kept for that frame are not drawn with again.
    Begin();
    Draw(buffer_, red_);
    End();
    EXPECT_EQ(Pixel(kLeftX, kMidY), kBlack);
    EXPECT_EQ(Pixel(kRightX, kMidY), kRed);
}

TEST_P(RecordedFrame, ResourcesReleasedBeforePresentAreDrawnThenGo)
{
    WriteHalf(false);
    IDirect3DVertexBuffer9* right = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(6 * sizeof(Vertex), 0, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_DEFAULT,
                                          &right, nullptr),
              S_OK);
    std::swap(right, buffer_);
    WriteHalf(true);
    std::swap(right, buffer_);
    const int live = LiveDirect3DObjects();
    Begin();
    Draw(buffer_, red_);
    Draw(right, green_);
    green_->Release();  // the last references the game holds
    green_ = nullptr;
    right->Release();
    EXPECT_EQ(LiveDirect3DObjects(), live) << "the pending frame keeps what it draws with";
    End();
    EXPECT_EQ(Pixel(kLeftX, kMidY), kRed);
    EXPECT_EQ(Pixel(kRightX, kMidY), kGreen) << "released before Present, drawn all the same";
    EXPECT_EQ(LiveDirect3DObjects(), live - 2) << "and gone once the frame is shown";
}

TEST_P(RecordedFrame, ADeviceReleasedWithAFramePendingLetsGoOfItsResources)
{
    const int live = LiveDirect3DObjects();
    WriteHalf(false);
    Begin();
    Draw(buffer_, red_);
    red_->Release();
    red_ = nullptr;
    device_->EndScene();
    device_->Release();  // never presented
    test_.device = nullptr;
    EXPECT_EQ(LiveDirect3DObjects(), live - 2) << "the device and the texture only the frame held";
}

INSTANTIATE_TEST_SUITE_P(Renderers, RecordedFrame, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Plain" : "Fast");
                         });

}  // namespace
