// CKeyInput and CMouseInput: the DirectInput keyboard and mouse, polled. Every test
// acquires the device and reads its whole state afresh; every failure reads as up.
#pragma once

#include "platform/dinput/dinput.h"

class CWnd;

class CKeyInput {
public:
    CKeyInput();
    virtual ~CKeyInput();
    CKeyInput(const CKeyInput&) = delete;
    CKeyInput& operator=(const CKeyInput&) = delete;

    // The four set-up steps; on the first failure its German text is shown and false returned.
    bool Init(CWnd* window);
    bool IsKeyDown(int keyCode);

    IDirectInput8A* directInput;
    IDirectInputDevice8A* device;
};

class CMouseInput {
public:
    CMouseInput();
    virtual ~CMouseInput();
    CMouseInput(const CMouseInput&) = delete;
    CMouseInput& operator=(const CMouseInput&) = delete;

    bool Init(CWnd* window);
    // Buttons 0-3 (left, right, middle, fourth); false above 3.
    bool IsButtonDown(int button);

    IDirectInput8A* directInput;
    IDirectInputDevice8A* device;
};

// The two state buffers shared by every test (module state, not members).
extern BYTE keyState[256];
extern DIMOUSESTATE mouseState;
