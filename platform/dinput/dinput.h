// The DirectInput 8 subset the game calls, declared by us and backed by SDL's keyboard
// and mouse events. Key codes are DirectInput scan codes (positional: the binding follows
// the key's place, not the layout). Acquire fails while the main window lacks input
// focus (foreground cooperative level), so every key and button reads as up then.
// A press is latched until a frame has read it (dinput_frame.h); scripted runs feed the
// state through dinput_script.h instead of SDL's events (the host's choice, host.h).
// Implements the system keyboard and mouse, polled. Leaves out buffered data, event
// notification, effects, device enumeration and every other device; the mouse axes (lX,
// lY, lZ) always read 0. Main thread only. Every object is reference counted: the creating
// call hands out one reference, Release frees it at zero, and a device holds a reference
// to the DirectInput object that made it.
#pragma once

#include "platform/win/win_types.h"

#define DIRECTINPUT_VERSION 0x0800

#define DI_OK S_OK
#define DIERR_INPUTLOST ((HRESULT)0x8007001E)
#define DIERR_NOTACQUIRED ((HRESULT)0x8007000C)
#define DIERR_OTHERAPPHASPRIO ((HRESULT)0x80070005)
#define DIERR_INVALIDPARAM E_INVALIDARG
#define DIERR_DEVICENOTREG ((HRESULT)0x80040154)

#define DISCL_EXCLUSIVE 0x00000001
#define DISCL_NONEXCLUSIVE 0x00000002
#define DISCL_FOREGROUND 0x00000004
#define DISCL_BACKGROUND 0x00000008

// Key codes the game uses (and a few neighbours for tests).
#define DIK_ESCAPE 0x01
#define DIK_1 0x02
#define DIK_2 0x03
#define DIK_3 0x04
#define DIK_4 0x05
#define DIK_5 0x06
#define DIK_6 0x07
#define DIK_7 0x08
#define DIK_8 0x09
#define DIK_9 0x0A
#define DIK_0 0x0B
#define DIK_Q 0x10
#define DIK_W 0x11
#define DIK_E 0x12
#define DIK_R 0x13
#define DIK_T 0x14
#define DIK_Y 0x15
#define DIK_U 0x16
#define DIK_I 0x17
#define DIK_O 0x18
#define DIK_P 0x19
#define DIK_RETURN 0x1C
#define DIK_A 0x1E
#define DIK_S 0x1F
#define DIK_D 0x20
#define DIK_F 0x21
#define DIK_G 0x22
#define DIK_H 0x23
#define DIK_J 0x24
#define DIK_K 0x25
#define DIK_L 0x26
#define DIK_Z 0x2C
#define DIK_X 0x2D
#define DIK_C 0x2E
#define DIK_V 0x2F
#define DIK_B 0x30
#define DIK_N 0x31
#define DIK_M 0x32
#define DIK_SPACE 0x39
#define DIK_NUMPAD7 0x47
#define DIK_NUMPAD8 0x48
#define DIK_NUMPAD9 0x49
#define DIK_NUMPAD4 0x4B
#define DIK_NUMPAD5 0x4C
#define DIK_NUMPAD6 0x4D
#define DIK_NUMPAD1 0x4F
#define DIK_NUMPAD2 0x50
#define DIK_NUMPAD3 0x51
#define DIK_NUMPAD0 0x52
#define DIK_UP 0xC8
#define DIK_LEFT 0xCB
#define DIK_RIGHT 0xCD
#define DIK_DOWN 0xD0

