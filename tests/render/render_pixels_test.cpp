// The game's quads through CRenderDevice on OpenGL, headless, read back: where a world
// point lands on the client area, colour-keyed texels with and without blending, the
// draw order of coplanar quads, stones turned in front of or behind the board plane,
// and untextured quads.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "platform/d3d9/d3d9_capture.h"
#include "platform/win/afx.h"
#include "platform/win/window.h"
#include "render/quad_object.h"
#include "render/render_device.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/test_device.h"

namespace {

using Rgb = std::array<int, 3>;
constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlack{0, 0, 0}, kWhite{255, 255, 255};
constexpr int kW = 894, kH = 567;
const float kH_ = 3.5f * std::tan(3.14159265f / 8);  // half the view square

class RenderPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.m_hWnd = CreateMainWindow("render pixels test", kW, kH);
        ASSERT_NE(window.m_hWnd, nullptr);
        render = std::make_unique<CRenderDevice>();
        ASSERT_TRUE(render->InitDevice(&window));
        render->SetupCamera();
        ASSERT_TRUE(testbmp::WriteSolid(testbmp::ScratchPath("red.bmp"), 8, 8, 0xFFFF0000));
        ASSERT_TRUE(testbmp::WriteSolid(testbmp::ScratchPath("green.bmp"), 8, 8, 0xFF00FF00));
    }
    void TearDown() override
    {
        objects.clear();  // quads go before the device, as in the game
        render.reset();
        if (window.m_hWnd) DestroyMainWindow(window.m_hWnd);
    }
    // A tile quad w x h world units with its top-left corner at (x, y).
    Class_3D_Object& Quad(float x, float y, float w, float h, const std::string& bitmap)
    {
        objects.push_back(std::make_unique<Class_3D_Object>());
        Class_3D_Object& o = *objects.back();
        EXPECT_TRUE(o.BuildQuad(render->device, kQuadPositionTemplate, kQuadTexCoordTemplate, tileQuad));
        if (!bitmap.empty()) o.LoadTexture((testbmp::ScratchPath(bitmap)).c_str());
        D3DXMATRIX m;
        D3DXMatrixMultiply(&o.scaling, &o.scaling, D3DXMatrixScaling(&m, w / 0.56f, h, 0.0f));
        D3DXMatrixMultiply(&o.translation, &o.translation, D3DXMatrixTranslation(&m, x, y, 0.0f));
        return o;
    }
    void Frame(std::initializer_list<Class_3D_Object*> drawOrder)
    {
        render->BeginFrame();
        for (Class_3D_Object* o : drawOrder) o->Render();
        ASSERT_TRUE(render->PresentFrame());
    }
    static int Column(float x) { return static_cast<int>(std::lround((x / kH_ + 1) / 2 * kW)); }
    static int Row(float y) { return static_cast<int>(std::lround((1 - y / kH_) / 2 * kH)); }
    static Rgb Pixel(int x, int y)
    {
        std::uint8_t c[4] = {};
        EXPECT_TRUE(ReadLastFramePixel(x, y, c)) << x << "," << y;
        return {c[0], c[1], c[2]};
    }

    const HeadlessHost host;
    CWnd window;
    std::unique_ptr<CRenderDevice> render;
    std::vector<std::unique_ptr<Class_3D_Object>> objects;
};

TEST_F(RenderPixels, WorldPointsLandWhereTheCameraPutsThem)
{
    const struct {
        float x, y;
    } corners[] = {{-kH_, kH_}, {0.0f, 0.0f}, {0.575f, -1.17f}, {-1.395f, 1.34f}, {1.0f, -1.2f}};
    for (const auto& c : corners) {
        objects.clear();
        Class_3D_Object& q = Quad(c.x, c.y, 0.2f, 0.2f, "");
        Frame({&q});
        const int px = Column(c.x), py = Row(c.y);
        SCOPED_TRACE(testing::Message()
                     << "corner (" << c.x << ", " << c.y << ") at pixel " << px << "," << py);
        EXPECT_EQ(Pixel(px + 1, py + 1), kWhite) << "just inside";
        if (px >= 2 && py >= 2) {
            EXPECT_EQ(Pixel(px - 2, py + 1), kBlack) << "left of it";
            EXPECT_EQ(Pixel(px + 1, py - 2), kBlack) << "above it";
        }
    }
    // The view square's far corner is the client area's bottom-right pixel.
    objects.clear();
    Class_3D_Object& last = Quad(kH_ - 0.2f, -kH_ + 0.2f, 0.2f, 0.2f, "");
    Frame({&last});
    EXPECT_EQ(Pixel(kW - 1, kH - 1), kWhite);
}

