// The DirectInput stand-in's fault form, for tests only (dinput_test_seam.h): while a fault
// is set, DirectInput8Create hands out a wrapper around the real object, whose devices are
// wrapped too; each wrapper fails the calls whose fault is set and passes every other call
// to the object it wraps. With no fault set the real objects are handed out unwrapped.
#include "platform/dinput/dinput_script.h"
#include "platform/dinput/dinput_test_seam.h"
#include "platform/dinput/internal/direct_input_maker.h"
#include "platform/win/internal/com_object.h"

namespace {

DInputFaults faults;

bool AnyFault(const DInputFaults& f)
{
    return f.create || f.createDevice || f.setDataFormat || f.setCooperativeLevel;
}

class FaultyDevice final : public ComObject<IDirectInputDevice8A> {
public:
    explicit FaultyDevice(IDirectInputDevice8A* real) : real_(real) {}

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        return faults.setDataFormat ? E_FAIL : real_->SetDataFormat(format);
    }
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override
    {
        return faults.setCooperativeLevel ? E_FAIL : real_->SetCooperativeLevel(window, flags);
    }
    HRESULT Acquire() override { return real_->Acquire(); }
    HRESULT Unacquire() override { return real_->Unacquire(); }
    HRESULT GetDeviceState(DWORD size, void* data) override { return real_->GetDeviceState(size, data); }

private:
    ~FaultyDevice() override { real_->Release(); }
    IDirectInputDevice8A* real_;
};

class FaultyDirectInput final : public ComObject<IDirectInput8A> {
public:
    explicit FaultyDirectInput(IDirectInput8A* real) : real_(real) {}

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object) return E_POINTER;
        if (riid == IID_IDirectInput8A) {
            AddRef();
            *object = static_cast<IDirectInput8A*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8A** device, IUnknown* outer) override
    {
        if (device && faults.createDevice) {
            *device = nullptr;
            return E_FAIL;
        }
        const HRESULT made = real_->CreateDevice(guid, device, outer);
        if (made == DI_OK) *device = new FaultyDevice(*device);
        return made;
    }

private:
    ~FaultyDirectInput() override { real_->Release(); }
    IDirectInput8A* real_;
};

HRESULT MakeFaultyDirectInput(IDirectInput8A** out)
{
    *out = nullptr;
    if (faults.create) return E_FAIL;
    IDirectInput8A* real = nullptr;
    const HRESULT made = MakeDirectInput(&real);
    if (made != DI_OK) return made;
    *out = new FaultyDirectInput(real);
    return DI_OK;
}

}  // namespace

void SetDInputFaults(const DInputFaults& set)
{
    faults = set;
    SetDirectInputMaker(AnyFault(faults) ? MakeFaultyDirectInput : nullptr);
}

void ResetDInputTestSeam()
{
    SetDInputFaults({});
    ResetScriptInput();
}
