// Which changes between two frames make the fast renderer draw the second one (headless,
// SDL's offscreen driver), with the game's camera: every state, transform bit, texture and
// buffer content counts; quads wholly outside the visible volume do not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3d9_recording.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win/host.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/test_device.h"

namespace {

// A square of side `size` with its top-left corner at (x, y, z), as the game's quads are.
struct Quad {
    float x, y, z = 0.0f;
    float size = 0.2f;
    int texture = 0;
};

struct Frame {
    D3DCOLOR clear = 0xff000000;
    DWORD alphaBlend = FALSE;
    std::vector<Quad> quads;
    bool rewriteBuffer = false;  // lock and write the same vertices again before drawing
};

class FrameSkipping : public ::testing::Test {
protected:
    void SetUp() override
    {
        Skipping(true);
        ASSERT_TRUE(test_.CreateInWindow("frame skipping test", 64, 64)) << "no headless window and device";
        device_ = test_.device;
        UseGameCamera(device_);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

        ASSERT_EQ(device_->CreateVertexBuffer(sizeof kSquare, 0, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_DEFAULT,
                                              &buffer_, nullptr),
                  S_OK);
        WriteBuffer();
        for (int i = 0; i < 2; ++i) {
            const std::string path = testbmp::ScratchPath("skip" + std::to_string(i) + ".bmp");
            ASSERT_TRUE(testbmp::WriteSolid(path, 4, 4, i ? 0xff00ff00 : 0xffff0000));
            ASSERT_EQ(D3DXCreateTextureFromFileExA(device_, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1, 0,
                                                   D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0, 0, 0, nullptr, nullptr,
                                                   &textures_[i]),
                      S_OK);
        }
    }
    void TearDown() override
    {
        for (IDirect3DTexture9* t : textures_)
            if (t) t->Release();
        if (buffer_) buffer_->Release();
    }
    // Frame skipping on or off, in a headless, unpaced run.
    static void Skipping(bool on) { ChooseHost({.headless = true, .paced = false, .frameSkip = on}); }

    void WriteBuffer()
    {
        void* data = nullptr;
        ASSERT_EQ(buffer_->Lock(0, 0, &data, 0), S_OK);
        std::memcpy(data, kSquare, sizeof kSquare);
        buffer_->Unlock();
    }

    // Records and presents the frame; true when it was drawn, false when skipped.
    bool Present(const Frame& frame)
    {
        if (frame.rewriteBuffer) WriteBuffer();
        const long long drawn = FramesDrawn(), skipped = FramesSkipped();
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, frame.clear, 1.0f, 0);
        device_->BeginScene();
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, frame.alphaBlend);
        device_->SetStreamSource(0, buffer_, 0, 20);
        device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        for (const Quad& q : frame.quads) {
            D3DXMATRIX scale, move, world;
            D3DXMatrixScaling(&scale, q.size, q.size, 1.0f);
            D3DXMatrixTranslation(&move, q.x, q.y, q.z);
            D3DXMatrixMultiply(&world, &scale, &move);
            device_->SetTransform(D3DTS_WORLD, &world);
            device_->SetTexture(0, textures_[q.texture]);
            device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
        }
        device_->EndScene();
        device_->Present(nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(FramesDrawn() + FramesSkipped(), drawn + skipped + 1) << "every Present counts once";
        return FramesDrawn() > drawn;
    }

    // The unit square, top-left corner at the origin: two triangles of (x, y, z, u, v).
    static constexpr float kSquare[30] = {0, 0, 0, 0, 0, 1, 0,  0, 1, 0, 0, -1, 0, 0, 1,
                                          1, 0, 0, 1, 0, 1, -1, 0, 1, 1, 0, -1, 0, 0, 1};
    const HeadlessHost host_;  // the options as they were, back afterwards
    TestDevice test_;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexBuffer9* buffer_ = nullptr;
    IDirect3DTexture9* textures_[2] = {};
};

struct Change {
    const char* what;
    Frame before, after;
    bool drawn;
};

const Quad kBoard{-0.5f, 0.5f};

