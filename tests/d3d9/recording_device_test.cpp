// The recording backend: its log, the argument checks both backends share, reference
// counting, and resources that outlive their device.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3d9_recording.h"
#include "platform/d3d9/d3d9_test_seam.h"
#include "platform/d3d9/d3dx9.h"
#include "tests/support/test_device.h"

namespace {

// Drives the recording backend through the ordinary Direct3D interfaces and checks what it kept:
// the log of calls, buffer bytes, result codes and the number of live objects. The fixture puts a
// RecordingHost in place, makes the interface and a windowed device under it, and hands each test
// an empty log. Teardown releases the device, then the interface, and wants the live count back
// where it began, so a test must release every buffer it makes. The faults test stands apart with
// a host of its own, since there creation itself has to fail.
class RecordingDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        recordingHost_.emplace();
        // Taken before the interface and the device exist, so the comparison in TearDown covers
        // both of them as well as the test's own buffers.
        liveBefore = LiveDirect3DObjects();
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS p = WindowedPresentParameters();
        ASSERT_EQ(
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device),
            S_OK);
        // Making the device is logged too. Left in, it would be entry 0 and shift the indices 3
        // and 6 that the log test uses.
        ClearRecordedCalls();
    }
    void TearDown() override
    {
        // Null when SetUp stopped early, as TearDown runs even then, or when a test has released
        // the device itself and cleared the pointer.
        if (device) device->Release();
        if (d3d) d3d->Release();
        EXPECT_EQ(LiveDirect3DObjects(), liveBefore);
        recordingHost_.reset();
    }
    std::optional<RecordingHost> recordingHost_;
    // The caller owns the one reference returned. The format is a position (12 bytes) and one
    // texture coordinate pair (8 bytes), so 120 bytes hold six vertices of 20. A failure is only
    // an EXPECT because ASSERT cannot return from a function with a result.
    IDirect3DVertexBuffer9* Buffer(UINT length)
    {
        IDirect3DVertexBuffer9* vb = nullptr;
        EXPECT_EQ(
            device->CreateVertexBuffer(length, 0, D3DFVF_XYZ | D3DFVF_TEX1, D3DPOOL_DEFAULT, &vb, nullptr),
            S_OK);
        return vb;
    }

    int liveBefore = 0;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

TEST_F(RecordingDevice, LogsEachCallReadably)
{
    IDirect3DVertexBuffer9* vb = Buffer(120);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1, 2, 3);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->BeginScene();
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    device->SetStreamSource(0, vb, 0, 20);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);

    // The buffer made by the helper comes first, since creation is logged as well. Flags appear as
    // their combined value: 0x102 is D3DFVF_XYZ (0x002) with D3DFVF_TEX1 (0x100), and 0x3 is
    // target and z-buffer. Objects appear only as "buffer" or "null", so the text does not depend
    // on addresses.
    const std::vector<std::string> expected = {
        "CreateVertexBuffer(120, 0, 0x102, D3DPOOL_DEFAULT)",
        "Clear(0, 0x3, 0x00000000, 1, 0)",
        "BeginScene()",
        "SetTransform(D3DTS_WORLD)",
        "SetTexture(0, null)",
        "SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, 2)",
        "SetStreamSource(0, buffer, 0, 20)",
        "SetFVF(0x102)",
        "SetRenderState(D3DRS_ALPHABLENDENABLE, 1)",
        "DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2)",
        "EndScene()",
        "Present()",
    };
    EXPECT_EQ(RecordedCallTexts(), expected);
    const auto& calls = RecordedCalls();
    // The text leaves out the matrix and which buffer was meant, so both are checked in the
    // entries themselves. Entry 3 is SetTransform, whose fourth row holds the translation (1, 2,
    // 3), making _42 the y of 2.
    EXPECT_FLOAT_EQ(calls[3].matrix._42, 2.0f);
    EXPECT_EQ(calls[6].object, vb);
    vb->Release();
}

TEST_F(RecordingDevice, CreateDeviceIsLoggedWithItsParameters)
{
    IDirect3DDevice9* second = nullptr;
    D3DPRESENT_PARAMETERS p = WindowedPresentParameters();
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &second),
              S_OK);
    // 0x20 is the software vertex processing flag. The presentation parameters are not part of the
    // text, hence the separate query below.
    EXPECT_EQ(RecordedCallTexts(), std::vector<std::string>{"CreateDevice(0, D3DDEVTYPE_HAL, 0x20)"});
    EXPECT_EQ(RecordedPresentParameters().BackBufferFormat, D3DFMT_X8R8G8B8);
    second->Release();
}

