// Direct3D set up the way the drawing tests need it.
#include "tests/support/test_device.h"

#include <cstring>

#include "platform/d3d9/d3d9_recording.h"
#include "platform/win/window.h"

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
    recording_.reset();
}

bool TestDevice::CreateRecording(DWORD behaviour)
{
    if (!recording_) recording_ = std::make_unique<RecordingHost>();
    return Create(behaviour);
}

bool TestDevice::CreateInWindow(const char* title, int width, int height, DWORD behaviour)
{
    window = CreateMainWindow(title, width, height);
    return window && Create(behaviour);
}

bool TestDevice::Create(DWORD behaviour)
{
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!d3d) return false;
    parameters = WindowedPresentParameters();
    return d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, behaviour, &parameters, &device) == S_OK;
}
