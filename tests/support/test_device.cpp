// Direct3D set up the way the drawing tests need it.
#include "tests/support/test_device.h"

#include <cstring>

#include "platform/d3d9/d3d9_recording.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/win/window.h"
#include "tests/support/bitmap_file.h"

// Swaps the global host options for the length of an object's life, and builds Direct3D devices
// and their test resources under them. Each guard saves what it finds and puts it back, so nested
// guards must end in reverse order. TestDevice holds a RecordingHost when it records; both of its
// ways to make a device end in Create.
HeadlessHost::HeadlessHost() : saved_(ChosenHost())
{
    ChooseHost({.headless = true, .paced = false});
}

HeadlessHost::~HeadlessHost()
{
    ChooseHost(saved_);
}

RecordingHost::RecordingHost() : saved_(ChosenHost())
{
    // Starts from the current options, so a HeadlessHost around this one keeps its effect.
    HostOptions recording = saved_;
    recording.recordingDevice = true;
    ChooseHost(recording);
    ClearRecordedCalls();
}

RecordingHost::~RecordingHost()
{
    ChooseHost(saved_);
}

D3DPRESENT_PARAMETERS WindowedPresentParameters()
{
    D3DPRESENT_PARAMETERS p;
    std::memset(&p, 0, sizeof p);
    p.Windowed = TRUE;
    p.SwapEffect = D3DSWAPEFFECT_FLIP;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    return p;
}

TestDevice::~TestDevice()
{
    if (device) device->Release();
    if (d3d) d3d->Release();
    if (window) DestroyMainWindow(window);
    // The recording option is given back only once the device and Direct3D made under it are
    // released.
    recording_.reset();
}

bool TestDevice::CreateRecording(DWORD behaviour)
{
    // The option must be chosen before Create calls Direct3DCreate9.
    if (!recording_) recording_ = std::make_unique<RecordingHost>();
    return Create(behaviour);
}

void UseGameCamera(IDirect3DDevice9* device)
{
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye{0, 0, -3.5f}, at{0, 0, 0}, up{0, 1, 0};
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The angle is 45 degrees in radians: at distance 3.5 the half height is 3.5 * tan(22.5°) =
    // 1.4497, and the aspect of 1 gives the same width.
    D3DXMatrixPerspectiveFovLH(&projection, 0.7853982f, 1.0f, 1.0f, 100.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
}

IDirect3DVertexBuffer9* VertexBufferWith(IDirect3DDevice9* device, const void* vertices, UINT size, DWORD fvf)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (device->CreateVertexBuffer(size, 0, fvf, D3DPOOL_DEFAULT, &buffer, nullptr) != S_OK) return nullptr;
    void* data = nullptr;
    // Offset and size 0 lock the whole buffer.
    if (buffer->Lock(0, 0, &data, 0) != S_OK) {
        buffer->Release();
        return nullptr;
    }
    std::memcpy(data, vertices, size);
    buffer->Unlock();
    return buffer;
}

IDirect3DTexture9* TextureFromTexels(IDirect3DDevice9* device, const std::string& name, int width, int height,
                                     const std::vector<std::uint32_t>& argb, D3DCOLOR key)
{
    // The texels go through a real file, so the loader applies the colour key itself.
    const std::string path = testbmp::ScratchPath(name);
    if (!testbmp::Write(path, width, height, argb)) return nullptr;
    IDirect3DTexture9* texture = nullptr;
    if (D3DXCreateTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                     D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, key,
                                     nullptr, nullptr, &texture) != S_OK)
        return nullptr;
    return texture;
}

bool TestDevice::CreateInWindow(const char* title, int width, int height, DWORD behaviour)
{
    window = CreateMainWindow(title, width, height);
    return window && Create(behaviour);
}

bool TestDevice::Create(DWORD behaviour)
{
    // On failure whatever was already made stays in the members, and the destructor releases it.
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return false;
    parameters = WindowedPresentParameters();
    return d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, behaviour, &parameters, &device) == S_OK;
}