TEST_F(RecordingDevice, DrawsThatWouldReadOutsideTheBufferOrSceneAreRefused)
{
    IDirect3DVertexBuffer9* vb = Buffer(120);  // six vertices of 20 bytes
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    device->SetStreamSource(0, vb, 0, 20);
    // The same draw succeeds as the first case below, so the missing scene is the only reason to
    // refuse it here.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL) << "outside a scene";
    device->BeginScene();
    struct Case {
        const char* what;
        UINT offset, stride, start, count;
        DWORD fvf;
        HRESULT result;
    };
    // A list reads three vertices per triangle, and each refused row changes one thing from the
    // first. Starting at vertex 1, six vertices end at 7 * 20 = 140 bytes, past 120; an offset of
    // 20 ends at 140 too. In the overflow row 0x55555556 * 3 is 0x100000002, which wraps to 2 in
    // 32 bits and would seem to fit.
    const Case cases[] = {
        {"all six", 0, 20, 0, 2, D3DFVF_XYZ | D3DFVF_TEX1, S_OK},
        {"one vertex too many", 0, 20, 1, 2, D3DFVF_XYZ | D3DFVF_TEX1, D3DERR_INVALIDCALL},
        {"offset past the end", 20, 20, 0, 2, D3DFVF_XYZ | D3DFVF_TEX1, D3DERR_INVALIDCALL},
        {"stride shorter than a vertex", 0, 12, 0, 2, D3DFVF_XYZ | D3DFVF_TEX1, D3DERR_INVALIDCALL},
        {"format without positions", 0, 20, 0, 2, D3DFVF_TEX1, D3DERR_INVALIDCALL},
        {"no triangles", 0, 20, 0, 0, D3DFVF_XYZ | D3DFVF_TEX1, D3DERR_INVALIDCALL},
        {"count that overflows", 0, 20, 0, 0x55555556u, D3DFVF_XYZ | D3DFVF_TEX1, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases) {
        device->SetFVF(c.fvf);
        device->SetStreamSource(0, vb, c.offset, c.stride);
        EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, c.start, c.count), c.result) << c.what;
    }
    // The last case left a valid format set and the stride is right, so only the null buffer can
    // cause the refusal.
    device->SetStreamSource(0, nullptr, 0, 20);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL) << "no stream";
    device->EndScene();
    vb->Release();
}

TEST_F(RecordingDevice, LockChecksItsRangeAndKeepsWhatWasWritten)
{
    IDirect3DVertexBuffer9* vb = Buffer(120);
    void* data = nullptr;
    // 100 + 21 is 121, one byte past the end. The next refused lock starts beyond the end, which
    // size 0 does not excuse.
    EXPECT_EQ(vb->Lock(100, 21, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(vb->Lock(121, 0, &data, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(vb->Lock(100, 0, &data, 0), S_OK);  // size 0: to the end
    std::memset(data, 0xab, 20);
    EXPECT_EQ(vb->Unlock(), S_OK);
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL) << "not locked";
    UINT length = 0;
    const std::uint8_t* bytes = VertexBufferBytes(vb, &length);
    EXPECT_EQ(length, 120u);
    // Byte 99 lies just before the locked range and was never written, so this also expects a new
    // buffer to start zeroed.
    EXPECT_EQ(bytes[99], 0);
    EXPECT_EQ(bytes[100], 0xab);
    EXPECT_EQ(bytes[119], 0xab);
    vb->Release();
}

TEST_F(RecordingDevice, ReferencesAreCountedAndTheLastReleaseFrees)
{
    IDirect3DVertexBuffer9* vb = Buffer(120);
    // Counted with the buffer already alive, so only the release that returns 0 may lower it, by
    // one.
    const int live = LiveDirect3DObjects();
    EXPECT_EQ(vb->AddRef(), 2u);
    EXPECT_EQ(vb->Release(), 1u);
    EXPECT_EQ(LiveDirect3DObjects(), live);
    EXPECT_EQ(vb->Release(), 0u);
    EXPECT_EQ(LiveDirect3DObjects(), live - 1);
}

TEST_F(RecordingDevice, ResourcesMayOutliveTheirDevice)
{
    IDirect3DVertexBuffer9* vb = Buffer(120);
    // Bound on purpose: the final Release can return 0 only if the departing device keeps no
    // reference to the buffer.
    device->SetStreamSource(0, vb, 0, 20);
    device->Release();
    // Keeps TearDown from releasing the device a second time.
    device = nullptr;
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), S_OK);
    EXPECT_EQ(vb->Unlock(), S_OK);
    EXPECT_EQ(vb->Release(), 0u);
}

TEST(D3D9FaultsTest, EachFaultFailsItsCall)
{
    std::optional<RecordingHost> recordingHost(std::in_place);
    D3D9Faults faults;
    faults.direct3DCreate = true;
    SetD3D9Faults(faults);
    EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);

    // Starting from a fresh set each time leaves one fault active, so the calls that lead up to
    // the failing one succeed.
    faults = D3D9Faults{};
    faults.createDevice = true;
    SetD3D9Faults(faults);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    // A non-null value that is never dereferenced, so the null check afterwards proves that the
    // failing call cleared the pointer.
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
    D3DPRESENT_PARAMETERS p = WindowedPresentParameters();
    EXPECT_LT(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &device), 0);
    EXPECT_EQ(device, nullptr);

    faults = D3D9Faults{};
    faults.createVertexBuffer = true;
    SetD3D9Faults(faults);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &device), S_OK);
    IDirect3DVertexBuffer9* vb = reinterpret_cast<IDirect3DVertexBuffer9*>(1);
    EXPECT_LT(device->CreateVertexBuffer(120, 0, 0x102, D3DPOOL_DEFAULT, &vb, nullptr), 0);
    EXPECT_EQ(vb, nullptr);

    faults = D3D9Faults{};
    faults.lock = true;
    SetD3D9Faults(faults);
    ASSERT_EQ(device->CreateVertexBuffer(120, 0, 0x102, D3DPOOL_DEFAULT, &vb, nullptr), S_OK);
    void* data = nullptr;
    EXPECT_LT(vb->Lock(0, 0, &data, 0), 0);
    vb->Release();
    device->Release();
    d3d->Release();
    // Cleared before the last check, so that its null result cannot come from a fault.
    SetD3D9Faults({});
    recordingHost.reset();
    EXPECT_EQ(Direct3DCreate9(30), nullptr) << "only the SDK version the game was made for";
}

}  // namespace
