// Class_3D_Object on the recording device: Render's calls and their order (the designed
// order), what each draw is made with, empty objects drawing nothing, blending switched off
// again, the quad's vertices, and what building, texturing and resetting do with the
// resources held.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3d9_recording.h"
#include "platform/d3d9/d3d9_test_seam.h"
#include "render/quad_object.h"
#include "tests/render/replayed_device.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/test_device.h"

namespace {

// Each test gets its own recording device, borrowed here through a plain pointer, and two small
// solid bitmaps to load. The tests then check an object in two ways: by the text of the calls it
// makes, or by replaying those calls to see what state each draw was made with.
class QuadObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Counted before the recording device exists, so later checks add up what is alive: live +
        // 2 is Direct3D and the device, + 3 adds a vertex buffer, + 4 a texture as well.
        live = LiveDirect3DObjects();
        ASSERT_TRUE(recording_.CreateRecording());
        device = recording_.device;
        bitmapA = testbmp::ScratchPath("quad_a.bmp");
        bitmapB = testbmp::ScratchPath("quad_b.bmp");
        ASSERT_TRUE(testbmp::WriteSolid(bitmapA, 4, 4, 0xFFFF0000));
        ASSERT_TRUE(testbmp::WriteSolid(bitmapB, 2, 2, 0xFF00FF00));
        // Whatever setting up the device has logged is dropped here, so a test sees its own calls
        // alone.
        ClearRecordedCalls();
    }
    // The ASSERT ends only this helper, not the test that called it; the failure is recorded and
    // the test runs on.
    void Build(Class_3D_Object& o, const VertexRef* refs = tileQuad)
    {
        ASSERT_TRUE(o.BuildQuad(device, kQuadPositionTemplate, kQuadTexCoordTemplate, refs));
    }
    // The calls of one Render, as the log shows them.
    std::vector<std::string> RenderCalls(Class_3D_Object& o)
    {
        // Render is called inside a scene, as in a real frame. The scene's own two entries, first
        // and last in the log, are then cut off, so an object that draws nothing gives an empty
        // list.
        ClearRecordedCalls();
        device->BeginScene();
        o.Render();
        device->EndScene();
        std::vector<std::string> calls = RecordedCallTexts();
        calls.erase(calls.begin());
        calls.pop_back();
        return calls;
    }
    // What the objects' Renders, one after the other, amount to on the device.
    ReplayedLog Rendered(std::initializer_list<Class_3D_Object*> objects)
    {
        // All objects share one scene and one replay, so state left behind by one object is still
        // in force when the next one draws. That makes leaks between objects visible.
        ClearRecordedCalls();
        device->BeginScene();
        for (Class_3D_Object* o : objects) o->Render();
        device->EndScene();
        return ReplayCalls(RecordedCalls());
    }

    int live = 0;
    TestDevice recording_;
    IDirect3DDevice9* device = nullptr;
    std::string bitmapA, bitmapB;
};

// The calls for an object without blending. The stride of 20 is five floats, three for the
// position and two for the texture coordinates; 0x102 is D3DFVF_XYZ | D3DFVF_TEX1, and the
// transform flag 2 is D3DTTFF_COUNT2.
const std::vector<std::string> kPlainCalls = {
    "SetTransform(D3DTS_WORLD)",
    "SetTexture(0, texture)",
    "SetTransform(D3DTS_TEXTURE0)",
    "SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, 2)",
    "SetStreamSource(0, buffer, 0, 20)",
    "SetFVF(0x102)",
    "DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2)",
};

TEST_F(QuadObject, RenderMakesItsCallsInOrder)
{
    Class_3D_Object o;
    Build(o);
    o.LoadTexture(bitmapA.c_str());
    EXPECT_EQ(RenderCalls(o), kPlainCalls);

    o.alphaBlend = true;
    // Blending adds its states just before the draw: source alpha (5) over inverse source alpha
    // (6), with the alpha argument taken from the texture (2). Only the enable flag is put back
    // afterwards, which is what keeps the next object opaque; the blend factors stay set.
    const std::vector<std::string> blended = {
        "SetTransform(D3DTS_WORLD)",
        "SetTexture(0, texture)",
        "SetTransform(D3DTS_TEXTURE0)",
        "SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, 2)",
        "SetStreamSource(0, buffer, 0, 20)",
        "SetFVF(0x102)",
        "SetRenderState(D3DRS_ALPHABLENDENABLE, 1)",
        "SetRenderState(D3DRS_SRCBLEND, 5)",
        "SetRenderState(D3DRS_DESTBLEND, 6)",
        "SetTextureStageState(0, D3DTSS_ALPHAARG1, 2)",
        "DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2)",
        "SetRenderState(D3DRS_ALPHABLENDENABLE, 0)",
    };
    EXPECT_EQ(RenderCalls(o), blended);
}