// The rest of the keyboard, so the scan-code table covers every key by its place.
#define DIK_MINUS 0x0C
#define DIK_EQUALS 0x0D
#define DIK_BACK 0x0E
#define DIK_TAB 0x0F
#define DIK_LBRACKET 0x1A
#define DIK_RBRACKET 0x1B
#define DIK_LCONTROL 0x1D
#define DIK_SEMICOLON 0x27
#define DIK_APOSTROPHE 0x28
#define DIK_GRAVE 0x29
#define DIK_LSHIFT 0x2A
#define DIK_BACKSLASH 0x2B
#define DIK_COMMA 0x33
#define DIK_PERIOD 0x34
#define DIK_SLASH 0x35
#define DIK_RSHIFT 0x36
#define DIK_MULTIPLY 0x37
#define DIK_LMENU 0x38
#define DIK_CAPITAL 0x3A
#define DIK_F1 0x3B
#define DIK_F2 0x3C
#define DIK_F3 0x3D
#define DIK_F4 0x3E
#define DIK_F5 0x3F
#define DIK_F6 0x40
#define DIK_F7 0x41
#define DIK_F8 0x42
#define DIK_F9 0x43
#define DIK_F10 0x44
#define DIK_NUMLOCK 0x45
#define DIK_SCROLL 0x46
#define DIK_SUBTRACT 0x4A
#define DIK_ADD 0x4E
#define DIK_DECIMAL 0x53
#define DIK_OEM_102 0x56
#define DIK_F11 0x57
#define DIK_F12 0x58
#define DIK_NUMPADENTER 0x9C
#define DIK_RCONTROL 0x9D
#define DIK_DIVIDE 0xB5
#define DIK_SYSRQ 0xB7
#define DIK_RMENU 0xB8
#define DIK_PAUSE 0xC5
#define DIK_HOME 0xC7
#define DIK_PRIOR 0xC9
#define DIK_END 0xCF
#define DIK_NEXT 0xD1
#define DIK_INSERT 0xD2
#define DIK_DELETE 0xD3
#define DIK_LWIN 0xDB
#define DIK_RWIN 0xDC
#define DIK_APPS 0xDD

struct DIMOUSESTATE {
    LONG lX;
    LONG lY;
    LONG lZ;
    BYTE rgbButtons[4];
};

// The predefined formats are only compared by address: the game passes one of the two.
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwDataSize;
};
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;

extern const GUID IID_IDirectInput8A;
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;

// QueryInterface answers no interface (E_NOINTERFACE): the game holds the device as made.
struct IDirectInputDevice8A : IUnknown {
    // Only the device's own predefined format; DIERR_INVALIDPARAM for the other one.
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    // Exactly one of DISCL_EXCLUSIVE / DISCL_NONEXCLUSIVE and one of DISCL_FOREGROUND /
    // DISCL_BACKGROUND, else DIERR_INVALIDPARAM. The window is not checked: the focus that
    // counts is the main window's. Until called, the device reads in the background.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // DIERR_INVALIDPARAM before SetDataFormat; DIERR_OTHERAPPHASPRIO while a foreground
    // device's window lacks the focus (its latched presses are dropped then); S_FALSE when
    // acquired already.
    virtual HRESULT Acquire() = 0;
    // S_FALSE when not acquired.
    virtual HRESULT Unacquire() = 0;
    // The state at the moment of the call, latched presses included. size must be 256 for
    // the keyboard and sizeof(DIMOUSESTATE) (16) for the mouse (else DIERR_INVALIDPARAM);
    // E_POINTER for null data; DIERR_NOTACQUIRED before Acquire; DIERR_INPUTLOST, and the
    // device is no longer acquired, once a foreground device's window lost the focus.
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;

protected:
    ~IDirectInputDevice8A() = default;
};
using LPDIRECTINPUTDEVICE8A = IDirectInputDevice8A*;

// QueryInterface answers IID_IDirectInput8A only.
struct IDirectInput8A : IUnknown {
    // GUID_SysKeyboard or GUID_SysMouse, else DIERR_DEVICENOTREG; E_POINTER for a null
    // device, DIERR_INVALIDPARAM for an outer object. *device is null on failure.
    virtual HRESULT CreateDevice(REFGUID guid, IDirectInputDevice8A** device, IUnknown* outer) = 0;

protected:
    ~IDirectInput8A() = default;
};
using LPDIRECTINPUT8A = IDirectInput8A*;

// IID_IDirectInput8A of DIRECTINPUT_VERSION only: DIERR_INVALIDPARAM for another version or
// an outer object, E_NOINTERFACE for another interface, E_POINTER for a null out (*out is
// null on failure). The instance is not looked at.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID riid, void** out, IUnknown* outer);