const Change kChanges[] = {
    {"nothing", {0xff000000, FALSE, {kBoard}}, {0xff000000, FALSE, {kBoard}}, false},
    {"the clear colour", {0xff000000, FALSE, {kBoard}}, {0xff000001, FALSE, {kBoard}}, true},
    {"a render state", {0xff000000, FALSE, {kBoard}}, {0xff000000, TRUE, {kBoard}}, true},
    {"a transform by its last bit",
     {0, FALSE, {kBoard}},
     {0, FALSE, {{std::nextafter(-0.5f, 0.0f), 0.5f}}},
     true},
    {"the texture", {0, FALSE, {kBoard}}, {0, FALSE, {{-0.5f, 0.5f, 0, 0.2f, 1}}}, true},
    {"the buffer rewritten with the same vertices", {0, FALSE, {kBoard}}, {0, FALSE, {kBoard}, true}, true},
    {"one draw more", {0, FALSE, {kBoard}}, {0, FALSE, {kBoard, kBoard}}, true},
    {"the draw order",
     {0, FALSE, {kBoard, {0, 0, 0, 0.2f, 1}}},
     {0, FALSE, {{0, 0, 0, 0.2f, 1}, kBoard}},
     true},
    // Off screen: the hidden help panels sit at x = 2.83 and scroll up and down.
    {"a quad added right of the view", {0, FALSE, {kBoard}}, {0, FALSE, {kBoard, {2.83f, 0.0f}}}, false},
    {"a quad moving right of the view",
     {0, FALSE, {kBoard, {2.83f, 1.4f}}},
     {0, FALSE, {kBoard, {2.83f, 1.405f}}},
     false},
    {"a quad moving left of the view", {0, FALSE, {{-1.8f, 0.0f}}}, {0, FALSE, {{-1.8f, 0.1f}}}, false},
    {"a quad moving above the view", {0, FALSE, {{0.0f, 1.8f}}}, {0, FALSE, {{0.1f, 1.8f}}}, false},
    {"a quad moving below the view", {0, FALSE, {{0.0f, -1.5f}}}, {0, FALSE, {{0.1f, -1.5f}}}, false},
    {"a quad moving before the near plane",
     {0, FALSE, {{0.0f, 0.0f, -3.0f}}},
     {0, FALSE, {{0.1f, 0.0f, -3.0f}}},
     false},
    {"a quad moving behind the far plane",
     {0, FALSE, {{0.0f, 0.0f, 200.0f}}},
     {0, FALSE, {{0.1f, 0.0f, 200.0f}}},
     false},
    {"a quad across the right edge", {0, FALSE, {{1.4f, 0.0f}}}, {0, FALSE, {{1.4f, 0.1f}}}, true},
    {"a quad with its corner just inside", {0, FALSE, {{1.449f, 0.1f}}}, {0, FALSE, {{1.449f, 0.2f}}}, true},
    // Every corner lies outside the view, each beyond another plane, yet the quad covers it.
    {"a quad larger than the view",
     {0, FALSE, {{-5.0f, 5.0f, 0, 10.0f}}},
     {0, FALSE, {{-5.0f, 4.9f, 0, 10.0f}}},
     true},
};

TEST_F(FrameSkipping, OnlyChangesThatCanShowMakeTheNextFrameDrawn)
{
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.what);
        Present(c.before);
        ASSERT_FALSE(Present(c.before)) << "the same frame twice is skipped";
        EXPECT_EQ(Present(c.after), c.drawn);
    }
}

TEST_F(FrameSkipping, TheFirstFrameAndEveryFrameWithTheSwitchOffAreDrawn)
{
    const Frame empty;
    EXPECT_TRUE(Present(empty)) << "nothing drawn yet: even a frame that draws nothing is drawn";
    EXPECT_FALSE(Present(empty));
    Skipping(false);
    const Frame board{0, FALSE, {kBoard}};
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Present(board)) << "frame " << i;
    Skipping(true);
    EXPECT_FALSE(Present(board));
}

}  // namespace