TEST_F(QuadObject, TheQuadIsDrawnWithItsWorldTextureAndBuffer)
{
    Class_3D_Object o;
    Build(o);
    o.LoadTexture(bitmapA.c_str());
    D3DXMATRIX m;
    // D3DXMatrixScaling fills m and returns its address, so m can be used again on the next line.
    // The zero for z does no harm to a quad whose vertices all lie at z = 0.
    D3DXMatrixMultiply(&o.scaling, &o.scaling, D3DXMatrixScaling(&m, 2, 3, 0));
    D3DXMatrixMultiply(&o.translation, &o.translation, D3DXMatrixTranslation(&m, 5, 7, 0));
    const ReplayedLog log = Rendered({&o});
    ASSERT_EQ(log.draws.size(), 1u);
    const ReplayedDraw& draw = log.draws[0];
    EXPECT_EQ(draw.primitives, "D3DPT_TRIANGLELIST, 0, 2") << "the two triangles of the quad";
    // Checked first because at() throws on a missing key, which would hide the plain message.
    ASSERT_EQ(draw.state.transforms.count("D3DTS_WORLD"), 1u);
    const D3DMATRIX& world = draw.state.transforms.at("D3DTS_WORLD");
    // Scaled first, then moved: the world's translation row is not scaled.
    EXPECT_FLOAT_EQ(world._11, 2.0f);
    EXPECT_FLOAT_EQ(world._22, 3.0f);
    EXPECT_FLOAT_EQ(world._41, 5.0f);
    EXPECT_FLOAT_EQ(world._42, 7.0f);
    EXPECT_EQ(draw.state.texture, std::optional<const void*>(o.texture));
    EXPECT_EQ(draw.state.stream, std::optional<const void*>(o.vertexBuffer));
    EXPECT_EQ(draw.state.streamLayout, "0, 20") << "from the start, 20-byte vertices";
    EXPECT_EQ(draw.state.fvf, "0x102") << "positions and one set of texture coordinates";
    ASSERT_EQ(draw.state.transforms.count("D3DTS_TEXTURE0"), 1u);
    EXPECT_TRUE(SameMatrix(draw.state.transforms.at("D3DTS_TEXTURE0"), o.textureTransform));
}

TEST_F(QuadObject, UntexturedObjectUnbindsTheTextureOfTheOneBefore)
{
    Class_3D_Object textured, plain;
    Build(textured);
    textured.LoadTexture(bitmapA.c_str());
    Build(plain);
    const ReplayedLog log = Rendered({&textured, &plain});
    ASSERT_EQ(log.draws.size(), 2u);
    EXPECT_EQ(log.draws[0].state.texture, std::optional<const void*>(textured.texture));
    // An optional holding nullptr is not equal to an empty one, so this passes only if the replay
    // reports a null texture as bound, not if it has no texture on record.
    EXPECT_EQ(log.draws[1].state.texture, std::optional<const void*>(nullptr));
}

TEST_F(QuadObject, EmptyObjectsMakeNoCalls)
{
    Class_3D_Object fresh, reset;
    Build(reset);
    reset.LoadTexture(bitmapA.c_str());
    reset.Reset();
    // Building and loading have logged calls of their own. No scene is opened here either, so a
    // single call from Render would fail the check.
    ClearRecordedCalls();
    EXPECT_FALSE(fresh.Render());
    EXPECT_FALSE(reset.Render());
    EXPECT_TRUE(RecordedCalls().empty());
}

