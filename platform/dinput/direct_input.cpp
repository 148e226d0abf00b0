// DirectInput 8 on SDL: the DirectInput object, the system keyboard and mouse devices,
// their data formats and identifiers. Devices are polled only; buffered data, event
// notification, effects and device enumeration are left out, as are the mouse axes
// (the state's lX, lY, lZ always read 0: the game never reads them).
#include <cstring>

#include "platform/dinput/dinput.h"
#include "platform/dinput/dinput_test_seam.h"
#include "platform/dinput/internal/direct_input_maker.h"
#include "platform/dinput/internal/input_source.h"
#include "platform/win/internal/com_object.h"
#include "platform/win/internal/focus.h"
#include "platform/win/internal/message_queue.h"

// Only identity matters (nothing outside this program sees them), so the values are our own.
const GUID IID_IDirectInput8A = {
    0x6e656c6f, 0x0101, 0x4d00, {0x8a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01}};
const GUID GUID_SysKeyboard = {0x6e656c6f, 0x0102, 0x4d00, {0x8a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02}};
const GUID GUID_SysMouse = {0x6e656c6f, 0x0103, 0x4d00, {0x8a, 0x11, 0x00, 0x00, 0x00, 0x00, 0x01, 0x03}};

const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 256};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), sizeof(DIMOUSESTATE)};

static_assert(sizeof(DIMOUSESTATE) == 16, "DIMOUSESTATE: three 32-bit axes and four button bytes");

namespace {

int liveObjects = 0;

// --- devices

enum class DeviceKind { Keyboard, Mouse };

class Device final : public ComObject<IDirectInputDevice8A> {
public:
    Device(DeviceKind kind, IDirectInput8A* parent) : kind_(kind), parent_(parent)
    {
        parent_->AddRef();  // the device keeps the object that made it alive
        ++liveObjects;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override
    {
        // Each device understands only its own predefined format.
        const DIDATAFORMAT* own = kind_ == DeviceKind::Keyboard ? &c_dfDIKeyboard : &c_dfDIMouse;
        if (format != own) return DIERR_INVALIDPARAM;
        formatSet_ = true;
        return DI_OK;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD flags) override
    {
        // Exactly one of each pair. The window is not checked: focus is the main window's.
        bool exclusive = (flags & DISCL_EXCLUSIVE) != 0, nonExclusive = (flags & DISCL_NONEXCLUSIVE) != 0;
        bool foreground = (flags & DISCL_FOREGROUND) != 0, background = (flags & DISCL_BACKGROUND) != 0;
        if (exclusive == nonExclusive || foreground == background) return DIERR_INVALIDPARAM;
        foreground_ = foreground;
        return DI_OK;
    }

    HRESULT Acquire() override
    {
        if (!formatSet_) return DIERR_INVALIDPARAM;
        if (PassingRestFrames()) return acquired_ ? S_FALSE : DI_OK;  // see GetDeviceState
        if (!HasFocus()) {
            LoseFocus();
            return DIERR_OTHERAPPHASPRIO;
        }
        if (acquired_) return S_FALSE;
        acquired_ = true;
        return DI_OK;
    }

    HRESULT Unacquire() override
    {
        if (!acquired_) return S_FALSE;
        acquired_ = false;
        return DI_OK;
    }

    HRESULT GetDeviceState(DWORD size, void* data) override
    {
        if (!data) return E_POINTER;
        // A frame that passed at rest ran before the input that ended the rest came, with
        // nothing held or kept: it reads everything up and claims no press, whatever the
        // focus has done since.
        if (PassingRestFrames()) {
            if (size != (kind_ == DeviceKind::Keyboard ? 256u : sizeof(DIMOUSESTATE)))
                return DIERR_INVALIDPARAM;
            std::memset(data, 0, size);
            return DI_OK;
        }
        if (!acquired_) return DIERR_NOTACQUIRED;
        if (!HasFocus()) {
            LoseFocus();
            return DIERR_INPUTLOST;
        }
        PressLatch& latch = Latch();
        if (kind_ == DeviceKind::Keyboard) {
            if (size != 256) return DIERR_INVALIDPARAM;
            BYTE* keys = static_cast<BYTE*>(data);
            for (int code = 0; code < 256; ++code) keys[code] = latch.IsDown(code) ? 0x80 : 0x00;
        } else {
            if (size != sizeof(DIMOUSESTATE)) return DIERR_INVALIDPARAM;
            DIMOUSESTATE state{};
            for (int button = 0; button < 4; ++button)
                state.rgbButtons[button] = latch.IsDown(button) ? 0x80 : 0x00;
            std::memcpy(data, &state, sizeof state);
        }
        latch.MarkRead();
        return DI_OK;
    }

private:
    ~Device() override
    {
        parent_->Release();
        --liveObjects;
    }

    PressLatch& Latch() const { return kind_ == DeviceKind::Keyboard ? KeyboardLatch() : MouseLatch(); }
    // Background devices keep reading without the focus; the game asks for foreground.
    bool HasFocus() const { return !foreground_ || MainWindowHasFocus(); }
    void LoseFocus()
    {
        acquired_ = false;
        Latch().DropLatched();
    }

    DeviceKind kind_;
    IDirectInput8A* parent_;
    bool formatSet_ = false;
    bool foreground_ = false;  // the default level is background, non-exclusive
    bool acquired_ = false;
};

// --- the DirectInput object

class DirectInput final : public ComObject<IDirectInput8A> {
public:
    DirectInput() { ++liveObjects; }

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
        if (!device) return E_POINTER;
        *device = nullptr;
        if (outer) return DIERR_INVALIDPARAM;
        if (guid == GUID_SysKeyboard)
            *device = new Device(DeviceKind::Keyboard, this);
        else if (guid == GUID_SysMouse)
            *device = new Device(DeviceKind::Mouse, this);
        else
            return DIERR_DEVICENOTREG;
        WatchSdlInput();
        return DI_OK;
    }

private:
    ~DirectInput() override { --liveObjects; }
};

DirectInputMaker& TheMaker()
{
    static DirectInputMaker maker = MakeDirectInput;
    return maker;
}

}  // namespace

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID riid, void** out, IUnknown* outer)
{
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer || version != DIRECTINPUT_VERSION) return DIERR_INVALIDPARAM;
    if (!(riid == IID_IDirectInput8A)) return E_NOINTERFACE;
    return TheMaker()(reinterpret_cast<IDirectInput8A**>(out));
}

HRESULT MakeDirectInput(IDirectInput8A** out)
{
    *out = new DirectInput();
    return DI_OK;
}

void SetDirectInputMaker(DirectInputMaker maker)
{
    TheMaker() = maker ? maker : MakeDirectInput;
}

int DInputLiveObjects()
{
    return liveObjects;
}
