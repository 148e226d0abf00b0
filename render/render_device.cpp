// CRenderDevice: Direct3D and its device for the main window with the fixed states and
// projection, the camera, the start of a frame, and presentation with the frame-rate
// sample over every 100 presented frames.
#include "render/render_device.h"

#include <cstring>

#include "platform/win/afx.h"
#include "platform/win/window.h"
#include "platform/win/windows_api.h"

namespace {
// Kept for the whole run, as the frame rate is measured across every PresentFrame.
int frameCounter = 0;
DWORD sampleStart = 0;
bool sampleStarted = false;

constexpr float kFieldOfView = 0.7853982f;  // pi / 4
constexpr int kSampleFrames = 100;

// The 100th frame of a sample, presented when the timer read now.
void TakeSample(float& frameRate, DWORD now)
{
    DWORD elapsed = now - sampleStart;  // unsigned: right across the timer's wrap-around
    // 100 frames inside one millisecond would make the rate infinite; count it as one.
    if (elapsed == 0) elapsed = 1;
    frameRate = static_cast<float>(kSampleFrames / (elapsed / 1000.0));
    frameCounter = 0;
    sampleStart = now;
}
}  // namespace

void ResetFrameRateSample()
{
    frameCounter = 0;
    sampleStart = 0;
    sampleStarted = false;
}

CRenderDevice::CRenderDevice() : direct3D(nullptr), device(nullptr), clearColor(0), frameRate(0.0f) {}

CRenderDevice::~CRenderDevice()
{
    if (device) {
        device->Release();
        device = nullptr;
    }
    if (direct3D) {
        direct3D->Release();
        direct3D = nullptr;
    }
}

bool CRenderDevice::InitDevice(CWnd* window)
{
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3D) return false;

    D3DPRESENT_PARAMETERS params;
    std::memset(&params, 0, sizeof params);
    params.BackBufferWidth = 0;
    params.BackBufferHeight = 0;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.MultiSampleType = D3DMULTISAMPLE_NONE;
    params.MultiSampleQuality = 0;
    params.SwapEffect = D3DSWAPEFFECT_FLIP;
    params.hDeviceWindow = nullptr;
    params.Windowed = TRUE;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    params.Flags = 0;
    params.FullScreen_RefreshRateInHz = 0;
    params.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    HWND focus = window && window->m_hWnd ? window->m_hWnd : MainWindow();
    if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, focus,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device))) {
        device = nullptr;
        return false;
    }
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, kFieldOfView, 1.0f, 1.0f, 100.0f);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    clearColor = 0;
    return true;
}

void CRenderDevice::SetupCamera()
{
    if (!device) return;
    const D3DXVECTOR3 eye = {0.0f, 0.0f, -3.5f};
    const D3DXVECTOR3 at = {0.0f, 0.0f, 0.0f};
    const D3DXVECTOR3 up = {0.0f, 1.0f, 0.0f};
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(D3DTS_VIEW, &view);
}

void CRenderDevice::BeginFrame()
{
    if (!device) return;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColor, 1.0f, 0);
    device->BeginScene();
}

bool CRenderDevice::PresentFrame()
{
    if (!sampleStarted) {
        sampleStart = timeGetTime();
        sampleStarted = true;
    }
    if (!device) return false;
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    if (++frameCounter == kSampleFrames) TakeSample(frameRate, timeGetTime());
    return true;
}

void CRenderDevice::CountRestFrame(DWORD presentedAt)
{
    if (!device) return;
    if (++frameCounter == kSampleFrames) TakeSample(frameRate, presentedAt);
}

int CRenderDevice::FramesBeforeSample() const
{
    return kSampleFrames - 1 - frameCounter;
}