// Reads the built buffer back and compares it with the templates the index list points into. The
// floats are compared exactly because they should be copied, not computed.
TEST_F(QuadObject, EachListWritesItsSixVertices)
{
    struct Case {
        const VertexRef* refs;
        float corner[2];  // the bottom-right corner of the quad
    };
    const Case cases[] = {
        {tileQuad, {0.56f, -1.0f}}, {backgroundQuad, {2.0f, -2.0f}}, {panelQuad, {1.0f, -2.9f}}};
    for (const Case& c : cases) {
        Class_3D_Object o;
        Build(o, c.refs);
        EXPECT_EQ(o.primitiveCount, 2);
        UINT length = 0;
        const float* v = reinterpret_cast<const float*>(VertexBufferBytes(o.vertexBuffer, &length));
        // Six vertices of five 4-byte floats: 6 * 5 * 4 = 120. Checked before the loop so that it
        // can't read past the end.
        ASSERT_EQ(length, 120u);
        for (int i = 0; i < 6; ++i) {
            const VertexRef& r = c.refs[i];
            EXPECT_EQ(v[i * 5 + 0], kQuadPositionTemplate[r.position].x);
            EXPECT_EQ(v[i * 5 + 1], kQuadPositionTemplate[r.position].y);
            EXPECT_EQ(v[i * 5 + 2], 0.0f);
            EXPECT_EQ(v[i * 5 + 3], kQuadTexCoordTemplate[r.texCoord].x);
            EXPECT_EQ(v[i * 5 + 4], kQuadTexCoordTemplate[r.texCoord].y);
            // The bitmap's corners sit on the quad's corners.
            EXPECT_EQ(v[i * 5 + 3], v[i * 5 + 0] == 0.0f ? 0.0f : 1.0f);
            // The top edge, y = 0, takes v = 0, and the edge below takes v = 1. The tile's corner
            // (0.56, -1) therefore carries (1, 1), whatever the size of the quad.
            EXPECT_EQ(v[i * 5 + 4], v[i * 5 + 1] == 0.0f ? 0.0f : 1.0f);
        }
        // Zero is a fair start for both, since the quads reach from the origin to the right and
        // down: x is never below 0 and y never above it.
        float right = 0.0f, bottom = 0.0f;
        for (int i = 0; i < 6; ++i) {
            right = std::max(right, v[i * 5]);
            bottom = std::min(bottom, v[i * 5 + 1]);
        }
        EXPECT_EQ(right, c.corner[0]);
        EXPECT_EQ(bottom, c.corner[1]);
    }
}

TEST_F(QuadObject, ReplacingBufferOrTextureReleasesTheOldOne)
{
    Class_3D_Object o;
    Build(o);
    o.LoadTexture(bitmapA.c_str());
    IDirect3DVertexBuffer9* oldBuffer = o.vertexBuffer;
    IDirect3DTexture9* oldTexture = o.texture;
    // The test takes references of its own, so both old objects outlive their replacement. Release
    // returns the count that is left: 0 means the test held the last reference, 1 would mean the
    // object still kept one.
    oldBuffer->AddRef();
    oldTexture->AddRef();
    D3DXMATRIX m;
    D3DXMatrixMultiply(&o.scaling, &o.scaling, D3DXMatrixScaling(&m, 2, 2, 0));
    // Scaled away from identity first, so a rebuild that reset the matrices would show.
    const D3DXMATRIX scaled = o.scaling;

    Build(o);
    EXPECT_NE(o.vertexBuffer, nullptr);
    EXPECT_EQ(oldBuffer->Release(), 0u) << "the object let go of its old buffer";
    EXPECT_EQ(o.texture, oldTexture) << "a new buffer keeps the texture";
    EXPECT_TRUE(o.scaling == scaled) << "and the matrices";

    o.LoadTexture(bitmapB.c_str());
    EXPECT_EQ(oldTexture->Release(), 0u);
    EXPECT_STREQ(TextureSourcePath(o.texture), bitmapB.c_str());
}

// The old texture is given up even though no new one takes its place, so the object doesn't go on
// showing the previous picture.
TEST_F(QuadObject, FailedLoadLeavesTheObjectUntextured)
{
    Class_3D_Object o;
    Build(o);
    o.LoadTexture(bitmapA.c_str());
    o.LoadTexture(testbmp::ScratchPath("no_such.bmp").c_str());
    EXPECT_EQ(o.texture, nullptr);
    EXPECT_EQ(LiveDirect3DObjects(), live + 3) << "Direct3D, device, buffer: the first texture went";
    const ReplayedLog log = Rendered({&o});
    ASSERT_EQ(log.draws.size(), 1u) << "still drawn";
    EXPECT_EQ(log.draws[0].state.texture, std::optional<const void*>(nullptr)) << "plain";
}

