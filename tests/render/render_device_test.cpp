// CRenderDevice on the recording device: the device's creation, fixed states, camera,
// frame start and presentation, the 100-frame rate sample on a driven clock, and a
// missing device left untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3d9_recording.h"
#include "platform/d3d9/d3d9_test_seam.h"
#include "platform/win/time_source.h"
#include "render/render_device.h"
#include "tests/render/replayed_device.h"
#include "tests/support/test_device.h"
#include "tests/support/test_seams.h"

namespace {

// Milliseconds, moved by hand. The value carries over from test to test, so a test that depends on
// the starting time sets it itself.
DWORD fakeNow = 0;
DWORD FakeClock()
{
    return fakeNow;
}

// CRenderDevice creates its own Direct3D and device, so the recording host has to be in place
// before InitDevice. A test's CRenderDevice is a local and is gone by TearDown, which can
// therefore demand that no Direct3D object is left.
class RenderDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        recordingHost_.emplace();
        ResetTestSeams();
        // Comes after the reset, so that the reset can't take the fake clock away again.
        SetTimeSource(FakeClock);
        live = LiveDirect3DObjects();
    }
    void TearDown() override
    {
        ResetTestSeams();
        recordingHost_.reset();
        EXPECT_EQ(LiveDirect3DObjects(), live);
    }
    // Presents n frames, the clock moving by stepMs before each.
    static void Present(CRenderDevice& r, int n, DWORD stepMs)
    {
        // The clock moves before the frame: from 5000 in steps of 20, the first frame is presented
        // at 5020.
        for (int i = 0; i < n; ++i) {
            fakeNow += stepMs;
            r.BeginFrame();
            r.PresentFrame();
        }
    }
    int live = 0;
    std::optional<RecordingHost> recordingHost_;
};

