// CKeyInput and CMouseInput: set-up of the DirectInput keyboard and mouse, and the key and
// button tests, each acquiring the device and reading its whole state afresh.
#include "input/key_input.h"

#include "platform/win/afx.h"
#include "platform/win/windows_api.h"

BYTE keyState[256];
DIMOUSESTATE mouseState;

namespace {

// The first two texts of the set-up differ between keyboard and mouse; the last two are shared.
struct InitTexts {
    const char* create;
    const char* device;
};

constexpr InitTexts kKeyboardTexts = {"IDirectInput8-Interface nicht erstellt!",
                                      "KeyboardObject konnte nicht angelegt werden!"};
constexpr InitTexts kMouseTexts = {"IDirectInput8-Objekt konnte nicht erstellt werden!",
                                   "Maus-Objekt konnte nicht angelegt werden!"};

// The four steps. Whatever was created before a failing step stays in the fields, for
// the destructor to release.
bool InitDevice(CWnd* window, REFGUID deviceGuid, const DIDATAFORMAT* format, const InitTexts& texts,
                IDirectInput8A*& directInput, IDirectInputDevice8A*& device)
{
    if (FAILED(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                  reinterpret_cast<void**>(&directInput), nullptr))) {
        AfxMessageBox(texts.create, MB_OK, 0);
        return false;
    }
    if (FAILED(directInput->CreateDevice(deviceGuid, &device, nullptr))) {
        AfxMessageBox(texts.device, MB_OK, 0);
        return false;
    }
    if (FAILED(device->SetDataFormat(format))) {
        AfxMessageBox("Datenformat konnte nicht gesetzt werden!", MB_OK, 0);
        return false;
    }
    HWND handle = window ? window->GetSafeHwnd() : nullptr;
    if (FAILED(device->SetCooperativeLevel(handle, DISCL_FOREGROUND | DISCL_NONEXCLUSIVE))) {
        AfxMessageBox("Kooperation konnte nicht gesetzt werden!", MB_OK, 0);
        return false;
    }
    return true;
}

// Not unacquired first: releasing the device ends its acquisition.
void ReleaseDevice(IDirectInput8A*& directInput, IDirectInputDevice8A*& device)
{
    if (device) device->Release();
    if (directInput) directInput->Release();
    device = nullptr;
    directInput = nullptr;
}

}  // namespace

// --- keyboard

CKeyInput::CKeyInput() : directInput(nullptr), device(nullptr) {}

CKeyInput::~CKeyInput()
{
    ReleaseDevice(directInput, device);
}

bool CKeyInput::Init(CWnd* window)
{
    return InitDevice(window, GUID_SysKeyboard, &c_dfDIKeyboard, kKeyboardTexts, directInput, device);
}

bool CKeyInput::IsKeyDown(int keyCode)
{
    // Codes outside the state would read past keyState; no key has them.
    if (!device || keyCode < 0 || keyCode > 255) return false;
    if (FAILED(device->Acquire())) return false;
    if (FAILED(device->GetDeviceState(sizeof keyState, keyState))) return false;
    return (keyState[keyCode] & 0x80) != 0;
}

// --- mouse

CMouseInput::CMouseInput() : directInput(nullptr), device(nullptr) {}

CMouseInput::~CMouseInput()
{
    ReleaseDevice(directInput, device);
}

bool CMouseInput::Init(CWnd* window)
{
    return InitDevice(window, GUID_SysMouse, &c_dfDIMouse, kMouseTexts, directInput, device);
}

bool CMouseInput::IsButtonDown(int button)
{
    // Only buttons 0-3 have a byte in the state; a negative number would read before it.
    if (!device || button < 0 || button > 3) return false;
    if (FAILED(device->Acquire())) return false;
    if (FAILED(device->GetDeviceState(sizeof mouseState, &mouseState))) return false;
    return (mouseState.rgbButtons[button] & 0x80) != 0;
}
