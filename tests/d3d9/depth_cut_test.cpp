// A draw behind a flat one shows only where its fragments still pass the depth test: the
// fast renderer draws and shows no more of it than that. Stones turning over about an edge
// that lies on the board, from in front of the board to behind it, frame after frame, with
// stones coming and going, read back exactly as the same frames drawn in full; and which
// draws are cut, on recorded frames, where the depth they lie behind is sure and where not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_capture.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/fast/d3d9_placement.h"
#include "platform/d3d9/internal/d3d9_objects.h"
#include "platform/win/host.h"
#include "tests/support/test_device.h"

namespace {

constexpr float kPi = 3.14159265f;

// A square of side `size`, its top edge from (x, y, z) rightwards, turned about that edge by
// `angle` (towards the eye when positive). The board is the large one lying flat at z = 0.
struct Stone {
    float x, y, angle, size = 0.4f, z = 0.0f;
};
constexpr Stone kBoard{-1.2f, 1.2f, 0.0f, 2.4f};

// What the frame draws besides the board and the stones: a clear of the depth buffer
// between them, or a draw that writes depth whatever lies there.
enum class Between { kNothing, kDepthClear, kAlwaysWrite };

struct Scene {
    std::vector<Stone> stones;
    Between between = Between::kNothing;
    DWORD boardCull = D3DCULL_NONE;
    DWORD stoneTest = D3DCMP_LESSEQUAL;
};

class DepthCut : public ::testing::Test {
protected:
    void Prepare(IDirect3DDevice9* device)
    {
        device_ = device;
        UseGameCamera(device_);
        buffer_ = VertexBufferWith(device_, kSquare, sizeof kSquare, D3DFVF_XYZ | D3DFVF_TEX1);
        ASSERT_TRUE(buffer_);
        // A board and stones each with a pattern, so a stone's every pixel tells.
        for (int i = 0; i < 2; ++i) {
            std::vector<std::uint32_t> texels(64);
            for (int t = 0; t < 64; ++t)
                texels[t] = i ? 0xff000000u | (t * 0x030507u) : 0xff204060u | ((t & 7) * 0x100000u);
            textures_[i] = TextureFromTexels(device_, "cut" + std::to_string(i) + ".bmp", 8, 8, texels, 0);
            ASSERT_TRUE(textures_[i]);
        }
    }
    void TearDown() override
    {
        for (IDirect3DTexture9*& t : textures_)
            if (t) t->Release(), t = nullptr;
        if (buffer_) buffer_->Release(), buffer_ = nullptr;
    }

    void DrawSquare(const Stone& s, int texture)
    {
        D3DXMATRIX scale, turn, move, world;
        D3DXMatrixScaling(&scale, s.size, s.size, 1.0f);
        D3DXMatrixRotationX(&turn, s.angle);
        D3DXMatrixTranslation(&move, s.x, s.y, s.z);
        D3DXMatrixMultiply(&world, &scale, &turn);
        D3DXMatrixMultiply(&world, &world, &move);
        device_->SetTransform(D3DTS_WORLD, &world);
        device_->SetTexture(0, textures_[texture]);
        device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    }

    // Records the scene: a clear, the board, then the stones.
    void Record(const Scene& scene)
    {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0);
        device_->BeginScene();
        device_->SetStreamSource(0, buffer_, 0, 20);
        device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device_->SetRenderState(D3DRS_CULLMODE, scene.boardCull);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        DrawSquare(kBoard, 0);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        if (scene.between == Between::kDepthClear) device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        if (scene.between == Between::kAlwaysWrite) {
            device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
            DrawSquare({-0.3f, 0.9f, 0.5f, 0.2f}, 1);
        }
        device_->SetRenderState(D3DRS_ZFUNC, scene.stoneTest);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        for (const Stone& s : scene.stones) DrawSquare(s, 1);
        device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        device_->EndScene();
    }

    // The two triangles of the unit square below the x axis: (x, y, z, u, v).
    static constexpr float kSquare[30] = {0, 0, 0, 0, 0, 1, 0,  0, 1, 0, 0, -1, 0, 0, 1,
                                          1, 0, 0, 1, 0, 1, -1, 0, 1, 1, 0, -1, 0, 0, 1};
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexBuffer9* buffer_ = nullptr;
    IDirect3DTexture9* textures_[2] = {};
};

