// The DirectInput stand-in's test seam: faults that make the set-up calls fail, so tests can
// walk every failure path of a device's set-up, and the objects alive, so they can check that
// each reference is released exactly once. The faults act in a test-only form that wraps the
// shipping objects (test_seam/dinput_faults.cpp, library nelox_dinput_test_seam, which only
// tests link); the shipping objects test for no fault. Main thread only.
#pragma once

// Each fault makes every call of its kind fail with E_FAIL and change nothing, from the
// next call on until the faults are set again.
struct DInputFaults {
    bool create = false;               // DirectInput8Create
    bool createDevice = false;         // IDirectInput8A::CreateDevice
    bool setDataFormat = false;        // IDirectInputDevice8A::SetDataFormat
    bool setCooperativeLevel = false;  // IDirectInputDevice8A::SetCooperativeLevel
};
void SetDInputFaults(const DInputFaults& faults);

// DirectInput objects and devices not yet freed by their last Release (the shipping ones;
// the fault form's wrappers are not counted).
int DInputLiveObjects();

// The stand-in as a fresh run has it: no faults, every key and button up and no press
// latched (ResetScriptInput).
void ResetDInputTestSeam();