TEST_F(RenderDevice, InitDeviceCreatesTheDeviceWithTheFixedStates)
{
    CRenderDevice r;
    ASSERT_TRUE(r.InitDevice(nullptr));
    EXPECT_NE(r.direct3D, nullptr);
    EXPECT_NE(r.device, nullptr);
    EXPECT_EQ(r.clearColor, 0u);
    // The log isn't cleared after InitDevice, so the replay includes the creation of the device.
    const ReplayedLog log = ReplayCalls(RecordedCalls());
    // One device, its vertices processed in software (0x20).
    EXPECT_EQ(log.devicesCreated, std::vector<std::string>{"0, D3DDEVTYPE_HAL, 0x20"});
    const std::map<std::string, std::string> fixed = {
        {"D3DRS_CULLMODE", "1"},  // D3DCULL_NONE: quads show from both sides
        {"D3DRS_LIGHTING", "0"},
        {"D3DRS_ZENABLE", "1"},
    };
    // The whole map is compared, so a state set in addition fails as well as a missing one.
    EXPECT_EQ(log.end.renderStates, fixed);
    EXPECT_TRUE(log.draws.empty());
    EXPECT_EQ(log.presents, 0);

    const D3DPRESENT_PARAMETERS& p = RecordedPresentParameters();
    // Zero width and height in a windowed device make Direct3D take the size of the window's
    // client area.
    EXPECT_EQ(p.BackBufferWidth, 0u);
    EXPECT_EQ(p.BackBufferHeight, 0u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_FLIP);
    EXPECT_EQ(p.hDeviceWindow, nullptr);
    EXPECT_EQ(p.Windowed, TRUE);
    EXPECT_EQ(p.EnableAutoDepthStencil, TRUE);
    EXPECT_EQ(p.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(p.PresentationInterval, 0u);

    // Projection: 45 degrees, aspect 1, depth 1..100 mapped to 0..1.
    ASSERT_EQ(log.end.transforms.count("D3DTS_PROJECTION"), 1u);
    const D3DMATRIX& m = log.end.transforms.at("D3DTS_PROJECTION");
    EXPECT_NEAR(m._11, 1.0f / std::tan(0.7853982f / 2), 1e-5f);
    EXPECT_NEAR(m._22, m._11, 1e-6f);
    // With w = z, depth 1 gives 100/99 - 100/99 = 0, and depth 100 gives (10000 - 100) / 99 / 100
    // = 1.
    EXPECT_NEAR(m._33, 100.0f / 99.0f, 1e-6f);
    EXPECT_EQ(m._34, 1.0f);
    EXPECT_NEAR(m._43, -100.0f / 99.0f, 1e-6f);
}

TEST_F(RenderDevice, CameraFrameStartAndPresent)
{
    CRenderDevice r;
    ASSERT_TRUE(r.InitDevice(nullptr));
    ClearRecordedCalls();
    r.SetupCamera();
    const ReplayedLog camera = ReplayCalls(RecordedCalls());
    EXPECT_TRUE(camera.end.renderStates.empty()) << "the camera changes no state";
    ASSERT_EQ(camera.end.transforms.size(), 1u) << "only the view";
    ASSERT_EQ(camera.end.transforms.count("D3DTS_VIEW"), 1u);
    const D3DMATRIX& view = camera.end.transforms.at("D3DTS_VIEW");
    // Row vectors: the translation adds 3.5 to z, so a quad at z = 0 lies at depth 3.5, within the
    // projection's 1 to 100.
    EXPECT_FLOAT_EQ(view._43, 3.5f);  // the eye 3.5 in front of the board
    EXPECT_FLOAT_EQ(view._11, 1.0f);
    EXPECT_FLOAT_EQ(view._22, 1.0f);
    EXPECT_FLOAT_EQ(view._33, 1.0f);

    // A frame's order is its protocol: cleared (target and depth, to the clear colour and
    // the far plane), drawn inside one scene, then presented.
    r.clearColor = 0xFF102030;
    ClearRecordedCalls();
    r.BeginFrame();
    EXPECT_TRUE(r.PresentFrame());
    const std::vector<std::string> expected = {"Clear(0, 0x3, 0xff102030, 1, 0)", "BeginScene()",
                                               "EndScene()", "Present()"};
    EXPECT_EQ(RecordedCallTexts(), expected);
}

TEST_F(RenderDevice, RateIsZeroUntilTheHundredthFrameThenTheSampleAverage)
{
    CRenderDevice r;
    ASSERT_TRUE(r.InitDevice(nullptr));
    fakeNow = 5000;
    Present(r, 99, 20);
    EXPECT_EQ(r.frameRate, 0.0f);
    Present(r, 1, 20);
    // The sample started at the first call (5020), the hundredth frame came at 7000.
    EXPECT_FLOAT_EQ(r.frameRate, 100.0f / 1.98f);
    Present(r, 99, 10);
    EXPECT_FLOAT_EQ(r.frameRate, 100.0f / 1.98f) << "kept between samples";
    // The second sample runs from 7000, where the first one ended, to 8000: 100 frames in 1.00 s.
    // Had it started at the next frame, 7010, the rate would be about 101.
    Present(r, 1, 10);
    EXPECT_FLOAT_EQ(r.frameRate, 100.0f);
}

TEST_F(RenderDevice, SampleAcrossTheTimersWrapAround)
{
    CRenderDevice r;
    ASSERT_TRUE(r.InitDevice(nullptr));
    // The clock ends at 1475 after wrapping. Unsigned subtraction still gives 2475 ms; a signed or
    // wider difference would come out negative. The single call below and the 99 frames make up
    // the hundred.
    fakeNow = 0xFFFFFFFFu - 999;  // 1000 ms before the wrap
    r.PresentFrame();             // starts the sample
    Present(r, 99, 25);           // 2475 ms later: past the wrap
    EXPECT_FLOAT_EQ(r.frameRate, 100.0f / 2.475f);
}

TEST_F(RenderDevice, HundredFramesWithinOneMillisecondGiveAFiniteRate)
{
    CRenderDevice r;
    ASSERT_TRUE(r.InitDevice(nullptr));
    fakeNow = 77;
    // The sample completes with no time elapsed, where a plain division would give infinity. A
    // rate above zero shows that it did complete.
    Present(r, 100, 0);
    EXPECT_TRUE(std::isfinite(r.frameRate));
    EXPECT_GT(r.frameRate, 0.0f);
}

TEST_F(RenderDevice, WithoutADeviceNothingIsTouchedOrCounted)
{
    struct Case {
        const char* what;
        D3D9Faults faults;
        bool direct3D;
    };
    D3D9Faults noDirect3D, noDevice;
    noDirect3D.direct3DCreate = true;
    noDevice.createDevice = true;
    for (const Case& c : {Case{"no Direct3D", noDirect3D, false}, Case{"no device", noDevice, true}}) {
        SetD3D9Faults(c.faults);
        // The sample isn't kept in the CRenderDevice, so without this the second case would go on
        // from the state of the first.
        ResetFrameRateSample();
        CRenderDevice r;
        EXPECT_FALSE(r.InitDevice(nullptr)) << c.what;
        EXPECT_EQ(r.direct3D != nullptr, c.direct3D) << c.what;
        EXPECT_EQ(r.device, nullptr) << c.what;
        ClearRecordedCalls();
        r.SetupCamera();
        // If these frames were counted, a hundred of them at 10 ms would complete a sample and
        // give a rate other than zero.
        for (int i = 0; i < 100; ++i) {
            fakeNow += 10;
            r.BeginFrame();
            EXPECT_FALSE(r.PresentFrame());
        }
        EXPECT_TRUE(RecordedCalls().empty()) << c.what;
        EXPECT_EQ(r.frameRate, 0.0f) << c.what << ": nothing was counted";
    }
}

TEST_F(RenderDevice, DestructorReleasesDeviceAndDirect3D)
{
    {
        CRenderDevice r;
        ASSERT_TRUE(r.InitDevice(nullptr));
        // One Direct3D and one device; the block ends so that the destructor runs before the
        // second count.
        EXPECT_EQ(LiveDirect3DObjects(), live + 2);
    }
    EXPECT_EQ(LiveDirect3DObjects(), live);
}

}  // namespace