TEST_F(RenderPixels, KeyedTexelsShowWhatIsBehindOnlyWhenBlended)
{
    // Left half key blue, right half green.
    ASSERT_TRUE(testbmp::Write(testbmp::ScratchPath("keyed.bmp"), 2, 1, {0xFF0000FF, 0xFF00FF00}));
    for (bool blend : {true, false}) {
        objects.clear();
        Class_3D_Object& back = Quad(-1.0f, 1.0f, 2.0f, 2.0f, "red.bmp");
        Class_3D_Object& front = Quad(-0.5f, 0.5f, 1.0f, 1.0f, "keyed.bmp");
        front.alphaBlend = blend;
        Frame({&back, &front});
        const int y = Row(0.0f);
        EXPECT_EQ(Pixel(Column(-0.25f), y), blend ? kRed : kBlack) << (blend ? "blended" : "not blended");
        EXPECT_EQ(Pixel(Column(0.25f), y), kGreen);
    }
}

TEST_F(RenderPixels, BlendingEndsWithTheBlendedObject)
{
    // Half-transparent texels would show the red behind if blending stayed on.
    ASSERT_TRUE(testbmp::Write(testbmp::ScratchPath("half.bmp"), 1, 1, {0x8000FF00}, 32));
    Class_3D_Object& back = Quad(-1.0f, 1.0f, 2.0f, 2.0f, "red.bmp");
    Class_3D_Object& blended = Quad(-1.0f, 1.0f, 0.5f, 0.5f, "green.bmp");
    blended.alphaBlend = true;
    Class_3D_Object& after = Quad(0.0f, 0.0f, 0.5f, 0.5f, "half.bmp");
    Frame({&back, &blended, &after});
    EXPECT_EQ(Pixel(Column(0.25f), Row(-0.25f)), kGreen);
}

TEST_F(RenderPixels, LaterCoplanarQuadCoversTheEarlier)
{
    Class_3D_Object& red = Quad(-0.5f, 0.5f, 1.0f, 1.0f, "red.bmp");
    Class_3D_Object& green = Quad(-0.5f, 0.5f, 1.0f, 1.0f, "green.bmp");
    Frame({&red, &green});
    EXPECT_EQ(Pixel(Column(0.0f), Row(0.0f)), kGreen);
    Frame({&green, &red});
    EXPECT_EQ(Pixel(Column(0.0f), Row(0.0f)), kRed);
}

TEST_F(RenderPixels, TurnedStoneIsInFrontOfOrBehindTheBoard)
{
    struct Case {
        float angle;
        bool board;
        float sampleY;  // fraction of the stone's height below (+) or above (-) its top edge
        Rgb seen;
    };
    const Case cases[] = {
        {1.0f, true, 0.15f, kGreen},    // tilted towards the eye: in front of the board
        {4.0f, false, -0.15f, kGreen},  // turned over the top edge, behind the plane, seen alone
        {4.0f, true, -0.15f, kRed},     // the same, hidden by the board drawn before it
    };
    const float top = 0.3f, height = 0.6f;
    for (const Case& c : cases) {
        objects.clear();
        Class_3D_Object& board = Quad(-1.2f, 1.2f, 2.4f, 2.4f, "red.bmp");
        Class_3D_Object& stone = Quad(-0.3f, top, 0.6f, height, "green.bmp");
        stone.Rotate(c.angle, 0, 0);
        if (c.board)
            Frame({&board, &stone});
        else
            Frame({&stone});
        EXPECT_EQ(Pixel(Column(0.0f), Row(top - c.sampleY * height)), c.seen)
            << "angle " << c.angle << (c.board ? " over the board" : " alone");
    }
}

TEST_F(RenderPixels, OnlyWhatLiesBetweenNearAndFarPlaneIsDrawn)
{
    // The eye is at z = -3.5, the planes 1 and 100 in front of it.
    const struct {
        float z;
        bool drawn;
    } cases[] = {{-2.4f, true}, {-2.6f, false}, {96.0f, true}, {96.6f, false}};
    for (const auto& c : cases) {
        objects.clear();
        Class_3D_Object& q = Quad(-50.0f, 50.0f, 100.0f, 100.0f, "");
        D3DXMATRIX m;
        D3DXMatrixMultiply(&q.translation, &q.translation, D3DXMatrixTranslation(&m, 0.0f, 0.0f, c.z));
        Frame({&q});
        EXPECT_EQ(Pixel(kW / 2, kH / 2), c.drawn ? kWhite : kBlack) << "at z = " << c.z;
    }
}

TEST_F(RenderPixels, UntexturedQuadIsPlainWhite)
{
    Class_3D_Object& textured = Quad(-1.0f, 1.0f, 0.5f, 0.5f, "green.bmp");
    Class_3D_Object& plain = Quad(0.0f, 0.0f, 0.5f, 0.5f, "");
    Class_3D_Object& broken = Quad(-1.0f, 0.0f, 0.5f, 0.5f, "missing.bmp");
    Frame({&textured, &plain, &broken});
    EXPECT_EQ(Pixel(Column(0.25f), Row(-0.25f)), kWhite);
    EXPECT_EQ(Pixel(Column(-0.75f), Row(-0.25f)), kWhite) << "a failed load draws plain";
}

}  // namespace
