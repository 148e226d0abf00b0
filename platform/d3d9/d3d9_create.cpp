// Direct3DCreate9 and the IDirect3D9 object: the one place the backend the host options
// chose is read. The Direct3D object holds nothing; each device it creates stands on its own.
#include <cstdio>

#include "platform/d3d9/internal/d3d9_backends.h"
#include "platform/d3d9/internal/d3d9_objects.h"
#include "platform/d3d9/internal/direct3d_maker.h"
#include "platform/win/internal/host_backends.h"

namespace d3d9 {

namespace {

// The recording choice is fixed when the object is made, while the choice between the two OpenGL
// devices is read from the host options again at each CreateDevice.
class Direct3D final : public RefCounted<IDirect3D9> {
public:
    explicit Direct3D(bool recording) : recording_(recording) {}

    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override
    {
        // Logged ahead of the argument checks, so a refused call is recorded as well. A type other
        // than HAL is written as D3DDEVTYPE_REF, even one refused further down.
        if (recording_) {
            char text[80];
            std::snprintf(text, sizeof text, "CreateDevice(%u, %s, 0x%x)", Adapter,
                          DeviceType == D3DDEVTYPE_HAL ? "D3DDEVTYPE_HAL" : "D3DDEVTYPE_REF",
                          static_cast<unsigned>(BehaviorFlags));
            AppendRecordedCall(text, nullptr, nullptr);
        }
        if (!device) return D3DERR_INVALIDCALL;
        *device = nullptr;
        // The result is already null here, so a call refused from this point on never leaves an
        // old pointer with the caller.
        if (!params || Adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
        if (DeviceType != D3DDEVTYPE_HAL && DeviceType != D3DDEVTYPE_REF) return D3DERR_INVALIDCALL;
        // Only windowed presentation exists here.
        if (!params->Windowed) return D3DERR_NOTAVAILABLE;
        // Chosen before a window is looked for: the recording device works without one, while the
        // OpenGL devices need hDeviceWindow or, failing that, the focus window.
        if (recording_) return CreateRecordingDevice(params, device);
        HWND window = params->hDeviceWindow ? params->hDeviceWindow : hFocusWindow;
        if (!window) return D3DERR_INVALIDCALL;
        return Backends().presentation.plainRenderer ? CreatePlainGlDevice(window, params, device)
                                                     : CreateGlDevice(window, params, device);
    }

private:
    const bool recording_;
};

}  // namespace

}  // namespace d3d9

namespace {

// Never null: SetDirect3DMaker puts MakeDirect3D back when given null, so Direct3DCreate9 calls it
// unchecked.
Direct3DMaker maker = MakeDirect3D;

}  // namespace

IDirect3D9* MakeDirect3D()
{
    return new d3d9::Direct3D(Backends().presentation.recording);
}

void SetDirect3DMaker(Direct3DMaker m)
{
    maker = m ? m : MakeDirect3D;
}

IDirect3D9* Direct3DCreate9(UINT SDKVersion)
{
    if (SDKVersion != D3D_SDK_VERSION) return nullptr;
    return maker();
}