// Six stones turning from well in front of the board, through lying on it, to well behind
// it, and one of them dropped and brought back on the way.
std::vector<Scene> TurningOver()
{
    std::vector<Scene> frames;
    for (int step = 0; step <= 18; ++step) {
        const float angle = (80.0f - step * 10.0f) * kPi / 180.0f;
        Scene scene;
        for (int i = 0; i < 6; ++i)
            if (!(i == 4 && step >= 7 && step <= 11))
                scene.stones.push_back({-0.9f + 0.6f * (i % 3), 0.8f - 0.8f * (i / 3), angle - 0.02f * i});
        frames.push_back(scene);
    }
    return frames;
}

TEST_F(DepthCut, StonesTurningBehindTheBoardDrawInPartAsInFull)
{
    const HeadlessHost host;
    std::vector<std::vector<std::uint8_t>> drawn[2];
    for (int full = 0; full < 2; ++full) {
        ChooseHost({.headless = true, .paced = false, .frameSkip = full == 0});
        TestDevice test;
        ASSERT_TRUE(test.CreateInWindow("depth cut test", 160, 160)) << "no headless window and device";
        Prepare(test.device);
        for (const Scene& scene : TurningOver()) {
            Record(scene);
            device_->Present(nullptr, nullptr, nullptr, nullptr);
            std::vector<std::uint8_t> rgba;
            int w = 0, h = 0;
            ASSERT_TRUE(ReadLastFrame(&rgba, &w, &h));
            drawn[full].push_back(rgba);
        }
        TearDown();
    }
    ASSERT_EQ(drawn[0].size(), drawn[1].size());
    for (std::size_t f = 0; f < drawn[0].size(); ++f)
        EXPECT_TRUE(drawn[0][f] == drawn[1][f]) << "frame " << f;
    // The stones did go behind the board: the last frame shows the board alone.
    EXPECT_FALSE(drawn[1].front() == drawn[1].back());
}

struct CutCase {
    const char* what;
    Scene scene;
    bool cut;    // the last stone shows less than where it lies
    bool empty;  // and nothing at all
};

const CutCase kCutCases[] = {
    {"in front of the board", {{{-0.2f, 0.2f, 0.6f}}}, false, false},
    {"lying on the board", {{{-0.2f, 0.2f, 0.0f}}}, false, false},
    {"turned behind it: the edge on the board", {{{-0.2f, 0.2f, -0.6f}}}, true, false},
    {"wholly behind it", {{{-0.2f, 0.2f, 0.0f, 0.4f, 0.1f}}}, true, true},
    {"reaching past the board's edge", {{{1.0f, 0.2f, -0.6f}}}, false, false},
    {"after a clear of the depth", {{{-0.2f, 0.2f, -0.6f}}, Between::kDepthClear}, false, false},
    {"after a draw that writes depth unconditionally",
     {{{-0.2f, 0.2f, -0.6f}}, Between::kAlwaysWrite},
     false,
     false},
    {"behind a board that may be culled",
     {{{-0.2f, 0.2f, -0.6f}}, Between::kNothing, D3DCULL_CCW},
     false,
     false},
    {"tested greater",
     {{{-0.2f, 0.2f, -0.6f}}, Between::kNothing, D3DCULL_NONE, D3DCMP_GREATER},
     false,
     false},
};

TEST_F(DepthCut, ADrawIsCutOnlyBehindADepthThatIsSureUnderAllOfIt)
{
    TestDevice recording;
    ASSERT_TRUE(recording.CreateRecording());
    Prepare(recording.device);
    for (const CutCase& c : kCutCases) {
        SCOPED_TRACE(c.what);
        Record(c.scene);
        std::vector<d3d9::PlacedCommand> placed;
        d3d9::PlaceFrame(static_cast<d3d9::DeviceCore*>(device_)->PendingFrame(), &placed);
        device_->Present(nullptr, nullptr, nullptr, nullptr);
        d3d9::CutToPassingDepth(&placed, 160, 160);
        ASSERT_FALSE(placed.empty());
        const d3d9::PlacedCommand& last = placed.back();
        const bool same = std::memcmp(&last.shows, &last.box, sizeof last.box) == 0;
        EXPECT_EQ(!same, c.cut);
        EXPECT_EQ(last.shows.x0 > last.shows.x1, c.empty);
        // Whatever is cut stays within where it lies.
        EXPECT_TRUE(last.shows.x0 > last.shows.x1 ||
                    (last.shows.x0 >= last.box.x0 && last.shows.x1 <= last.box.x1 &&
                     last.shows.y0 >= last.box.y0 && last.shows.y1 <= last.box.y1));
    }
}

}  // namespace
