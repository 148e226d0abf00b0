// CRenderDevice: Direct3D and its one device for the main window, the fixed states and
// projection, the camera, frame start and presentation with the frame-rate sample.
#pragma once

#include "platform/d3d9/d3dx9.h"

class CWnd;

class CRenderDevice {
public:
    CRenderDevice();
    ~CRenderDevice();
    CRenderDevice(const CRenderDevice&) = delete;
    CRenderDevice& operator=(const CRenderDevice&) = delete;

    // True when both the Direct3D object and the device exist.
    bool InitDevice(CWnd* window);
    void SetupCamera();
    // Clear target and depth to clearColor / 1.0 and begin the scene; nothing without a device.
    void BeginFrame();
    // Ends the scene, presents and counts the frame; false without a device.
    bool PresentFrame();
    // A frame that passed at rest, unchanged, presented when the timer read presentedAt:
    // counted and sampled as PresentFrame would have; nothing without a device.
    void CountRestFrame(DWORD presentedAt);
    // How many frames can still be presented before the one that takes the next sample
    // and so changes frameRate.
    int FramesBeforeSample() const;

    IDirect3D9* direct3D;
    IDirect3DDevice9* device;
    D3DCOLOR clearColor;
    float frameRate;
};

// The frame counter and sample start kept by PresentFrame for the whole run, exposed so
// tests can drive the sample across the timer's wrap-around.
void ResetFrameRateSample();