// Everything that Reset should clear is first given a value, so a field that was merely never set
// can't pass. The key and the primitive count survive; a count of 2 therefore doesn't mean there
// is a buffer to draw.
TEST_F(QuadObject, ResetReleasesAllAndReturnsToIdentity)
{
    Class_3D_Object o;
    Build(o);
    o.LoadTexture(bitmapA.c_str());
    o.alphaBlend = true;
    o.colorKey = 0xFF00FF00;
    o.Rotate(1, 2, 3);
    D3DXMATRIX m;
    D3DXMatrixMultiply(&o.translation, &o.translation, D3DXMatrixTranslation(&m, 1, 1, 0));
    D3DXMatrixMultiply(&o.scaling, &o.scaling, D3DXMatrixScaling(&m, 2, 2, 0));
    o.Reset();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(o.vertexBuffer, nullptr);
    EXPECT_EQ(o.texture, nullptr);
    EXPECT_EQ(o.device, nullptr);
    EXPECT_FALSE(o.alphaBlend);
    EXPECT_EQ(o.colorKey, 0xFF00FF00u) << "the key stays";
    EXPECT_EQ(o.primitiveCount, 2) << "and so does the count";
    EXPECT_TRUE(o.rotation == identity && o.translation == identity && o.scaling == identity &&
                o.textureTransform == identity);
    EXPECT_EQ(LiveDirect3DObjects(), live + 2) << "only Direct3D and the device are left";
    o.Reset();  // an empty object stays empty
    EXPECT_EQ(o.device, nullptr);
}

// Two turns of 0.3 must equal one of 0.6. The tolerance allows for rounding in the matrix product.
// No device is needed to rotate.
TEST_F(QuadObject, RotationsAccumulate)
{
    Class_3D_Object o;
    EXPECT_TRUE(o.Rotate(0.3f, 0, 0));
    EXPECT_TRUE(o.Rotate(0.3f, 0, 0));
    D3DXMATRIX once;
    D3DXMatrixRotationX(&once, 0.6f);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(o.rotation.m[r][c], once.m[r][c], 1e-6f);
}

TEST_F(QuadObject, DestructorReleasesWhatTheObjectHolds)
{
    {
        Class_3D_Object o;
        Build(o);
        o.LoadTexture(bitmapA.c_str());
        // Direct3D, the device, the buffer and the texture. The inner block ends the object's life
        // while the fixture's device lives on, which leaves two.
        EXPECT_EQ(LiveDirect3DObjects(), live + 4);
    }
    EXPECT_EQ(LiveDirect3DObjects(), live + 2);
}

TEST_F(QuadObject, BuildFailuresLeaveNothingToDraw)
{
    struct Case {
        const char* what;
        D3D9Faults faults;
    };
    // Two points of failure: no buffer is created at all, or one is created and can't be locked.
    // In the second case BuildQuad has to let go of the buffer it already has.
    D3D9Faults noBuffer, noLock;
    noBuffer.createVertexBuffer = true;
    noLock.lock = true;
    for (const Case& c : {Case{"buffer", noBuffer}, Case{"lock", noLock}}) {
        // The faults act on the devices made after they are set.
        SetD3D9Faults(c.faults);
        TestDevice faulty;
        ASSERT_TRUE(faulty.CreateRecording()) << c.what;
        // Declared after the device, so it is destroyed before it in each round.
        Class_3D_Object o;
        EXPECT_FALSE(o.BuildQuad(faulty.device, kQuadPositionTemplate, kQuadTexCoordTemplate, tileQuad))
            << c.what;
        EXPECT_EQ(o.vertexBuffer, nullptr) << c.what;
        EXPECT_FALSE(o.Render()) << c.what;
    }
    // The faults outlast the loop and would otherwise hit devices made later.
    SetD3D9Faults({});
    Class_3D_Object noDevice;
    EXPECT_FALSE(noDevice.BuildQuad(nullptr, kQuadPositionTemplate, kQuadTexCoordTemplate, tileQuad));
    noDevice.LoadTexture(bitmapA.c_str());
    EXPECT_EQ(noDevice.texture, nullptr);
    EXPECT_FALSE(noDevice.Render());
}

}  // namespace
