// The Direct3D stand-in's fault form, for tests only (d3d9_test_seam.h): while a fault is
// set, Direct3DCreate9 hands out a wrapper around the real object, whose devices and vertex
// buffers are wrapped too; each wrapper fails the calls whose fault is set and passes every
// other call to the object it wraps. With no fault set the real objects are handed out
// unwrapped, so the devices a test draws with are the shipping ones.
#include "platform/d3d9/d3d9_recording.h"
#include "platform/d3d9/d3d9_test_seam.h"
#include "platform/d3d9/internal/direct3d_maker.h"
#include "platform/win/internal/com_object.h"

namespace {

D3D9Faults faults;

bool AnyFault(const D3D9Faults& f)
{
    return f.direct3DCreate || f.createDevice || f.createVertexBuffer || f.lock;
}

class FaultyBuffer final : public ComObject<IDirect3DVertexBuffer9> {
public:
    explicit FaultyBuffer(IDirect3DVertexBuffer9* real) : real_(real) {}

    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override
    {
        if (data && faults.lock) {
            *data = nullptr;
            return D3DERR_INVALIDCALL;
        }
        return real_->Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return real_->Unlock(); }

    IDirect3DVertexBuffer9* real() const { return real_; }

private:
    ~FaultyBuffer() override { real_->Release(); }
    IDirect3DVertexBuffer9* real_;
};

class FaultyDevice final : public ComObject<IDirect3DDevice9> {
public:
    explicit FaultyDevice(IDirect3DDevice9* real) : real_(real) {}

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        return real_->SetRenderState(state, value);
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override
    {
        return real_->SetTransform(state, matrix);
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override
    {
        return real_->SetTexture(stage, texture);
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        return real_->SetTextureStageState(stage, type, value);
    }
    // The buffers this device handed out are wrappers: the real device is given what they wrap.
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* data, UINT offset, UINT stride) override
    {
        if (data) data = static_cast<FaultyBuffer*>(data)->real();
        return real_->SetStreamSource(stream, data, offset, stride);
    }
    HRESULT SetFVF(DWORD fvf) override { return real_->SetFVF(fvf); }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override
    {
        return real_->DrawPrimitive(type, start, count);
    }
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                  DWORD stencil) override
    {
        return real_->Clear(count, rects, flags, colour, z, stencil);
    }
    HRESULT BeginScene() override { return real_->BeginScene(); }
    HRESULT EndScene() override { return real_->EndScene(); }
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const RGNDATA* dirty) override
    {
        return real_->Present(source, dest, window, dirty);
    }
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, void* shared) override
    {
        if (buffer && faults.createVertexBuffer) {
            *buffer = nullptr;
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        const HRESULT made = real_->CreateVertexBuffer(length, usage, fvf, pool, buffer, shared);
        if (made == S_OK) *buffer = new FaultyBuffer(*buffer);
        return made;
    }

private:
    ~FaultyDevice() override { real_->Release(); }
    IDirect3DDevice9* real_;
};

class FaultyDirect3D final : public ComObject<IDirect3D9> {
public:
    explicit FaultyDirect3D(IDirect3D9* real) : real_(real) {}

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behaviour,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override
    {
        if (device && faults.createDevice) {
            *device = nullptr;
            return D3DERR_NOTAVAILABLE;
        }
        const HRESULT made = real_->CreateDevice(adapter, type, focus, behaviour, params, device);
        if (made == S_OK) *device = new FaultyDevice(*device);
        return made;
    }

private:
    ~FaultyDirect3D() override { real_->Release(); }
    IDirect3D9* real_;
};

IDirect3D9* MakeFaultyDirect3D()
{
    if (faults.direct3DCreate) return nullptr;
    IDirect3D9* real = MakeDirect3D();
    return real ? new FaultyDirect3D(real) : nullptr;
}

}  // namespace

void SetD3D9Faults(const D3D9Faults& f)
{
    faults = f;
    SetDirect3DMaker(AnyFault(f) ? MakeFaultyDirect3D : nullptr);
}

void ResetD3D9TestSeam()
{
    SetD3D9Faults({});
    SetGlDeviceTestSeam({});
    ClearRecordedCalls();
}
