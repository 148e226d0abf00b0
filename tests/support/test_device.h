// The Direct3D set-up of the drawing tests and benchmarks: the host options of a headless,
// unpaced run, and Direct3D with one device, either on the recording backend (no window,
// no display) or on OpenGL in a main window of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/win/host.h"

// The host options of a headless, unpaced run for as long as the object lives; the ones
// before come back afterwards.
class HeadlessHost {
public:
    HeadlessHost();
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

private:
    HostOptions saved_;
};

// What every test device is made with: windowed, flipped, a 16-bit depth buffer, and the
// back buffer of the window's client size (width and height 0).
D3DPRESENT_PARAMETERS WindowedPresentParameters();

// The host options as they were, but with Direct3D on the recording device, for as long
// as the object lives; the ones before come back afterwards. The log starts empty.
class RecordingHost {
public:
    RecordingHost();
    ~RecordingHost();
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

private:
    HostOptions saved_;
};

// The game's camera on device: the eye 3.5 in front of the z = 0 plane, which then shows
// x and y in [-1.4497, 1.4497]; lighting off.
void UseGameCamera(IDirect3DDevice9* device);

// A vertex buffer on device holding the size bytes of vertices, as written through a lock;
// null when the device refuses it.
IDirect3DVertexBuffer9* VertexBufferWith(IDirect3DDevice9* device, const void* vertices, UINT size,
                                         DWORD fvf);

// A texture on device loaded from a width x height bitmap of argb (0xAARRGGBB, rows top down)
// written to the scratch directory as name, texels equal to key made clear (0: none); null
// when writing or loading fails.
IDirect3DTexture9* TextureFromTexels(IDirect3DDevice9* device, const std::string& name, int width, int height,
                                     const std::vector<std::uint32_t>& argb, D3DCOLOR key);

class TestDevice {
public:
    TestDevice() = default;
    // Releases the device, Direct3D and the window, in that order; a recording device also
    // puts the host options back as they were.
    ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    // The recording backend (a RecordingHost) while this object lives, and a device on it
    // without a window.
    bool CreateRecording(DWORD behaviour = 0);
    // A main window of width x height (headless as the host options say) and an OpenGL
    // device on it.
    bool CreateInWindow(const char* title, int width, int height, DWORD behaviour = 0);

    HWND window = nullptr;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS parameters{};  // as CreateDevice filled them in

private:
    bool Create(DWORD behaviour);
    std::unique_ptr<RecordingHost> recording_;
};
