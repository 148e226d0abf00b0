// Test hooks of the input stand-in: make one of the set-up calls fail, and count the
// objects alive, so tests can walk every failure path of a device's set-up and check
// that each reference is released exactly once. Not used by the game.
#pragma once

enum class DInputCall {
    Create,               // DirectInput8Create
    CreateDevice,         // IDirectInput8A::CreateDevice
    SetDataFormat,        // IDirectInputDevice8A::SetDataFormat
    SetCooperativeLevel,  // IDirectInputDevice8A::SetCooperativeLevel
    Count
};

// The next call of that kind fails with E_FAIL and changes nothing (once).
void DInputFailNextCall(DInputCall call);
// No failure pending any more.
void DInputClearFailures();

// DirectInput objects and devices not yet freed by their last Release.
int DInputLiveObjects();
